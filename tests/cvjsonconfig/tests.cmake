cv_test(NAME cvjsonconfig
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/jsonUtilsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/formatVersionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/configurationDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/configurationPassTest.cpp
  DEPS cv_cvjsonconfig)
cv_test(NAME cvjsonconfig_watchers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/watcherTest.cpp
  DEPS cv_cvjsonconfig
  LABELS threads)
cv_fuzz(NAME configurationPass
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/configurationPassFuzz.cpp
  DEPS cv_cvjsonconfig
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/passSeeds
  SECONDS 30)
