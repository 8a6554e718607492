# cvhost: loads the plugin with dlopen as the host framework does. Never part
# of the plugin; it links the sim library so that, run under `cvsim run`, its
# driver calls reach the simulated boards.
add_executable(cvhost
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pluginLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aliasCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/boardLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessionCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startupFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/streamCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/streamSession.cpp)
set_target_properties(cvhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
target_include_directories(cvhost PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools/common)
target_compile_definitions(cvhost PRIVATE CVHOST_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>"
  CV_VERSION="${PROJECT_VERSION}")
target_link_libraries(cvhost PRIVATE cvsim_lib cv_bitfilegen cv_errors Threads::Threads ${CMAKE_DL_LIBS})
add_dependencies(cvhost cvmalenoostrau cvsim cvsim_standins)

# `make demo` runs this once cvhost exists.
configure_file(${PROJECT_SOURCE_DIR}/tools/demo-steps.sh.in ${PROJECT_BINARY_DIR}/tools/demo-steps.sh
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
