cv_module(NAME cvspira DEPS cv_errors)
