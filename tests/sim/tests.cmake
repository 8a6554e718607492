cv_test(NAME sim_sandbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/sandboxTest.cpp NO_MAIN DEPS cvsim_gtest_main)
