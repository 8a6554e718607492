# Peer-to-peer endpoints over the stand-in registry and board0's product proxy,
# and user sessions that register them.
cv_test(NAME p2p_endpoints
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/endpointTest.cpp ${CMAKE_CURRENT_LIST_DIR}/sessionWithP2PTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registryMissingTest.cpp ${PROJECT_SOURCE_DIR}/tests/plugin/childProcess.cpp
  DEPS cvsim_gtest_main cv_p2p cv_session cv_fpga cv_bitfilegen cv_codegenProxies ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)

# Host-style FPGA sessions from the session factory.
cv_test(NAME p2p_hostSessions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostSessionTest.cpp ${PROJECT_SOURCE_DIR}/tests/plugin/childProcess.cpp
  DEPS cvsim_gtest_main cv_sessionFactory cv_cvmalenoostrau_plugin cv_p2p cv_session cv_bitfilegen ${CMAKE_DL_LIBS}
  LABELS threads
  NO_MAIN)
