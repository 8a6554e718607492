# The alias services on simulated boards, in the sandbox (the configuration
# file lies in the sandbox's private local-state directory).
cv_test(NAME aliases
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aliasRulesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/badFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hostileFileTest.cpp ${CMAKE_CURRENT_LIST_DIR}/childProcesses.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tokenTest.cpp ${CMAKE_CURRENT_LIST_DIR}/aliasStorageTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/aliasTestSupport.cpp
  DEPS cvsim_gtest_main cv_aliases
  LABELS threads
  NO_MAIN)
add_dependencies(test_aliases cvsim_standins)

# Several processes, each with its own alias services, over one file.
cv_test(NAME aliases_processes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/multiProcessTest.cpp ${CMAKE_CURRENT_LIST_DIR}/childProcesses.cpp
          ${CMAKE_CURRENT_LIST_DIR}/aliasTestSupport.cpp
  DEPS cvsim_gtest_main cv_aliases cjson
  LABELS threads
  NO_MAIN)
add_dependencies(test_aliases_processes cvsim_standins)

# The same through the plugin as a host loads it, one plugin per process.
cv_test(NAME aliases_host
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pluginAliasTest.cpp ${CMAKE_CURRENT_LIST_DIR}/childProcesses.cpp
          ${CMAKE_CURRENT_LIST_DIR}/aliasTestSupport.cpp
  DEPS cvsim_gtest_main cv_aliases ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)
target_compile_definitions(test_aliases_host PRIVATE CV_PLUGIN_PATH="$<TARGET_FILE:cvmalenoostrau>")
add_dependencies(test_aliases_host cvmalenoostrau cvsim_standins)

# cvhost gives a board an alias; a second run of cvhost list shows it.
add_test(NAME aliases_cvhost
  COMMAND $<TARGET_FILE:cvsim> run --boards 3 -- sh -c
    "'$<TARGET_FILE:cvhost>' alias 1 Bench_1 && '$<TARGET_FILE:cvhost>' list")
set_tests_properties(aliases_cvhost PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "1   CV PXIe-4522K   PXI1Slot3   0x1004FF00  Model=CV PXIe-4522K.Chassis=1.Slot=3  Bench_1")
