cv_test(NAME fifo_buffers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostBufferTest.cpp ${CMAKE_CURRENT_LIST_DIR}/childWithFilter.cpp
  DEPS cv_fifo)
cv_test(NAME fifo_properties
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fifoPropertiesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/fakeFifoProxy.cpp
  DEPS cv_fifo)
cv_test(NAME fifo_strategy
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fifoStrategyTest.cpp ${CMAKE_CURRENT_LIST_DIR}/fakeFifoProxy.cpp
  DEPS cv_fifo)
cv_test(NAME fifo_onBoard
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fifoOnBoardTest.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_fifo cv_codegenProxies cv_bremoDevices LABELS threads)
