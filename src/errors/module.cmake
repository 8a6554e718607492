cv_module(NAME errors)
