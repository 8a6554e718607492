cv_module(NAME p2p DEPS cv_session cv_fpga cv_bitfile cv_cvdynlib cv_codegenProxies cv_errors)
