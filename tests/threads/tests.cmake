cv_test(NAME threads_sync
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mutexTest.cpp ${CMAKE_CURRENT_LIST_DIR}/eventTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/monotonicClockTest.cpp
  DEPS cv_quarks_sync LABELS threads)
cv_test(NAME threads_thread
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/threadControllerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/handlerListTest.cpp
  DEPS cv_protons_threads LABELS threads)
cv_test(NAME threads_rwlock
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/readerWriterLockTest.cpp
  DEPS cv_halvex_shared_rwlock LABELS threads)
