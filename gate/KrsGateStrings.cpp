// The gate's strings, read from the module's resources.
#include "KrsGateStrings.h"

#include "KrsGateModule.h"
#include "KrsPlatformContext.h"

#include <string>

KrsStringW krsGateString(UINT id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(gGateModule.instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    return text && length > 0 ? KrsStringW(std::wstring(text, static_cast<size_t>(length)).c_str())
                              : KrsStringW();
}

KrsStringW krsGateCaption(UINT id) {
    std::wstring caption = static_cast<const wchar_t*>(krsGateString(id));
    const std::wstring name =
        static_cast<const wchar_t*>(krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME));
    for (size_t at = caption.find(L"%s"); at != std::wstring::npos;
         at = caption.find(L"%s", at + name.size()))
        caption.replace(at, 2, name);
    return KrsStringW(caption.c_str());
}
