// Control of the controls-library stand-in, for tests. The system's own code never includes it.
#pragma once

#include "RotnCtl.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rotnctl {

// What KrOSKALikeScale answers (default false).
ROTNCTL_API void setOskaLikeScale(bool oskaLike);
// The calls of KRS_TrackToolTip and SetAppInfo, in order: "KRS_TrackToolTip(0, 0, null, null, 1)",
// "SetAppInfo(information)".
ROTNCTL_API std::vector<std::string> journal();
// The style manager base's drafting standard (getStandard, default KRS_STANDARD) and the standard's
// dimension style name (CurrentDimStyle(true), default "Standard").
ROTNCTL_API void setStandard(int32_t standard);
ROTNCTL_API void setStandardDimStyle(const std::wstring& name);
// The standard's linetypes by code (GetStandardLinetypeName, GetStandardLinetypeIndex); default 1
// "SOLID_THICK", 2 "SOLID_THIN", 3 "WAVY", 4 "DASHED", 5 "DASHDOT_THIN", 6 "DASHDOT_THICK",
// 7 "DASHDOTDOT", 8 "CUTTING_PLANE", 9 "ZIGZAG".
ROTNCTL_API void setStandardLinetypes(const std::map<int32_t, std::wstring>& linetypes);
// Back to the defaults, journal emptied.
ROTNCTL_API void reset();

} // namespace rotnctl
