cv_test(NAME debugprint
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/printTest.cpp ${CMAKE_CURRENT_LIST_DIR}/prefixTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/traceTest.cpp
  DEPS cv_debugprint)
