# One CTest test for each GoogleTest suite of a test program, named <program>/<Suite> (the
# program without its test_ prefix): the program runs once for the suite's tests, not once for
# each test. Starting a sanitizer-built program costs about a second of processor time, so with
# some 3,000 tests in 500 suites this is most of what the run used to cost.
#
# The suites are listed after each build of the program (velmar_list_suites.cmake), like
# gtest_discover_tests does for single tests; ctest reads the list when it runs.
set(VELMAR_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/velmar_list_suites.cmake)

function(velmar_add_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1500)
  endif()
  string(REGEX REPLACE "^test_" "" prefix ${target})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${list_file} -D PREFIX=${prefix}
      -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${ARG_TIMEOUT}
      "-D ENV=${ARG_ENVIRONMENT}" "-D ENV_MOD=${ARG_ENVIRONMENT_MODIFICATION}"
      -P ${VELMAR_SUITE_LISTER}
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${prefix}_NOT_BUILT ${prefix}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
