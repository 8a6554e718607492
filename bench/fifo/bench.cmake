add_executable(bench_fifo ${CMAKE_CURRENT_LIST_DIR}/fifoBench.cpp)
target_include_directories(bench_fifo PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_fifo PRIVATE cvsim_lib cv_fifo cv_bitfile cv_quarks_sync cv_codegenProxies cv_bremoDevices
  bench_allocations benchmark::benchmark)
