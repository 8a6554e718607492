cv_module(NAME bremoDevices DEPS cv_protons_containers cv_errors)
