# The bitfile generator: a library for tests and benchmarks, and the command
# `cvbitfilegen`. Never part of the plugin.
add_library(cv_bitfilegen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/xmlTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitfileSpec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitfileGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brokenBitfiles.cpp)
target_include_directories(cv_bitfilegen PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src)

add_executable(cvbitfilegen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(cvbitfilegen PRIVATE cv_bitfilegen)
target_include_directories(cvbitfilegen PRIVATE ${PROJECT_SOURCE_DIR}/tools/common)
target_compile_definitions(cvbitfilegen PRIVATE CV_VERSION="${PROJECT_VERSION}")
