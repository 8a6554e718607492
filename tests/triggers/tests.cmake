# PXI trigger reservation over the route-configuration stand-in, loaded
# through the real binding, and the routing interface of simulated boards.
cv_test(NAME triggers_reservation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/triggerTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/triggerReservationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/triggerConcurrencyTest.cpp ${CMAKE_CURRENT_LIST_DIR}/companionInterfaceTest.cpp
  NO_MAIN
  DEPS cvsim_gtest_main cv_routing cv_cvtrevo cv_errors
  LABELS threads)

# The routing handler at the head of the chains the session factory builds.
cv_test(NAME triggers_onChains
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/triggerTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/triggerChainTest.cpp
  NO_MAIN
  DEPS cvsim_gtest_main cv_sessionFactory cv_cvmalenoostrau_plugin cv_routing cv_errors
  LABELS threads)
