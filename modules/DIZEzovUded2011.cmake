# The gate for AutoCAD 2011 (host release 18.1), 64-bit.
krs_autocad_gate_module(DIZEzovUded2011
  BITS 64
  FILE_NAME dizEzovUded2011.dll
  SDK_PAIR 29 37
  HOST_RELEASE 18 1)
