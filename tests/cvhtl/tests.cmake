cv_test(NAME cvhtl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vectorTest.cpp ${CMAKE_CURRENT_LIST_DIR}/stringTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/utf8CaseFoldedTest.cpp ${CMAKE_CURRENT_LIST_DIR}/allowFailedAllocation.cpp
  DEPS cv_cvhtl)
cv_test(NAME cvhtl_sharedPtr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sharedPtrTest.cpp
  DEPS cv_cvhtl
  LABELS threads)
cv_fuzz(NAME utf8CaseFolded
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utf8CaseFoldedFuzz.cpp
  DEPS cv_cvhtl
  SECONDS 10)
