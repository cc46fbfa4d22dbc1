# Gate deliverables: one shared object per build profile (docs/gate.md).
#
#   krs_gate_module(<Name>
#     BITS 32|64                       the pointer width of the real deliverable
#     FILE_NAME <file.dll>             the module file name the host and the platform know
#     HOST AutoCAD|ZWCAD
#     SDK_PAIR <dwg> <maintenance>     the host SDK pair of every own class registration
#     HOST_RELEASE <major> <minor>     the host release the deliverable is built for
#     ENTRY_POINT acrxEntryPoint|zcrxEntryPoint
#     COMMAND_STACK <name>             the host command stack of the gate's commands
#     EDITOR <name>                    the system-registry name of the host editor
#     SETTINGS_SECTION <name>          the settings section of the start-up switches
#     [RESOURCE_EXECUTABLE <file.exe>] the host executable MFC takes resources from after start-up
#     OPTIONS_TAB ON|OFF  WSTEST ON|OFF  NARROW_APP_NAMES ON|OFF  ABORT_ON_CLASS_CLASH ON|OFF
#     HOST_WRAPPER_EXPORTS ON|OFF      the krs_ host wrappers are exported
#     [SUBSYSTEMS diagnostics|zwcad ...])  further subsystems the deliverable carries
#
# The module is <build>/modules/<Name>.so, built from the gate's objects (gate_core), the host
# wrappers in their exported or internal form, the objects of each further subsystem (the target
# gate_part_<subsystem>, once that subsystem is built), its profile, generated from
# gate/KrsGateProfile.cpp.in, and the host SDK's version stub that tells the host the HOST_RELEASE
# (cmake/KrsApiVersion.cpp.in). A 64-bit build makes every deliverable, the 32-bit ones as their 64-bit
# stand-ins for the tests; the 32-bit build (m32) makes the 32-bit deliverables only.

function(krs_gate_module name)
  set(flags OPTIONS_TAB WSTEST NARROW_APP_NAMES ABORT_ON_CLASS_CLASH HOST_WRAPPER_EXPORTS)
  cmake_parse_arguments(K ""
    "BITS;FILE_NAME;HOST;ENTRY_POINT;COMMAND_STACK;EDITOR;SETTINGS_SECTION;RESOURCE_EXECUTABLE;${flags}"
    "SDK_PAIR;HOST_RELEASE;SUBSYSTEMS" ${ARGN})
  foreach(required BITS FILE_NAME HOST SDK_PAIR HOST_RELEASE ENTRY_POINT COMMAND_STACK EDITOR SETTINGS_SECTION)
    if(NOT DEFINED K_${required})
      message(FATAL_ERROR "krs_gate_module(${name}): ${required} is missing")
    endif()
  endforeach()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT K_BITS EQUAL 32)
    return()
  endif()

  set(KRS_GATE_NAME ${name})
  set(KRS_GATE_FILE_NAME ${K_FILE_NAME})
  set(KRS_GATE_HOST ${K_HOST})
  list(GET K_SDK_PAIR 0 KRS_GATE_DWG_VERSION)
  list(GET K_SDK_PAIR 1 KRS_GATE_MAINTENANCE_VERSION)
  list(GET K_HOST_RELEASE 0 KRS_GATE_RELEASE_MAJOR)
  list(GET K_HOST_RELEASE 1 KRS_GATE_RELEASE_MINOR)
  set(KRS_GATE_ENTRY_POINT ${K_ENTRY_POINT})
  set(KRS_GATE_COMMAND_STACK ${K_COMMAND_STACK})
  set(KRS_GATE_EDITOR ${K_EDITOR})
  set(KRS_GATE_SETTINGS_SECTION ${K_SETTINGS_SECTION})
  if(K_RESOURCE_EXECUTABLE)
    set(KRS_GATE_RESOURCE_EXECUTABLE "L\"${K_RESOURCE_EXECUTABLE}\"")
  else()
    set(KRS_GATE_RESOURCE_EXECUTABLE nullptr)
  endif()
  foreach(flag ${flags})
    if(K_${flag})
      set(KRS_GATE_${flag} true)
    else()
      set(KRS_GATE_${flag} false)
    endif()
  endforeach()
  set(KRS_GATE_DIAGNOSTICS false)
  set(KRS_GATE_ZWCAD_ADDITIONS false)
  foreach(subsystem ${K_SUBSYSTEMS})
    if(subsystem STREQUAL diagnostics)
      set(KRS_GATE_DIAGNOSTICS true)
    elseif(subsystem STREQUAL zwcad)
      set(KRS_GATE_ZWCAD_ADDITIONS true)
    else()
      message(FATAL_ERROR "krs_gate_module(${name}): unknown subsystem ${subsystem}")
    endif()
  endforeach()

  set(profile ${CMAKE_CURRENT_BINARY_DIR}/${name}/KrsGateProfile.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/gate/KrsGateProfile.cpp.in ${profile} @ONLY)
  # The host SDK's version stub ("acrxGetApiVersion" or "zcrxGetApiVersion"): the host release.
  set(KRS_STUB_MODULE ${name})
  string(SUBSTRING ${K_ENTRY_POINT} 0 4 stub_prefix)
  set(KRS_STUB_FUNCTION ${stub_prefix}GetApiVersion)
  set(KRS_STUB_MAJOR ${KRS_GATE_RELEASE_MAJOR})
  set(KRS_STUB_MINOR ${KRS_GATE_RELEASE_MINOR})
  set(api_version ${CMAKE_CURRENT_BINARY_DIR}/${name}/KrsApiVersion.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/KrsApiVersion.cpp.in ${api_version} @ONLY)
  add_library(${name} SHARED ${profile} ${api_version})
  if(K_HOST_WRAPPER_EXPORTS)
    set(wrappers gate_host_wrappers_exported)
  else()
    set(wrappers gate_host_wrappers_internal)
  endif()
  target_link_libraries(${name} PRIVATE gate_core ${wrappers})
  foreach(subsystem ${K_SUBSYSTEMS})
    if(TARGET gate_part_${subsystem})
      target_link_libraries(${name} PRIVATE gate_part_${subsystem})
    endif()
  endforeach()
  # Calls inside the module bind inside it, as in a Windows module, whichever other gate is loaded.
  # krcore is imported as a Windows module imports its DLLs: loaded with the module, before the
  # module's own objects are made (the id map allocates through it), whoever loads the module.
  target_link_libraries(${name} PRIVATE krcore)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined -Wl,--no-as-needed)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KRS_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY KRS_GATE_MODULES ${name})
endfunction()

# An AutoCAD gate: what every AutoCAD build has in common (entry point, command stack, editor,
# settings section, Options tab and "wstest", wide application names, the abort on a class clash,
# exported host wrappers), with the deliverable's own fields:
#   krs_autocad_gate_module(<Name> BITS .. FILE_NAME .. SDK_PAIR .. .. HOST_RELEASE .. .. [SUBSYSTEMS ..])
function(krs_autocad_gate_module name)
  krs_gate_module(${name} ${ARGN}
    HOST AutoCAD
    ENTRY_POINT acrxEntryPoint
    COMMAND_STACK ACAD_REGISTERED_COMMANDS
    EDITOR AcEditor
    SETTINGS_SECTION ZizeRive
    OPTIONS_TAB ON
    WSTEST ON
    NARROW_APP_NAMES OFF
    ABORT_ON_CLASS_CLASH ON
    HOST_WRAPPER_EXPORTS ON)
endfunction()
