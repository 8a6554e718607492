cv_module(NAME legacy DEPS cv_session cv_attributes cv_flash cv_bitfile cv_devicemanager cv_quarks_sync cv_cvhtl
  cv_errors)
