cv_test(NAME plugin_pxiquery
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pxiItemsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/itemSlotsTest.cpp
  DEPS cv_pxiquery cv_errors)
