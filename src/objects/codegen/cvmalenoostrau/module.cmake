cv_module(NAME codegenProxies DEPS cv_bremoDevices cv_errors)
