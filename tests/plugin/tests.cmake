# Host-style tests: the built plugin is loaded with dlopen and driven through
# its entry points, on simulated boards.
cv_test(NAME plugin
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pluginLifecycleTest.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hotPlugTest.cpp ${CMAKE_CURRENT_LIST_DIR}/standinLibrariesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routeClientBindingTest.cpp ${CMAKE_CURRENT_LIST_DIR}/hostInterfaceSlotsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/pluginHost.cpp ${CMAKE_CURRENT_LIST_DIR}/processCensus.cpp
          ${CMAKE_CURRENT_LIST_DIR}/childProcess.cpp ${CMAKE_CURRENT_LIST_DIR}/sandboxBoards.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hostExitTest.cpp
  DEPS cvsim_gtest_main cv_cvtrevo cv_pxiquery cv_bitfilegen cv_errors ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)
target_compile_definitions(test_plugin PRIVATE CV_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>")
add_dependencies(test_plugin cvmalenoostrau cvsim_standins)

# `cvhost list` under the launcher, as the demonstration runs it.
add_test(NAME plugin_cvhost_list COMMAND $<TARGET_FILE:cvsim> run --boards 3 -- $<TARGET_FILE:cvhost> list)
set_tests_properties(plugin_cvhost_list PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "2   CV PXIe-4525K   PXI1Slot4   0x1005FF00  Model=CV PXIe-4525K.Chassis=1.Slot=4")
