cv_test(NAME errors
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tStatusTest.cpp ${CMAKE_CURRENT_LIST_DIR}/translateExceptionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/statusTest.cpp ${CMAKE_CURRENT_LIST_DIR}/reportTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/exceptionTest.cpp ${CMAKE_CURRENT_LIST_DIR}/fileHelpersTest.cpp
  DEPS cv_errors)
cv_test(NAME errors_json
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/jsonWriterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/jsonScannerTest.cpp
  DEPS cv_errors)
cv_fuzz(NAME jsonScanner
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzzJsonScanner.cpp
  DEPS cv_errors
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz-seeds
  SECONDS 15)
