cv_module(NAME cvtrevo DEPS cv_cvdynlib cv_errors)
