add_executable(bench_registers ${CMAKE_CURRENT_LIST_DIR}/registerBench.cpp)
target_include_directories(bench_registers PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_registers PRIVATE cvsim_lib cv_sessionFactory cv_cvmalenoostrau_plugin cv_session
  cv_bitfilegen bench_allocations)
add_dependencies(bench_registers cvsim_standins)
