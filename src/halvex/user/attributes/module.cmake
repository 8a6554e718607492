cv_module(NAME attributes DEPS cv_sessionBasics cv_bitfile cv_pxiquery cv_bremoDevices cv_quarks_sync
  cv_codegenProxies cv_errors)
