cv_module(NAME flash DEPS cv_sessionBasics cv_bitfile cv_codegenProxies cv_errors)
