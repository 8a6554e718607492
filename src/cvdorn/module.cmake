cv_module(NAME cvdorn DEPS cv_cvdynlib cv_errors)
