cv_test(NAME plugin_devicemanager
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/boardDescriptionTest.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceMapUpdateTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/changeHandlerListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceListUnitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/teardownOrderTest.cpp
  DEPS cv_cvmalenoostrau_plugin cv_devicelist cv_devicemanager cv_errors
  LABELS threads)

cv_test(NAME plugin_devicemanager_onBoards
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/deviceManagerTest.cpp
  DEPS cvsim_gtest_main cv_cvmalenoostrau_plugin cv_devicemanager cv_errors
  LABELS threads
  NO_MAIN)
