cv_module(NAME bitfile DEPS cv_errors cv_cvhtl b64)
