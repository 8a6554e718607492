# Helpers that let every folder describe its own targets in a small file of its
# own (module.cmake, tests.cmake, bench.cmake), so folders never edit a shared list.

# cv_module(NAME n [SOURCES ...] [DEPS ...])
# A static, position-independent library cv_<n> that becomes part of the plugin.
# Without SOURCES it takes every *.cpp of the folder of the calling file.
function(cv_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  endif()
  add_library(cv_${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(cv_${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(cv_${M_NAME} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_libraries(cv_${M_NAME} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY CV_PLUGIN_MODULES cv_${M_NAME})
endfunction()

# cv_test(NAME n SOURCES ... [DEPS ...] [LABELS ...] [NO_MAIN])
# A GoogleTest binary registered with CTest. LABELS "threads" puts it into the
# ThreadSanitizer run of CI as well.
function(cv_test)
  cmake_parse_arguments(T "NO_MAIN" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${T_NAME} ${T_SOURCES})
  target_include_directories(test_${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(T_NO_MAIN)
    target_link_libraries(test_${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  else()
    target_link_libraries(test_${T_NAME} PRIVATE ${T_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
  endif()
  add_test(NAME ${T_NAME} COMMAND test_${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300
    ENVIRONMENT "CV_BUILD_DIR=${PROJECT_BINARY_DIR}")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# Includes every file called NAME below DIR, in sorted order.
macro(cv_include_all DIR NAME)
  file(GLOB_RECURSE _cv_files CONFIGURE_DEPENDS ${DIR}/${NAME})
  list(SORT _cv_files)
  foreach(_cv_f ${_cv_files})
    include(${_cv_f})
  endforeach()
endmacro()

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

# cv_fuzz(NAME n SOURCES ... [DEPS ...] [SEEDS dir] [SECONDS s])
# A libFuzzer target (only with CV_FUZZ, built by clang), run by CTest under the
# label "fuzz" for a bounded time, starting from the seeds in SEEDS.
if(CV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(fuzz_all)
endif()
function(cv_fuzz)
  if(NOT CV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME;SEEDS;SECONDS" "SOURCES;DEPS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  target_include_directories(fuzz_${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_DEPS} Threads::Threads)
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_all fuzz_${F_NAME})
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${F_NAME})
  add_test(NAME fuzz_${F_NAME}
    COMMAND sh -c "mkdir -p '${_corpus}' && exec '$<TARGET_FILE:fuzz_${F_NAME}>' -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 '${_corpus}' ${F_SEEDS}")
  set_tests_properties(fuzz_${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
