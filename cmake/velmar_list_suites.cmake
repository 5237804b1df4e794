# Run after a test program is built (see VelmarTestSuites.cmake): lists its GoogleTest suites and
# writes one add_test for each into OUT.
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}\n${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
# add_one(NAME FILTER): one CTest test running the program on the tests FILTER matches.
macro(add_one name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT}")
  if(ENV)
    string(REPLACE ";" "\\;" env "${ENV}")
    string(APPEND script " ENVIRONMENT [==[${env}]==]")
  endif()
  if(ENV_MOD)
    string(REPLACE ";" "\\;" env_mod "${ENV_MOD}")
    string(APPEND script " ENVIRONMENT_MODIFICATION [==[${env_mod}]==]")
  endif()
  string(APPEND script ")\n")
endmacro()
foreach(line IN LISTS lines)
  # A suite's line starts at the margin and its name ends with a dot; a parameterised or typed
  # suite's line may carry a comment after it. Its tests follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    add_one("${PREFIX}/${CMAKE_MATCH_1}" "${CMAKE_MATCH_1}.*")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
