#include "KrsHost/KrsSysVars.h"

#include "host_api.h"

namespace {

// The variable's value when the host has it with the expected type. A text value the host handed
// out is freed in any case.
bool readVariable(const wchar_t* name, int type, resbuf& value) {
    value = resbuf{};
    if (!name || acedGetVar(name, &value) != RTNORM)
        return false;
    if (value.restype == RTSTR && value.resval.rstring)
        acutDelString(value.resval.rstring);
    return value.restype == type;
}

} // namespace

int KrGetSysVarInt(const wchar_t* name) {
    resbuf value;
    return readVariable(name, RTSHORT, value) ? static_cast<int>(static_cast<short>(value.resval.rint)) : 0;
}

double KrGetSysVarReal(const wchar_t* name) {
    resbuf value;
    return readVariable(name, RTREAL, value) ? value.resval.rreal : 0.0;
}

int KrIsPaperSpace() {
    if (KrGetSysVarInt(L"TILEMODE") != 0)
        return 0;
    return KrGetSysVarInt(L"CVPORT") == 1 ? 1 : 0;
}
