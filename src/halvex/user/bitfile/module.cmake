cv_module(NAME bitfile DEPS cv_errors b64)
