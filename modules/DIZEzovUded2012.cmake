# The gate for AutoCAD 2012 (host release 18.2), 32-bit, with the diagnostics module.
krs_autocad_gate_module(DIZEzovUded2012
  BITS 32
  FILE_NAME dizEzovUded2012.dll
  SDK_PAIR 29 63
  HOST_RELEASE 18 2
  SUBSYSTEMS diagnostics)
