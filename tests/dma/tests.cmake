cv_test(NAME dma_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/engineTest.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_codegenProxies cv_bremoDevices LABELS threads)
cv_test(NAME dma_fifo SOURCES ${CMAKE_CURRENT_LIST_DIR}/fifoTest.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_fifo cv_bitfile cv_quarks_sync cv_codegenProxies cv_bremoDevices LABELS threads)
cv_test(NAME dma_sessions SOURCES ${CMAKE_CURRENT_LIST_DIR}/sessionFifoTest.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_sessionFactory cv_cvmalenoostrau_plugin cv_session cv_bitfilegen LABELS threads)
cv_test(NAME dma_stream
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/streamTest.cpp ${PROJECT_SOURCE_DIR}/tools/cvhost/streamSession.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_sessionFactory cv_cvmalenoostrau_plugin cv_session cv_bitfilegen LABELS threads)
target_include_directories(test_dma_stream PRIVATE ${PROJECT_SOURCE_DIR}/tools/cvhost)
