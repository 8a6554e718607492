cv_test(NAME legacy_units
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/accessSequenceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/legacyModesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/legacySlotsTest.cpp
  DEPS cv_legacy)

# Host-style: the adapter on simulated boards, with its user session.
cv_test(NAME legacy_onBoards
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/legacyOnBoardsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/legacyDeviceTest.cpp
  DEPS cvsim_gtest_main cv_legacy cv_sessionFactory cv_cvmalenoostrau_plugin cv_session cv_flash cv_devicelist cv_bitfilegen
  LABELS threads
  NO_MAIN)
