cv_test(NAME plugin_devicemanager
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/boardDescriptionTest.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceMapUpdateTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/changeHandlerListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceListUnitTest.cpp
  DEPS cv_cvmalenoostrau_plugin cv_devicelist cv_devicemanager cv_errors)
