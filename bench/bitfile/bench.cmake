add_executable(bench_bitfile ${CMAKE_CURRENT_LIST_DIR}/bitfileOpenBench.cpp)
target_include_directories(bench_bitfile PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_bitfile PRIVATE cvsim_lib cv_sessionFactory cv_cvmalenoostrau_plugin cv_session
  cv_bitfilegen b64)
add_dependencies(bench_bitfile cvsim_standins)
