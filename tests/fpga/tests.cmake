# The board's FPGA object as session opens drive it on simulated boards.
cv_test(NAME fpga_opens
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fpgaOpenTest.cpp
  DEPS cvsim_gtest_main cv_sessionFactory cv_cvmalenoostrau_plugin cv_session cv_fpga cv_bitfilegen
  LABELS threads
  NO_MAIN)
