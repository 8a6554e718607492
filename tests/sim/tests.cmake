cv_test(NAME sim_sandbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/sandboxTest.cpp NO_MAIN DEPS cvsim_gtest_main)
cv_test(NAME sim_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/requestTest.cpp NO_MAIN DEPS cvsim_gtest_main)
cv_test(NAME sim_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/controlTest.cpp NO_MAIN DEPS cvsim_gtest_main)
cv_test(NAME sim_hotplug SOURCES ${CMAKE_CURRENT_LIST_DIR}/hotplugTest.cpp NO_MAIN DEPS cvsim_gtest_main)
target_include_directories(test_sim_hotplug PRIVATE ${PROJECT_SOURCE_DIR}/sim)
cv_test(NAME sim_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/treeTest.cpp NO_MAIN DEPS cvsim_gtest_main)
cv_test(NAME sim_netlink SOURCES ${CMAKE_CURRENT_LIST_DIR}/netlinkTest.cpp NO_MAIN DEPS cvsim_gtest_main
  LABELS threads)
cv_test(NAME sim_standins SOURCES ${CMAKE_CURRENT_LIST_DIR}/standinTest.cpp NO_MAIN DEPS cvsim_gtest_main ${CMAKE_DL_LIBS})
add_dependencies(test_sim_standins cvsim_standins)
add_executable(cvsim_probe ${CMAKE_CURRENT_LIST_DIR}/probe.cpp)
add_executable(cvsim_controlProbe ${CMAKE_CURRENT_LIST_DIR}/controlProbe.cpp)
target_link_libraries(cvsim_controlProbe PRIVATE cvsim_lib)
cv_test(NAME sim_launcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcherTest.cpp NO_MAIN DEPS cvsim_gtest_main)
target_compile_definitions(test_sim_launcher PRIVATE CVSIM_PROBE="$<TARGET_FILE:cvsim_probe>"
  CVSIM_CONTROL_PROBE="$<TARGET_FILE:cvsim_controlProbe>")
add_dependencies(test_sim_launcher cvsim cvsim_probe cvsim_controlProbe)
cv_test(NAME sim_concurrency SOURCES ${CMAKE_CURRENT_LIST_DIR}/concurrencyTest.cpp NO_MAIN DEPS cvsim_gtest_main
  LABELS threads)
