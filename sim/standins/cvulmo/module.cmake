cvsim_standin(NAME cvsim_standin_cvulmo OUTPUT_NAME cvulmo SOVERSION 1
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/entryPoints.cpp ${CMAKE_CURRENT_LIST_DIR}/chassisDirectory.cpp
  DEPS Threads::Threads
  VARIANTS
    ulmo-no-cancelWaitForInvalidation=cvulmo_cancelWaitForInvalidation
    ulmo-no-openSlotByNumber=cvulmo_openSlotByNumber
    without-p2p=
    without-trevoapi=)
