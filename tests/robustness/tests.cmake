# Robustness on simulated boards: every driver request of a host sequence
# failed in turn, boards removed and re-added under load, resources over many
# cycles. Each test prints its figures.
cv_test(NAME robustness_driverFaults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/driverFaultSweepTest.cpp ${CMAKE_CURRENT_LIST_DIR}/hostSequence.cpp
          ${CMAKE_CURRENT_LIST_DIR}/requestFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/forkedChildren.cpp
          ${PROJECT_SOURCE_DIR}/tests/plugin/pluginHost.cpp ${PROJECT_SOURCE_DIR}/tests/plugin/processCensus.cpp
  DEPS cvsim_gtest_main cv_bitfilegen cv_errors ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)
target_compile_definitions(test_robustness_driverFaults PRIVATE CV_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>")
# The test's own ioctl comes before the simulated driver's for the plugin too.
target_link_options(test_robustness_driverFaults PRIVATE -Wl,--export-dynamic-symbol=ioctl)
add_dependencies(test_robustness_driverFaults cvmalenoostrau cvsim_standins)

# Boards removed and re-added under load; CV_STRESS_ROUNDS and CV_STRESS_SEED
# set the rounds and the timing (the CI runs many rounds with the label stress).
cv_test(NAME robustness_boardsUnderLoad
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/surpriseRemovalTest.cpp ${CMAKE_CURRENT_LIST_DIR}/hotPlugStormTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/pluginBoards.cpp
          ${PROJECT_SOURCE_DIR}/tests/plugin/pluginHost.cpp ${PROJECT_SOURCE_DIR}/tests/plugin/processCensus.cpp
  DEPS cvsim_gtest_main cv_bitfilegen cv_errors ${CMAKE_DL_LIBS}
  LABELS threads stress
  NO_MAIN)
target_compile_definitions(test_robustness_boardsUnderLoad PRIVATE CV_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>")
add_dependencies(test_robustness_boardsUnderLoad cvmalenoostrau cvsim_standins)

cv_test(NAME robustness_resources
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/resourceCyclesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/pluginBoards.cpp
          ${PROJECT_SOURCE_DIR}/tests/plugin/pluginHost.cpp ${PROJECT_SOURCE_DIR}/tests/plugin/processCensus.cpp
  DEPS cvsim_gtest_main cv_bitfilegen cv_errors ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)
target_compile_definitions(test_robustness_resources PRIVATE CV_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>")
add_dependencies(test_robustness_resources cvmalenoostrau cvsim_standins)
