// The gate's strings, read from the module's string table.
#include "kernel/KrsGateCaptions.h"

#include "KRSTypes/KrsResources.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsPlatformContext.h"

#include <string>

KrsStringW krsGateString(UINT id) {
    const CString text = KrLoadString(gGateModule.instance, id);
    return KrsStringW(text.GetString());
}

KrsStringW krsGateCaption(UINT id) {
    // Copied into a wstring at once, because the returned temporary dies at the end of the
    // statement.
    std::wstring caption = static_cast<const wchar_t*>(krsGateString(id));
    const std::wstring name =
        static_cast<const wchar_t*>(krsContextProductString(KRS_PRODUCT_STRING_DISPLAY_NAME));
    // The search resumes behind the inserted name, so a "%s" inside the name itself is not
    // replaced again and the loop ends.
    for (size_t at = caption.find(L"%s"); at != std::wstring::npos;
         at = caption.find(L"%s", at + name.size()))
        caption.replace(at, 2, name);
    return KrsStringW(caption.c_str());
}
