cv_module(NAME aliases DEPS cv_cvhtl cv_cvjsonconfig cv_cvjsonlh cv_devicemanager cv_pxiquery cv_cvdorn cv_quarks_sync
  cv_errors)
