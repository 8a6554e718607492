add_executable(bench_fifo ${CMAKE_CURRENT_LIST_DIR}/fifoBench.cpp ${CMAKE_CURRENT_LIST_DIR}/sessionCases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fifoGoals.cpp)
target_include_directories(bench_fifo PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_fifo PRIVATE cvsim_lib cv_fifo cv_bitfile cv_quarks_sync cv_codegenProxies cv_bremoDevices
  cv_sessionFactory cv_cvmalenoostrau_plugin cv_session cv_bitfilegen bench_allocations benchmark::benchmark)
add_dependencies(bench_fifo cvsim_standins)
