cv_module(NAME sessionBasics DEPS cv_codegenProxies cv_errors)
