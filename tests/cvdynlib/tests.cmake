# A real shared library for the loader to open; never part of the plugin.
add_library(cvdynlib_testlib SHARED ${CMAKE_CURRENT_LIST_DIR}/testLibrary.cpp)
set_target_properties(cvdynlib_testlib PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/cvdynlib)

cv_test(NAME cvdynlib
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dynlibTest.cpp ${CMAKE_CURRENT_LIST_DIR}/autoLibTest.cpp
  DEPS cv_cvdynlib)
target_compile_definitions(test_cvdynlib PRIVATE CVDYNLIB_TEST_LIBRARY="$<TARGET_FILE:cvdynlib_testlib>")
add_dependencies(test_cvdynlib cvdynlib_testlib)

cv_test(NAME cvdynlib_lazy
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lazyLibraryTest.cpp
  DEPS cv_cvdynlib ${CMAKE_DL_LIBS}
  LABELS threads)
target_compile_definitions(test_cvdynlib_lazy PRIVATE CVDYNLIB_TEST_LIBRARY="$<TARGET_FILE:cvdynlib_testlib>")
add_dependencies(test_cvdynlib_lazy cvdynlib_testlib)
