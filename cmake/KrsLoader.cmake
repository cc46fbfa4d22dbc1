# Loader deliverables: a host application module each, built from its objects (loaders/).
#
#   krs_loader_module(<Name>
#     BITS 64                       the pointer width of the real deliverable (only 64-bit loaders exist)
#     OBJECTS <object library>...   the loader's code (loaders/CMakeLists.txt), each object library named
#     [RESOURCES <file>]            its resource file (strings, version), put beside the module
#     [LOADS <target>...])          what it loads at run time, built with it
#
# The module is <build>/modules/<Name>.so (the host loads "<Name>.arx" as that file). Loaders are not
# gates: they carry no build profile and do not link krcore, which they load themselves.

function(krs_loader_module name)
  cmake_parse_arguments(K "" "BITS;RESOURCES" "OBJECTS;LOADS" ${ARGN})
  foreach(required BITS OBJECTS)
    if(NOT DEFINED K_${required})
      message(FATAL_ERROR "krs_loader_module(${name}): ${required} is missing")
    endif()
  endforeach()
  math(EXPR bytes "${K_BITS} / 8")
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL bytes)
    return()
  endif()
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${K_OBJECTS})
  # As in a Windows module, calls inside the module bind inside it.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KRS_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(K_RESOURCES)
    configure_file(${K_RESOURCES} ${KRS_MODULE_DIR}/${name}.resources COPYONLY)
  endif()
  if(K_LOADS)
    add_dependencies(${name} ${K_LOADS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KRS_LOADER_MODULES ${name})
endfunction()
