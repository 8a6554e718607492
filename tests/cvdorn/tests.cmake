cv_test(NAME cvdorn
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pathFilesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/directoryCreationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dornWrapperTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/standardDirectoriesTest.cpp
  DEPS cv_cvdorn ${CMAKE_DL_LIBS})
target_compile_definitions(test_cvdorn PRIVATE
  CVRELOCATIONS_STANDIN="$<TARGET_FILE:cvsim_standin_cvrelocations>"
  CVRELOCATIONS_STANDIN_NOENTRY="$<TARGET_FILE:cvsim_standin_cvrelocations_relocations-no-entry>")
add_dependencies(test_cvdorn cvsim_standin_cvrelocations cvsim_standin_cvrelocations_relocations-no-entry)

# The fixed paths, in a sandbox with the stand-in libraries on the search path.
cv_test(NAME cvdorn_sandbox
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sandboxTest.cpp
  DEPS cvsim_gtest_main cv_cvdorn
  NO_MAIN)
set_property(TEST cvdorn_sandbox APPEND PROPERTY ENVIRONMENT "CV_RELOCATIONS_PREFIX=/opt/cvsandbox")
add_dependencies(test_cvdorn_sandbox cvsim_standin_cvrelocations)
