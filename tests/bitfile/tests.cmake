cv_test(NAME bitfile
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/registerListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channelListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bitfileReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xmlValuesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modelTest.cpp
  DEPS cv_bitfile cv_bitfilegen)

# The fuzz corpus starts from generated files, valid and each kind of broken.
if(CV_FUZZ)
  set(_bitfile_seeds ${CMAKE_CURRENT_BINARY_DIR}/bitfile-fuzz-seeds)
  add_custom_command(OUTPUT ${_bitfile_seeds}/valid-complete.xml
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_bitfile_seeds}
    COMMAND cvbitfilegen --seeds ${_bitfile_seeds}
    DEPENDS cvbitfilegen
    COMMENT "Generating bitfile fuzz seeds")
  add_custom_target(bitfile_fuzz_seeds DEPENDS ${_bitfile_seeds}/valid-complete.xml)
  cv_fuzz(NAME bitfile
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitfileFuzz.cpp
    DEPS cv_bitfile
    SEEDS ${_bitfile_seeds}
    SECONDS 20)
  add_dependencies(fuzz_bitfile bitfile_fuzz_seeds)
endif()
