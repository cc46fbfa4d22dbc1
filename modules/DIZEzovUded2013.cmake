# The gate for AutoCAD 2013 (host release 19.0), 64-bit.
krs_autocad_gate_module(DIZEzovUded2013
  BITS 64
  FILE_NAME dizEzovUded2013.dll
  SDK_PAIR 31 8
  HOST_RELEASE 19 0)
