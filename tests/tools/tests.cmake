# The command-line tools, run as a user runs them.
cv_test(NAME tools_session SOURCES ${CMAKE_CURRENT_LIST_DIR}/sessionCommandTest.cpp ${CMAKE_CURRENT_LIST_DIR}/toolRun.cpp)
cv_test(NAME tools_arguments SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolArgumentsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/toolRun.cpp)
foreach(_t test_tools_session test_tools_arguments)
  target_compile_definitions(${_t} PRIVATE CVSIM_LAUNCHER="$<TARGET_FILE:cvsim>" CVHOST_PATH="$<TARGET_FILE:cvhost>"
    CVBITFILEGEN_PATH="$<TARGET_FILE:cvbitfilegen>")
  add_dependencies(${_t} cvsim cvhost cvbitfilegen)
endforeach()

# Install into a temporary prefix and build and run a host against it.
set(_cv_host_flags "")
if(CV_SANITIZE)
  set(_cv_host_flags -fsanitize=${CV_SANITIZE})
endif()
add_test(NAME tools_install
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/installTest.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} "${_cv_host_flags}")
set_tests_properties(tools_install PROPERTIES TIMEOUT 180)

cv_test(NAME tools_publicConstants SOURCES ${CMAKE_CURRENT_LIST_DIR}/publicConstantsTest.cpp)
