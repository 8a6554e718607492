cv_module(NAME protons_containers DEPS cv_errors cv_debugprint)
