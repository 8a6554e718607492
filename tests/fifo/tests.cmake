cv_test(NAME fifo_buffers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostBufferTest.cpp ${CMAKE_CURRENT_LIST_DIR}/childWithFilter.cpp
  DEPS cv_fifo)
