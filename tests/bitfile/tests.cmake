cv_test(NAME bitfile
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/registerListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channelListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bitfileReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xmlValuesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modelTest.cpp
  DEPS cv_bitfile cv_bitfilegen)
