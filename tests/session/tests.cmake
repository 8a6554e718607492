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
