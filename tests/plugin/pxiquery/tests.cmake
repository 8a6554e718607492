cv_test(NAME plugin_pxiquery
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pxiItemsTest.cpp
  DEPS cv_pxiquery cv_errors)
