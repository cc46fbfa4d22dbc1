# The gate for AutoCAD 2010 (host release 18.0), 32-bit, with the diagnostics module.
krs_autocad_gate_module(DIZEzovUded2010
  BITS 32
  FILE_NAME dizEzovUded2010.dll
  SDK_PAIR 29 6
  HOST_RELEASE 18 0
  SUBSYSTEMS diagnostics)
