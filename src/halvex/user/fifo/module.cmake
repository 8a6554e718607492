cv_module(NAME fifo DEPS cv_errors cv_cvhtl cv_vemm cv_codegenProxies)
