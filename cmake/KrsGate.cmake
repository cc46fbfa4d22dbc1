# The gate's packages, build profiles and deliverables (docs/gate.md; docs/architecture.md, "The
# gate's packages").
#
#   krs_gate_package(<target> [EXCLUDE <file.cpp>...])
#
# A package of the gate: one folder (gate/<folder>, zwcad/, diagnostics/), one row in
# scripts/boundaries.txt, one target of the row's name. The target compiles every .cpp of the folder
# once (object files with hidden symbols) and uses the gate packages its row names, so the build and
# the include check read the one table. A package without code yet is an interface target until its
# first source comes.
#
#   krs_link_gate_packages(<target> [WRAPPERS exported|internal] [PACKAGES <package>...])
#
# Links the objects of the packages named (every package of the gate by default; the optional
# subsystems zwcad and diagnostics only when named) and, with WRAPPERS, the host wrappers in that form
# into a deliverable, a test program or a sample module.
#
#   krs_gate_profile(<out variable> NAME <name> <profile fields>)
#
# Generates the build profile <name> from gate/kernel/KrsGateProfile.cpp.in and sets the variable to
# the generated source. The fields, as krs_gate_module takes them:
#     FILE_NAME <file.dll>             the module file name the host and the platform know
#     HOST AutoCAD|ZWCAD
#     SDK_PAIR <dwg> <maintenance>     the host SDK pair of every own class registration
#     HOST_RELEASE <major> <minor>     the host release the deliverable is built for
#     ENTRY_POINT acrxEntryPoint|zcrxEntryPoint
#     COMMAND_STACK <name>             the host command stack of the gate's commands
#     EDITOR <name>                    the system-registry name of the host editor
#     SETTINGS_SECTION <name>          the settings section of the start-up switches
#     [RESOURCE_EXECUTABLE <file.exe>] the host executable MFC takes resources from after start-up
#     OPTIONS_TAB ON|OFF  WSTEST ON|OFF  NARROW_APP_NAMES ON|OFF
#     HOST_WRAPPER_EXPORTS ON|OFF      the krs_ host wrappers are exported
#     [SUBSYSTEMS diagnostics|zwcad ...]  further subsystems the deliverable carries
# KRS_AUTOCAD_PROFILE holds what every AutoCAD build has in common.
#
#   krs_gate_module(<Name> BITS 32|64 <profile fields>)
#
# The deliverable <build>/modules/<Name>.so: every package of the gate, the packages of its further
# subsystems, the host wrappers in their exported or internal form, its profile and its host entry
# point under the profile's name (gate/start/KrsGateEntryPoint.cpp.in) and the host SDK's version stub
# that tells the host the HOST_RELEASE (cmake/KrsApiVersion.cpp.in). A 64-bit build makes every
# deliverable, the 32-bit ones as their 64-bit stand-ins for the tests; the 32-bit build (m32) makes
# the 32-bit deliverables only.
#   krs_autocad_gate_module(<Name> BITS .. FILE_NAME .. SDK_PAIR .. .. HOST_RELEASE .. .. [SUBSYSTEMS ..])
# is krs_gate_module with KRS_AUTOCAD_PROFILE.

set(KRS_GATE_OUTSIDE_LIBS krscore krscore_host krtyp KrGeL cadhost_api AcGe rotnctl)
set(KRS_GATE_PROFILE_FLAGS OPTIONS_TAB WSTEST NARROW_APP_NAMES HOST_WRAPPER_EXPORTS)
set(KRS_GATE_PROFILE_VALUES
  NAME FILE_NAME HOST ENTRY_POINT COMMAND_STACK EDITOR SETTINGS_SECTION RESOURCE_EXECUTABLE ${KRS_GATE_PROFILE_FLAGS})
set(KRS_GATE_PROFILE_LISTS SDK_PAIR HOST_RELEASE SUBSYSTEMS)
set(KRS_GATE_OPTIONAL_SUBSYSTEMS zwcad diagnostics)
set(KRS_AUTOCAD_PROFILE
  HOST AutoCAD
  ENTRY_POINT acrxEntryPoint
  COMMAND_STACK ACAD_REGISTERED_COMMANDS
  EDITOR AcEditor
  SETTINGS_SECTION ZizeRive
  OPTIONS_TAB ON
  WSTEST ON
  NARROW_APP_NAMES OFF
  HOST_WRAPPER_EXPORTS ON)

# The gate packages a row of scripts/boundaries.txt uses.
function(_krs_gate_package_uses name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/boundaries.txt rows REGEX "^${name} ")
  list(LENGTH rows count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "krs_gate_package(${name}): scripts/boundaries.txt needs one row of that name")
  endif()
  string(REGEX REPLACE "#.*" "" row "${rows}")
  string(REGEX REPLACE "^[^|]*\\|" "" used "${row}")
  separate_arguments(used UNIX_COMMAND "${used}")
  list(FILTER used INCLUDE REGEX "^gate_")
  set(${out} ${used} PARENT_SCOPE)
endfunction()

function(krs_gate_package name)
  cmake_parse_arguments(K "" "" "EXCLUDE" ${ARGN})
  _krs_gate_package_uses(${name} uses)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${K_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # The gate's headers are spelt from gate/ ("documents/CKrDocument.h") or, for the top-level
  # packages, from the tree's root ("zwcad/...").
  set(include ${PROJECT_SOURCE_DIR}/gate ${PROJECT_SOURCE_DIR})
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include})
    target_link_libraries(${name} INTERFACE ${uses} ${KRS_GATE_OUTSIDE_LIBS})
  else()
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PUBLIC ${include})
    target_link_libraries(${name} PUBLIC ${uses} ${KRS_GATE_OUTSIDE_LIBS})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # The kernel makes the gate's precompiled headers; every other package reuses them.
    if(name STREQUAL gate_kernel)
      krs_precompile_headers(${name} HEADERS ${KRS_PCH_STD} ${KRS_PCH_HOST} ${KRS_PCH_SUPPORT})
    else()
      krs_precompile_headers(${name} REUSE_FROM gate_kernel)
    endif()
    krs_unity_build(${name})
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT folder IN_LIST KRS_GATE_OPTIONAL_SUBSYSTEMS)
    set_property(GLOBAL APPEND PROPERTY KRS_GATE_PACKAGES ${name})
  endif()
endfunction()

function(krs_link_gate_packages target)
  cmake_parse_arguments(K "" "WRAPPERS" "PACKAGES" ${ARGN})
  if(NOT K_PACKAGES)
    get_property(K_PACKAGES GLOBAL PROPERTY KRS_GATE_PACKAGES)
  endif()
  if(K_WRAPPERS)
    list(APPEND K_PACKAGES gate_host_wrappers_${K_WRAPPERS})
  endif()
  target_link_libraries(${target} PRIVATE ${K_PACKAGES})
endfunction()

function(krs_gate_profile out)
  cmake_parse_arguments(K "" "${KRS_GATE_PROFILE_VALUES}" "${KRS_GATE_PROFILE_LISTS}" ${ARGN})
  foreach(required NAME FILE_NAME HOST SDK_PAIR HOST_RELEASE ENTRY_POINT COMMAND_STACK EDITOR SETTINGS_SECTION)
    if(NOT DEFINED K_${required})
      message(FATAL_ERROR "krs_gate_profile(${K_NAME}): ${required} is missing")
    endif()
  endforeach()
  set(KRS_GATE_NAME ${K_NAME})
  file(RELATIVE_PATH KRS_GATE_PROFILE_SOURCE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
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
  foreach(flag ${KRS_GATE_PROFILE_FLAGS})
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
      message(FATAL_ERROR "krs_gate_profile(${K_NAME}): unknown subsystem ${subsystem}")
    endif()
  endforeach()
  set(profile ${CMAKE_CURRENT_BINARY_DIR}/${K_NAME}/KrsGateProfile.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/gate/kernel/KrsGateProfile.cpp.in ${profile} @ONLY)
  set(${out} ${profile} PARENT_SCOPE)
endfunction()

function(krs_gate_module name)
  cmake_parse_arguments(K "" "BITS;${KRS_GATE_PROFILE_VALUES}" "${KRS_GATE_PROFILE_LISTS}" ${ARGN})
  if(NOT DEFINED K_BITS)
    message(FATAL_ERROR "krs_gate_module(${name}): BITS is missing")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT K_BITS EQUAL 32)
    return()
  endif()
  set(fields ${ARGN})
  list(FIND fields BITS at)
  list(REMOVE_AT fields ${at})
  list(REMOVE_AT fields ${at})
  krs_gate_profile(profile NAME ${name} ${fields})
  set(KRS_GATE_NAME ${name})
  set(KRS_GATE_ENTRY_POINT ${K_ENTRY_POINT})
  set(entry ${CMAKE_CURRENT_BINARY_DIR}/${name}/KrsGateEntryPoint.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/gate/start/KrsGateEntryPoint.cpp.in ${entry} @ONLY)
  # The host SDK's version stub ("acrxGetApiVersion" or "zcrxGetApiVersion"): the host release.
  set(KRS_STUB_MODULE ${name})
  string(SUBSTRING ${K_ENTRY_POINT} 0 4 stub_prefix)
  set(KRS_STUB_FUNCTION ${stub_prefix}GetApiVersion)
  list(GET K_HOST_RELEASE 0 KRS_STUB_MAJOR)
  list(GET K_HOST_RELEASE 1 KRS_STUB_MINOR)
  set(api_version ${CMAKE_CURRENT_BINARY_DIR}/${name}/KrsApiVersion.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/KrsApiVersion.cpp.in ${api_version} @ONLY)

  add_library(${name} SHARED ${profile} ${entry} ${api_version})
  if(K_HOST_WRAPPER_EXPORTS)
    set(wrappers exported)
  else()
    set(wrappers internal)
  endif()
  get_property(packages GLOBAL PROPERTY KRS_GATE_PACKAGES)
  foreach(subsystem ${K_SUBSYSTEMS})
    list(APPEND packages gate_${subsystem})
  endforeach()
  krs_link_gate_packages(${name} WRAPPERS ${wrappers} PACKAGES ${packages})
  # Calls inside the module bind inside it, as in a Windows module, whichever other gate is loaded.
  # krcore is imported as a Windows module imports its DLLs: loaded with the module, before the
  # module's own objects are made (the id map allocates through it), whoever loads the module.
  target_link_libraries(${name} PRIVATE krcore)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined -Wl,--no-as-needed)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KRS_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # The gate's dialog templates lie beside the module, as a module's resources do.
  configure_file(${PROJECT_SOURCE_DIR}/gate/ui/KrsGateDialogs.resources ${KRS_MODULE_DIR}/${name}.resources COPYONLY)
  set_property(GLOBAL APPEND PROPERTY KRS_GATE_MODULES ${name})
endfunction()

function(krs_autocad_gate_module name)
  krs_gate_module(${name} ${ARGN} ${KRS_AUTOCAD_PROFILE})
endfunction()
