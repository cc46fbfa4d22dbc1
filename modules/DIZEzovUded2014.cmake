# The gate for AutoCAD 2014 (host release 19.1), 32-bit.
krs_autocad_gate_module(DIZEzovUded2014
  BITS 32
  FILE_NAME dizEzovUded2014.dll
  SDK_PAIR 31 55
  HOST_RELEASE 19 1)
