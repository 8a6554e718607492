cv_module(NAME quarks_sync DEPS cv_errors Threads::Threads)
