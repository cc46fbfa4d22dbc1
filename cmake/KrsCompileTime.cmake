# Compile time: most of a compile is reading headers (the host API, the support library, GoogleTest;
# docs/benchmarks.md, "Build time"), so the targets with many sources read them once per target
# (precompiled headers) and compile their sources in batches (unity builds).
#
#   krs_unity_build(<target> [BATCH <n>])
# Compiles the target's sources KRS_UNITY_BATCH (or n) at a time, when KRS_UNITY_BUILD is on. The
# sources of one batch share one translation unit: names at file scope (anonymous namespaces, static
# functions) must differ between the sources of a target.
#
#   krs_precompile_headers(<target> HEADERS <header>...)
#   krs_precompile_headers(<target> REUSE_FROM <target>)
# The headers precompiled for the target, or the precompiled headers of another target with the same
# compile switches (GCC refuses a precompiled header made with other code-generation switches; the
# warnings-as-errors builds make that an error). Executables and libraries differ (-fPIE, -fPIC).
#
# The precompiled header sets of the tree:
#   KRS_PCH_STD      the standard headers most sources use
#   KRS_PCH_HOST     the host's API in one include (host_api.h, which holds the Windows surface)
#   KRS_PCH_SUPPORT  the support library's most used headers (strings, arrays, maps, objects, failure)
#   KRS_PCH_GTEST    GoogleTest and GoogleMock
#
# Who makes them: cadhost_database for the host (cadhost_api reuses), gate_kernel for the gate's packages,
# krs_types for the support library's packages, and two programs of their own for the test programs
# (krs_pch_tests, krs_pch_host_tests; cmake/KrsTesting.cmake). ccache caches compiles that use them with
# the sloppiness its launcher sets (cmake/KrsBuild.cmake).

option(KRS_UNITY_BUILD "Compile the sources of the big targets in batches (unity builds)" ON)
set(KRS_UNITY_BATCH 8 CACHE STRING "Sources per translation unit of a unity build")
option(KRS_PRECOMPILED_HEADERS "Precompile the headers most sources read" ON)

set(KRS_PCH_STD <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string> <vector>)
set(KRS_PCH_HOST <host_api.h>)
set(KRS_PCH_SUPPORT [["krstempl/KrsString.h"]] [["krstempl/KrsArray.h"]] [["krstempl/KrsMap.h"]]
  [["KRSTypes/IKrObject.h"]] [["KRSTypes/KrsFailure.h"]])
set(KRS_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

function(krs_unity_build target)
  cmake_parse_arguments(K "" "BATCH" "" ${ARGN})
  if(NOT DEFINED K_BATCH)
    set(K_BATCH ${KRS_UNITY_BATCH})
  endif()
  if(KRS_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${K_BATCH})
    # In a unity build GCC takes the sources for headers, and warns of their classes holding types
    # of their own anonymous namespaces, which only a header shared by several sources could mean.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

function(krs_precompile_headers target)
  cmake_parse_arguments(K "" "REUSE_FROM" "HEADERS" ${ARGN})
  if(NOT KRS_PRECOMPILED_HEADERS)
    return()
  endif()
  if(K_REUSE_FROM)
    # The other target may come later in the tree: then the reuse is set once the tree is read.
    if(TARGET ${K_REUSE_FROM})
      target_precompile_headers(${target} REUSE_FROM ${K_REUSE_FROM})
    else()
      cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL target_precompile_headers [[${target}]] REUSE_FROM [[${K_REUSE_FROM}]])")
    endif()
  else()
    target_precompile_headers(${target} PRIVATE ${K_HEADERS})
  endif()
endfunction()
