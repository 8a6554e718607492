cv_module(NAME cvjsonlh DEPS cv_errors cjson)
