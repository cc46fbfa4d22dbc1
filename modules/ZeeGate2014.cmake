# The gate for ZWCAD 2014, 32-bit, with the ZWCAD additions. ZWCAD's ARX-compatible interface answers
# as host release 19.0 and takes the SDK pair of AutoCAD 2013.
krs_gate_module(ZeeGate2014
  BITS 32
  FILE_NAME ZeeGate2014.dll
  HOST ZWCAD
  SDK_PAIR 31 8
  HOST_RELEASE 19 0
  ENTRY_POINT zcrxEntryPoint
  COMMAND_STACK ZCAD_REGISTERED_COMMANDS
  EDITOR ZcEditor
  SETTINGS_SECTION ZeeGate
  RESOURCE_EXECUTABLE zwcad.exe
  OPTIONS_TAB OFF
  WSTEST OFF
  NARROW_APP_NAMES ON
  HOST_WRAPPER_EXPORTS OFF
  SUBSYSTEMS zwcad)
