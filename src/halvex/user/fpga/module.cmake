cv_module(NAME fpga DEPS cv_fifo cv_hmb cv_attributes cv_sessionBasics cv_bitfile cv_halvex_shared_rwlock
  cv_quarks_sync cv_codegenProxies cv_cvhtl cv_errors)
