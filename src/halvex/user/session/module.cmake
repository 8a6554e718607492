cv_module(NAME session DEPS cv_fpga cv_attributes cv_sessionBasics cv_bitfile cv_codegenProxies cv_errors)
