cv_module(NAME cvdynlib DEPS cv_errors ${CMAKE_DL_LIBS})
