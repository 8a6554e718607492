cv_module(NAME routing DEPS cv_cvtrevo cv_quarks_sync cv_errors)
