# The alias services on simulated boards, in the sandbox (the configuration
# file lies in the sandbox's private local-state directory).
cv_test(NAME aliases
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aliasRulesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/badFileTest.cpp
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
