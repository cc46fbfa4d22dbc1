// Host system variables as the small helpers read them. These call the host, so they live in the
// library krscore_host, which the gate modules link beside krscore; krscore itself stays free of the
// host (the core-only build has no host).
#pragma once

// The host's 16-bit integer variable, widened with its sign; 0 for a variable the host does not
// know, cannot read or that is not an integer.
int KrGetSysVarInt(const wchar_t* name);

// The host's real variable; 0.0 for a variable the host does not know, cannot read or that is not a
// real.
double KrGetSysVarReal(const wchar_t* name);

// 1 when the paper-space layout itself is active (TILEMODE 0 and CVPORT 1), otherwise 0. CVPORT is
// read only when TILEMODE is 0.
int KrIsPaperSpace();
