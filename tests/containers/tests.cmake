cv_test(NAME containers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tBasicStringTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tVectorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tArrayTest.cpp ${CMAKE_CURRENT_LIST_DIR}/statusAllocationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../cvhtl/allowFailedAllocation.cpp
  DEPS cv_protons_containers cv_quarks_memory cv_debugprint)
