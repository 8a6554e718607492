cv_test(NAME session_units
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ownerAndTargetClassTest.cpp ${CMAKE_CURRENT_LIST_DIR}/registerAccessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/personalityTest.cpp
  DEPS cv_session cv_fpga cv_sessionBasics cv_bitfilegen)
