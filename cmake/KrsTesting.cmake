# Test conventions: one GoogleTest executable per area, registered with ctest under labels. Every
# test and benchmark program also sees the control surface of each stand-in in its LIBS.
#
#   krs_test(NAME <exe> LABELS <label...> SOURCES ... [LIBS ...] [ENV <VAR=value...>] [NO_MAIN]
#            [WORKING_DIRECTORY dir] [PROCESS_PER_TEST <suite...>])
# ctest runs each GoogleTest suite as one test (one process); the suites named in PROCESS_PER_TEST
# run each of their tests in a process of its own.
#
# The 32-bit build has no prebuilt 32-bit GoogleTest, so it builds it from /usr/src/googletest.

if(KRS_GTEST_FROM_SOURCE OR CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own code is not ours to keep warning-free.
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -w)
  endforeach()
  # googletest's own CMake defines the GTest:: aliases.
else()
  find_package(GTest REQUIRED)
endif()

# The test programs' precompiled headers, made once by a program of their own: GoogleTest and the
# standard headers for every test program, with the host's API for those that link it.
#   _krs_test_pch(<out variable> <name> <libs> <headers>)
function(_krs_test_pch out name libs)
  if(NOT TARGET ${name})
    set(source ${CMAKE_BINARY_DIR}/krs_pch/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock)
    krs_precompile_headers(${name} HEADERS ${ARGN})
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Each GoogleTest suite of a test program as one ctest test (cmake/KrsTestSuites.cmake lists them once
# the program is built). A developer's KRS_TRACE must not start a debug monitor inside the tests.
#   _krs_test_suites(<program> <working folder> <labels> <suites run a process per test> <environment...>)
function(_krs_test_suites name workdir labels each_test)
  string(REPLACE ";" "," each_test "${each_test}")
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  get_property(emulator TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D "EMULATOR=${emulator}"
            -D WORKDIR=${workdir} -D TARGET=${name} -D OUTPUT=${suites} -D "EACH_TEST=${each_test}"
            -P ${PROJECT_SOURCE_DIR}/cmake/KrsTestSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  set(env "KRS_MODULE_PATH=${KRS_MODULE_DIR}" "KRS_TRACE=" ${ARGN})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${suites}]==])\n"
    "  include([==[${suites}]==])\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]\n"
    "    LABELS [==[${labels}]==] ENVIRONMENT [==[${env}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

function(krs_test)
  cmake_parse_arguments(K "NO_MAIN" "NAME;WORKING_DIRECTORY" "LABELS;SOURCES;LIBS;ENV;PROCESS_PER_TEST" ${ARGN})
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} GTest::gtest GTest::gmock)
  krs_link_controls(${K_NAME} ${K_LIBS})
  if(cadhost_api IN_LIST K_LIBS)
    _krs_test_pch(pch krs_pch_host_tests cadhost_api ${KRS_PCH_STD} ${KRS_PCH_GTEST} ${KRS_PCH_HOST})
  else()
    _krs_test_pch(pch krs_pch_tests "" ${KRS_PCH_STD} ${KRS_PCH_GTEST})
  endif()
  krs_precompile_headers(${K_NAME} REUSE_FROM ${pch})
  # Most of a test source's compile is its headers and GoogleTest's macros: the CI builds compile a
  # program's sources in batches (a source that cannot share a unit says so with the source property
  # SKIP_UNITY_BUILD_INCLUSION).
  krs_unity_build(${K_NAME})
  if(NOT K_NO_MAIN)
    target_link_libraries(${K_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(NOT K_WORKING_DIRECTORY)
    set(K_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  _krs_test_suites(${K_NAME} ${K_WORKING_DIRECTORY} "${K_LABELS}" "${K_PROCESS_PER_TEST}" ${K_ENV})
endfunction()

# A plain executable run once by ctest (once-per-process behaviour: state read at load, fatal paths).
#   krs_process_test(NAME <exe> LABELS ... SOURCES ... [LIBS ...] [ENV ...] [ARGS ...]
#                    [WILL_FAIL] [PASS_REGEX re] [WORKING_DIRECTORY dir])
function(krs_process_test)
  cmake_parse_arguments(K "WILL_FAIL" "NAME;PASS_REGEX;WORKING_DIRECTORY" "LABELS;SOURCES;LIBS;ENV;ARGS" ${ARGN})
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS})
  krs_link_controls(${K_NAME} ${K_LIBS})
  if(NOT K_WORKING_DIRECTORY)
    set(K_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${K_NAME} COMMAND ${K_NAME} ${K_ARGS} WORKING_DIRECTORY ${K_WORKING_DIRECTORY})
  set_tests_properties(${K_NAME} PROPERTIES LABELS "${K_LABELS}"
    ENVIRONMENT "KRS_MODULE_PATH=${KRS_MODULE_DIR};KRS_TRACE=;${K_ENV}")
  if(K_WILL_FAIL)
    set_tests_properties(${K_NAME} PROPERTIES WILL_FAIL ON)
  endif()
  if(K_PASS_REGEX)
    set_tests_properties(${K_NAME} PROPERTIES PASS_REGULAR_EXPRESSION "${K_PASS_REGEX}")
  endif()
endfunction()

# Console scenarios: every <DIR>/NAME.scr is the ctest test <PREFIX>_NAME, which runs the cadhost console
# on it and compares exit status, transcript and files with NAME.expected (tests/support/run_scenario.py,
# docs/developing.md). The folder is read again when the build runs, so a new scenario needs no edit.
#   krs_console_scenarios(DIR <folder> PREFIX <test name prefix> LABELS ...)
function(krs_console_scenarios)
  krs_console_runs(SCRIPT run_scenario.py FILES scr OPTION --scenario ${ARGN})
endfunction()

# The Python interpreter the console runs go through, as the file it really is: a version manager's
# shim (pyenv) is a shell script that costs about a second of CPU per start, and every scenario
# starts the interpreter once.
function(krs_python_interpreter out)
  if(NOT KRS_PYTHON3)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE real OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT EXISTS "${real}")
      set(real ${Python3_EXECUTABLE})
    endif()
    set(KRS_PYTHON3 ${real} CACHE FILEPATH "The Python interpreter of the console runs")
  endif()
  set(${out} ${KRS_PYTHON3} PARENT_SCOPE)
endfunction()

# Runs of the console, one test per file of DIR with the extension FILES, through tests/support/SCRIPT
# (the file named by OPTION).
function(krs_console_runs)
  cmake_parse_arguments(K "" "SCRIPT;FILES;OPTION;DIR;PREFIX" "LABELS" ${ARGN})
  krs_python_interpreter(python)
  file(GLOB runs CONFIGURE_DEPENDS ${K_DIR}/*.${K_FILES})
  foreach(run ${runs})
    get_filename_component(name ${run} NAME_WE)
    add_test(NAME ${K_PREFIX}_${name}
      COMMAND ${python} ${PROJECT_SOURCE_DIR}/tests/support/${K_SCRIPT}
              --cadhost $<TARGET_FILE:cadhost> --src ${PROJECT_SOURCE_DIR} --modules ${KRS_MODULE_DIR}
              ${K_OPTION} ${run} --work ${CMAKE_CURRENT_BINARY_DIR}/${K_PREFIX}/${name})
    set_tests_properties(${K_PREFIX}_${name} PROPERTIES LABELS "${K_LABELS}")
  endforeach()
endfunction()

# Terminal sessions: the cadhost console at a pseudo-terminal, typed at as a person would. Every
# DIR/NAME.keys is the test PREFIX_NAME, run by tests/support/run_terminal.py (docs/developing.md,
# "Terminal sessions").
#   krs_terminal_sessions(DIR <folder> PREFIX <prefix> LABELS <labels>)
function(krs_terminal_sessions)
  krs_console_runs(SCRIPT run_terminal.py FILES keys OPTION --keys ${ARGN})
endfunction()

# A Google Benchmark program in bench/. ctest runs it once with tiny sizes (label bench-smoke,
# no thresholds) so it keeps building and running; scripts/run-benchmarks.sh runs it for real.
#   krs_benchmark(NAME <exe> SOURCES ... [LIBS ...] [SMOKE_ARGS ...])
function(krs_benchmark)
  cmake_parse_arguments(K "" "NAME" "SOURCES;LIBS;SMOKE_ARGS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} benchmark::benchmark)
  krs_link_controls(${K_NAME} ${K_LIBS})
  if(NOT K_SMOKE_ARGS)
    set(K_SMOKE_ARGS --benchmark_min_time=0)
  endif()
  add_test(NAME ${K_NAME}_smoke COMMAND ${K_NAME} ${K_SMOKE_ARGS})
  set_tests_properties(${K_NAME}_smoke PROPERTIES LABELS bench-smoke
    ENVIRONMENT "KRS_MODULE_PATH=${KRS_MODULE_DIR};KRS_BENCH_SMOKE=1")
endfunction()
