cv_module(NAME devicelist DEPS cv_devicemanager cv_errors)
