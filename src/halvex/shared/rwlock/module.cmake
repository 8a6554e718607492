cv_module(NAME halvex_shared_rwlock DEPS cv_quarks_sync cv_errors Threads::Threads)
