cv_module(NAME cvjsonconfig DEPS cv_cvjsonlh cv_cvspira cv_bremoDevices cv_protons_threads cv_quarks_sync
  cv_debugprint cv_errors cjson)
