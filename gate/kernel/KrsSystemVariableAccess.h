// Integer host system variables read and written the way the gate's services need them: a variable
// that cannot be read reads as 0, and a write happens only when the value differs, as the host's own
// settings dialogs do.
#pragma once

#include "host_api.h"

inline int krsReadSysVarInt(const wchar_t* name) {
    resbuf value{};
    if (acedGetVar(name, &value) != RTNORM)
        return 0;
    return value.restype == RTLONG ? static_cast<int>(value.resval.rlong) : value.resval.rint;
}

inline void krsWriteSysVarInt(const wchar_t* name, int number) {
    if (krsReadSysVarInt(name) == number)
        return;
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = static_cast<short>(number);
    acedSetVar(name, &value);
}
