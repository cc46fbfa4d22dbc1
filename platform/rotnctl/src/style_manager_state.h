// What the style manager base answers for the drafting standard, as the control surface sets it.
#pragma once

#include "IKrDefParamManager.h"

#include <cstdint>
#include <map>
#include <string>

namespace rotnctl::detail {

struct StyleManagerState {
    int32_t standard = KRS_STANDARD;
    std::wstring standardDimStyle = L"Standard";
    // The standard's linetypes by code (the lines of the drafting standard, GOST 2.303-68).
    std::map<int32_t, std::wstring> linetypes = defaultLinetypes();

    static std::map<int32_t, std::wstring> defaultLinetypes() {
        return {{1, L"SOLID_THICK"}, {2, L"SOLID_THIN"},    {3, L"WAVY"},
                {4, L"DASHED"},      {5, L"DASHDOT_THIN"},  {6, L"DASHDOT_THICK"},
                {7, L"DASHDOTDOT"},  {8, L"CUTTING_PLANE"}, {9, L"ZIGZAG"}};
    }
};

StyleManagerState& styleManagerState();

} // namespace rotnctl::detail
