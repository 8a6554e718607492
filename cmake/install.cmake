# `cmake --install BUILD --prefix P`: the plugin with its public headers, a
# pkg-config file and a CMake package, and the tools with the simulated boards.
#
#   P/lib/libcvmalenoostrau.so*              the plugin
#   P/include/cvmalenoostrau/*.h             what a host includes
#   P/lib/pkgconfig/cvmalenoostrau.pc        pkg-config --cflags --libs cvmalenoostrau
#   P/lib/cmake/cvmalenoostrau/              find_package(cvmalenoostrau): cvmalenoostrau::cvmalenoostrau
#   P/bin/cvhost, P/bin/cvbitfilegen, P/bin/cvsim
#   P/lib/cvsim/                             libcvsim.so, the launcher, standins/lib/
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CV_PUBLIC_HEADERS
  IChangeNotificationHandler.h IDevice.h IDeviceList.h IFpgaSession.h IFpgaSessionTraditional.h
  pluginEntryPoints.h sessionFlags.h statusCodes.h tStatus.h)
list(TRANSFORM CV_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/src/cvmalenoostrau/include/)
set(CV_SIM_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cvsim)
set(CV_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/cvmalenoostrau)

# The plugin and its headers.
target_include_directories(cvmalenoostrau INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS cvmalenoostrau EXPORT cvmalenoostrauTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CV_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cvmalenoostrau)

# CMake package.
install(EXPORT cvmalenoostrauTargets NAMESPACE cvmalenoostrau:: DESTINATION ${CV_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/cvmalenoostrauConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cvmalenoostrauConfig.cmake INSTALL_DESTINATION ${CV_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cvmalenoostrauConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cvmalenoostrauConfig.cmake ${PROJECT_BINARY_DIR}/cvmalenoostrauConfigVersion.cmake
  DESTINATION ${CV_CMAKE_INSTALL_DIR})

# pkg-config, relative to where it is installed so that --prefix holds.
file(RELATIVE_PATH CV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cvmalenoostrau.pc.in ${PROJECT_BINARY_DIR}/cvmalenoostrau.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cvmalenoostrau.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The simulated boards: libcvsim finds the launcher and the stand-ins next to
# itself, so they go together; bin/cvsim points at the launcher.
install(TARGETS cvsim_lib LIBRARY DESTINATION ${CV_SIM_INSTALL_DIR})
install(TARGETS cvsim RUNTIME DESTINATION ${CV_SIM_INSTALL_DIR})
set_target_properties(cvsim PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS cvsim_standin_cvp2p cvsim_standin_cvrelocations cvsim_standin_cvtrevoapi cvsim_standin_cvulmo
  LIBRARY DESTINATION ${CV_SIM_INSTALL_DIR}/standins/lib)
file(RELATIVE_PATH CV_BIN_TO_SIM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CV_SIM_INSTALL_DIR})
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ${CV_BIN_TO_SIM}/cvsim \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/cvsim\" SYMBOLIC)")

# The tools; cvhost finds the plugin beside it (../lib) and libcvsim by its run path.
file(RELATIVE_PATH CV_BIN_TO_LIB /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set_target_properties(cvhost PROPERTIES INSTALL_RPATH "$ORIGIN/${CV_BIN_TO_SIM}")
target_compile_definitions(cvhost PRIVATE CVHOST_INSTALLED_PLUGIN="${CV_BIN_TO_LIB}/$<TARGET_SONAME_FILE_NAME:cvmalenoostrau>")
install(TARGETS cvhost cvbitfilegen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
