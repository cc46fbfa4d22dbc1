// What the style manager base answers for the drafting standard, as the control surface sets it.
#pragma once

#include "IKrDefParamManager.h"

#include <cstdint>
#include <string>

namespace rotnctl::detail {

struct StyleManagerState {
    int32_t standard = KRS_STANDARD;
    std::wstring standardDimStyle = L"Standard";
};

StyleManagerState& styleManagerState();

} // namespace rotnctl::detail
