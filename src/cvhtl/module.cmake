cv_module(NAME cvhtl DEPS cv_errors)
