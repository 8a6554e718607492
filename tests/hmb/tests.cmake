# The host-memory-buffer manager over the product proxy of a simulated board.
cv_test(NAME hmb_manager
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hmbConfigureTest.cpp ${CMAKE_CURRENT_LIST_DIR}/hmbReferencesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hmbRequestsTest.cpp
  DEPS cvsim_gtest_main cv_hmb cv_codegenProxies
  LABELS threads
  NO_MAIN)

cv_fuzz(NAME hmbConfigure
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hmbConfigureFuzz.cpp
  DEPS cv_hmb
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds
  SECONDS 20)
