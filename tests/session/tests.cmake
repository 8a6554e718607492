cv_test(NAME session_units
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ownerAndTargetClassTest.cpp ${CMAKE_CURRENT_LIST_DIR}/registerAccessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/personalityTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sessionSlotsTest.cpp
  DEPS cv_session cv_fpga cv_sessionBasics cv_bitfilegen)

# Host-style sessions on simulated boards.
cv_test(NAME session_onBoards
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sessionLifecycleTest.cpp ${CMAKE_CURRENT_LIST_DIR}/sessionRegistersTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sessionImageControlTest.cpp ${CMAKE_CURRENT_LIST_DIR}/attributeChainTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sessionConcurrencyTest.cpp
  DEPS cvsim_gtest_main cv_sessionFactory cv_flash cv_cvmalenoostrau_plugin cv_session cv_bitfilegen
  LABELS threads
  NO_MAIN)

# A session as a host gets it: the built plugin loaded by path.
cv_test(NAME session_hostPlugin
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pluginSessionTest.cpp
  DEPS cvsim_gtest_main cv_bitfilegen cv_errors ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)
target_compile_definitions(test_session_hostPlugin PRIVATE CV_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>")
add_dependencies(test_session_hostPlugin cvmalenoostrau cvsim_standins)

# `cvhost session` under the launcher, as the demonstration runs it.
add_test(NAME session_cvhost COMMAND $<TARGET_FILE:cvsim> run --boards 3 -- $<TARGET_FILE:cvhost> session)
set_tests_properties(session_cvhost PROPERTIES TIMEOUT 120
  PASS_REGULAR_EXPRESSION "asserted 0x00000001, acknowledged")

# Host memory through the session slots on simulated boards.
cv_test(NAME session_hostMemory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sessionHostMemoryTest.cpp
  DEPS cvsim_gtest_main cv_sessionFactory cv_cvmalenoostrau_plugin cv_session cv_bitfilegen
  LABELS threads
  NO_MAIN)
