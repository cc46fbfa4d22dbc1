// The sketch glyph module (SketchGlyphs.dll), as far as modules call it: opening a sketch by text.
#include "windows.h"

#include <string>
#include <vector>

#define SKETCH_API extern "C" __attribute__((visibility("default")))

namespace {
std::vector<std::wstring>& opened() {
    static std::vector<std::wstring> texts;
    return texts;
}
} // namespace

SKETCH_API HRESULT TvqSketchOpen(const wchar_t* text) {
    if (!text)
        return E_POINTER;
    opened().push_back(text);
    return S_OK;
}

SKETCH_API const wchar_t* KrsSketchGlyphs_Opened(int index) {
    return index >= 0 && index < static_cast<int>(opened().size()) ? opened()[index].c_str() : nullptr;
}
