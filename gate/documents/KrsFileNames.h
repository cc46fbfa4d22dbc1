// File names compared as the host compares them: without regard to case, either slash (the host
// gives a drawing's name as typed and its document's name in Windows form).
#pragma once

#include "windows.h"

#include <algorithm>
#include <string>

inline bool krsSameFileName(const wchar_t* a, const wchar_t* b) {
    if (!a || !b)
        return false;
    std::wstring left(a), right(b);
    std::replace(left.begin(), left.end(), L'/', L'\\');
    std::replace(right.begin(), right.end(), L'/', L'\\');
    return lstrcmpiW(left.c_str(), right.c_str()) == 0;
}
