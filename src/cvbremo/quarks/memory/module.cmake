cv_module(NAME quarks_memory DEPS cv_errors)
