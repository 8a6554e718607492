cv_test(NAME vemm_attributes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/attributeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/registryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/reportItems.cpp
  DEPS cv_vemm cjson)
