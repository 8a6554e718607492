cv_module(NAME devicelist DEPS cv_session cv_devicemanager cv_errors)
