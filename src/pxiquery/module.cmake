cv_module(NAME pxiquery DEPS cv_cvdynlib cv_errors)
