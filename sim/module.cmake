# Simulated boards. Nothing here is part of the plugin (no cv_module).

# libcvsim: sandbox, board tree, board model, the interposed C library calls
# and the control API for tests.
file(GLOB _cvsim_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/board/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interpose/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sandbox/*.cpp)
add_library(cvsim_lib SHARED ${_cvsim_sources})
set_target_properties(cvsim_lib PROPERTIES OUTPUT_NAME cvsim
  LIBRARY_OUTPUT_DIRECTORY ${CVSIM_OUTPUT_DIR})
target_include_directories(cvsim_lib
  PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include
  PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(cvsim_lib PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
# Tests link it first so its definitions of ioctl, mmap, ... come before libc's.
target_link_options(cvsim_lib INTERFACE -Wl,--no-as-needed)

# main for sandboxed GoogleTest binaries: cv_test(... NO_MAIN DEPS cvsim_gtest_main)
add_library(cvsim_gtest_main STATIC ${CMAKE_CURRENT_LIST_DIR}/gtest/gtestMain.cpp)
target_link_libraries(cvsim_gtest_main PUBLIC cvsim_lib GTest::gtest)

# The launcher, next to libcvsim.so so each finds the other.
add_executable(cvsim ${CMAKE_CURRENT_LIST_DIR}/launcher/main.cpp)
set_target_properties(cvsim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CVSIM_OUTPUT_DIR})
target_link_libraries(cvsim PRIVATE cvsim_lib)

# Whatever runs on boards needs the stand-ins too.
add_dependencies(cvsim_gtest_main cvsim_standins)
add_dependencies(cvsim cvsim_standins)
