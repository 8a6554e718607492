cv_module(NAME protons_threads DEPS cv_quarks_sync cv_errors Threads::Threads)
