add_executable(bench_bitfile ${CMAKE_CURRENT_LIST_DIR}/bitfileOpenBench.cpp)
target_include_directories(bench_bitfile PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_bitfile PRIVATE cv_bitfile cv_bitfilegen b64 benchmark::benchmark)
