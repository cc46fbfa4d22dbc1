#include "geometry/KrsArrowBlockNames.h"

#include <string>

namespace {

constexpr int kArrowCount = 24;

std::wstring* arrowNames() {
    static std::wstring names[kArrowCount] = {L"", L"", L"", L"_ARCHTICK"};
    return names;
}

} // namespace

const wchar_t* krsArrowBlockName(int index) {
    return (index >= 0 && index < kArrowCount) ? arrowNames()[index].c_str() : L"";
}

void krsSetArrowBlockName(int index, const wchar_t* name) {
    if (index >= 0 && index < kArrowCount)
        arrowNames()[index] = name ? name : L"";
}
