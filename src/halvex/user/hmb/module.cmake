cv_module(NAME hmb DEPS cv_fpga cv_bitfile cv_quarks_sync cv_codegenProxies cv_debugprint cv_cvhtl cv_errors)
