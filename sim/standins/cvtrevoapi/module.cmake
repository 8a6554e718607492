cvsim_standin(NAME cvsim_standin_cvtrevoapi OUTPUT_NAME cvtrevoapi SOVERSION 1
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/entryPoints.cpp ${CMAKE_CURRENT_LIST_DIR}/routeService.cpp
  DEPS Threads::Threads
  VARIANTS
    trevo-no-showRoute=cvtrevoapi_showRoute,cvtrevoapi_destroyString
    trevo-no-completeDeviceReset=cvtrevoapi_completeDeviceReset
    trevo-no-createSession=cvtrevoapi_createSession
    without-ulmo=
    without-p2p=)
