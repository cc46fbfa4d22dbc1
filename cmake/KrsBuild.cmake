# Build conventions shared by every target of the tree.
#
#   krs_library(NAME <target> [SHARED|STATIC|INTERFACE] [OUTPUT <file base>] [MODULE_DIR]
#               SOURCES ... [INCLUDE <public include dirs>] [LIBS <public libs>] [PRIVATE_LIBS ...])
#   krs_control_library(NAME <lib>_control INCLUDE <control folder> LIBS <lib>)
#
# Shared libraries that stand for Windows modules (krcore, the host, the deliverables) go to
# <build>/modules with no "lib" prefix, so the Windows stand-in finds "krcore.dll" as krcore.so.

find_program(KRS_CCACHE ccache)
if(KRS_CCACHE)
  # ccache caches compiles that use a precompiled header only with this sloppiness (cmake/KrsCompileTime.cmake);
  # the Makefile sets the same for its builds.
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${KRS_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

include(KrsCompileTime)

set(KRS_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
file(MAKE_DIRECTORY ${KRS_MODULE_DIR})

add_compile_options(-Wall -Wextra)
# Large-file interfaces on 32-bit builds too (readdir fails on 64-bit inode numbers otherwise).
add_compile_definitions(_FILE_OFFSET_BITS=64)
if(KRS_WERROR)
  add_compile_options(-Werror)
endif()
# The fuzz build (tests/fuzz): every library instrumented for libFuzzer, with ASan and UBSan, float-to-
# integer conversions out of range included; each fuzz target links libFuzzer itself.
if(KRS_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
    -fno-sanitize-recover=all -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(KRS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Our own libraries find each other beside themselves; never through the current directory.
set(CMAKE_BUILD_RPATH "${KRS_MODULE_DIR}")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

function(krs_library)
  cmake_parse_arguments(K "SHARED;STATIC;INTERFACE;MODULE_DIR" "NAME;OUTPUT" "SOURCES;INCLUDE;LIBS;PRIVATE_LIBS;DEFINES" ${ARGN})
  if(K_INTERFACE)
    add_library(${K_NAME} INTERFACE)
    target_include_directories(${K_NAME} INTERFACE ${K_INCLUDE})
    target_link_libraries(${K_NAME} INTERFACE ${K_LIBS})
    target_compile_definitions(${K_NAME} INTERFACE ${K_DEFINES})
    return()
  endif()
  if(K_SHARED)
    add_library(${K_NAME} SHARED ${K_SOURCES})
  else()
    add_library(${K_NAME} STATIC ${K_SOURCES})
  endif()
  target_include_directories(${K_NAME} PUBLIC ${K_INCLUDE})
  target_link_libraries(${K_NAME} PUBLIC ${K_LIBS} PRIVATE ${K_PRIVATE_LIBS})
  target_compile_definitions(${K_NAME} PUBLIC ${K_DEFINES})
  if(K_SHARED AND K_MODULE_DIR)
    set_target_properties(${K_NAME} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KRS_MODULE_DIR})
  endif()
  if(K_OUTPUT)
    set_target_properties(${K_NAME} PROPERTIES OUTPUT_NAME ${K_OUTPUT})
  endif()
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt, in name order
# (targets may refer to each other in any order).
function(krs_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A stand-in's control surface: headers that only tests, benchmarks, the console and the stand-ins
# themselves may use (docs/architecture.md). The target carries the control folder and links the
# stand-in's public target; KRS_CONTROL marks it for the boundary check, which fails the configure
# when a target of the system links it.
function(krs_control_library)
  cmake_parse_arguments(K "" "NAME" "INCLUDE;LIBS" ${ARGN})
  add_library(${K_NAME} INTERFACE)
  target_include_directories(${K_NAME} INTERFACE ${K_INCLUDE})
  target_link_libraries(${K_NAME} INTERFACE ${K_LIBS})
  set_target_properties(${K_NAME} PROPERTIES KRS_CONTROL ON)
endfunction()

# Tests and benchmarks see the control surface of every stand-in they link: <lib>_control.
function(krs_link_controls target)
  foreach(lib ${ARGN})
    if(TARGET ${lib}_control)
      target_link_libraries(${target} PRIVATE ${lib}_control)
    endif()
  endforeach()
endfunction()
