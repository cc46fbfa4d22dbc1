# Run after a test program is built (cmake -P): lists its GoogleTest suites and writes the ctest file
# that runs each suite as one test, `<suite>` with --gtest_filter=<suite>.*. One process per suite
# rather than per test: under the sanitizers a test program takes most of a second of CPU to start
# (the loader relocating the host's libraries), which per test cost more than the tests themselves.
#   -D PROGRAM=<test program> -D EMULATOR=<runner or empty> -D WORKDIR=<folder> -D TARGET=<name>
#   -D OUTPUT=<ctest file to write> [-D EACH_TEST=<suite,suite...>]
# The suites named in EACH_TEST run one process per test instead: their tests need a fresh process
# (what a module does when it is first loaded, or first called).
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}\n${errors}")
endif()

set(tests "")
set(script "")
string(REPLACE "," ";" each_test "${EACH_TEST}")
set(suite "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends its name with a dot; a typed or parameterised
  # suite adds "  # TypeParam = ..." after it. Test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite ${CMAKE_MATCH_1})
    if(suite IN_LIST each_test)
      continue()
    endif()
    set(name ${suite})
    set(filter "${suite}.*")
  elseif(suite IN_LIST each_test AND line MATCHES "^  ([^ ]+)")
    set(name ${suite}.${CMAKE_MATCH_1})
    set(filter ${name})
  else()
    continue()
  endif()
  list(APPEND tests ${name})
  string(APPEND script
    "add_test([=[${name}]=] ${EMULATOR} [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==] "
    "--gtest_also_run_disabled_tests)\n")
endforeach()
string(APPEND script "set(${TARGET}_TESTS [==[${tests}]==])\n")
file(WRITE ${OUTPUT} "${script}")
