cvsim_standin(NAME cvsim_standin_cvp2p OUTPUT_NAME cvp2p
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  DEPS Threads::Threads
  VARIANTS
    p2p-no-register=cvstreamuRegisterEndpointInternal
    p2p-no-unregister=cvstreamuUnregisterEndpointInternal
    without-ulmo=
    without-trevoapi=)
