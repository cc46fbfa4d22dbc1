// Control of the controls-library stand-in, for tests. The system's own code never includes it.
#pragma once

#include "RotnCtl.h"

#include <cstdint>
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
// Back to the defaults, journal emptied.
ROTNCTL_API void reset();

} // namespace rotnctl
