cv_module(NAME routing DEPS cv_attributes cv_bremoDevices cv_cvtrevo cv_quarks_sync cv_errors)
