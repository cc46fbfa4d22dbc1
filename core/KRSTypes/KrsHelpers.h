// Small shared helpers of the platform's headers: a tolerance comparison, GUID equality and the
// text of a code page.
#pragma once

#include "krstempl/KrsString.h"

#include "windows.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// True when |b - a| is at most the tolerance (a difference equal to it counts as equal).
inline bool KrIsEqual(double a, double b, double tolerance) {
    return std::fabs(b - a) <= tolerance;
}

// All 16 bytes equal, compared as two 64-bit halves.
inline bool krsIsEqualGUID(const GUID& a, const GUID& b) {
    uint64_t ha[2];
    uint64_t hb[2];
    std::memcpy(ha, &a, sizeof ha);
    std::memcpy(hb, &b, sizeof hb);
    return ha[0] == hb[0] && ha[1] == hb[1];
}

// Every build works with wide text, so the text needs no conversion for the code page.
inline KrsStringW krsConvertForCodePage(const wchar_t* text, UINT /*codePage*/) {
    return KrsStringW(text);
}
