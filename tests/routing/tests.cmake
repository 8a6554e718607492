# The routing adaptor on simulated boards: topography and terminal iterator,
# the JSON route descriptions, the session with its demotion reader thread.
cv_test(NAME routing_adaptor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/routingTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/topographyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routeJsonTest.cpp ${CMAKE_CURRENT_LIST_DIR}/sessionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/demotionTest.cpp
  NO_MAIN
  DEPS cvsim_gtest_main cv_routingAdaptorInterface cv_cvfoskra
  LABELS threads)
target_include_directories(test_routing_adaptor PRIVATE ${PROJECT_SOURCE_DIR}/sim)

# The exported functions as a route-configuration service calls them: the
# built plugin loaded by name.
cv_test(NAME routing_exports
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exportsTest.cpp
  NO_MAIN
  DEPS cvsim_gtest_main cv_errors ${CMAKE_DL_LIBS}
  LABELS threads)
target_include_directories(test_routing_exports PRIVATE ${PROJECT_SOURCE_DIR}/sim)
target_compile_definitions(test_routing_exports PRIVATE CV_PLUGIN_PATH="$<TARGET_SONAME_FILE:cvmalenoostrau>")
add_dependencies(test_routing_exports cvmalenoostrau)

cv_fuzz(NAME routeDescriptions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzzRouteDescriptions.cpp
  DEPS cv_cvfoskra cv_routingAdaptorInterface
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz-seeds
  SECONDS 15)
