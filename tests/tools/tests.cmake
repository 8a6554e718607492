# The command-line tools, run as a user runs them.
cv_test(NAME tools_session SOURCES ${CMAKE_CURRENT_LIST_DIR}/sessionCommandTest.cpp ${CMAKE_CURRENT_LIST_DIR}/toolRun.cpp)
target_compile_definitions(test_tools_session PRIVATE
  CVSIM_LAUNCHER="$<TARGET_FILE:cvsim>" CVHOST_PATH="$<TARGET_FILE:cvhost>")
add_dependencies(test_tools_session cvsim cvhost)
