cv_test(NAME cvspira
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/directoryMonitorTest.cpp ${CMAKE_CURRENT_LIST_DIR}/fileLockTest.cpp
  DEPS cv_cvspira
  LABELS threads)
