// Rich text conversion and the light-edition test.
#include "kernel/KrsTextHelpers.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "KrTypGlobals.h"

#include "windows.h"

#include <cwchar>
#include <string>

namespace {

// The answer comes from the path of the running executable alone, so it needs no host call and can
// be taken during static initialisation.
bool hostIsLightEdition() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // GetModuleFileNameW returns 0 on failure and MAX_PATH when the path was cut off; both give an
    // empty name, which compares as not the light edition.
    std::wstring name(path, length < MAX_PATH ? length : 0);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    // The folder is already gone, so a dot in a folder name cannot be taken for the extension:
    // "C:\v1.2\aclt.exe" becomes "aclt.exe", then "aclt".
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return lstrcmpiW(name.c_str(), L"aclt") == 0;
}

const bool gIsLtHost = hostIsLightEdition();

} // namespace

bool IsLtHost() {
    return gIsLtHost;
}

void ConvertRtfText(KrsStringW& result, const wchar_t* text) {
    KRSASSERT(text != nullptr);
    // Assigned before any test, so each early return below leaves the unconverted text as the
    // result.
    result = text;
    if (!text || std::wcsncmp(text, L"{\\rtf1", 6) != 0 || !gpKrObjManager)
        return;
    IKrObject* created = nullptr;
    gpKrObjManager->CreateObject(&created, IID_IKrTextConverter, nullptr);
    MComQIPtr<IKrTextConverter> converter(created);
    if (created)
        created->Release();
    if (!converter)
        return;
    converter->LoadText(text);
    converter->GetMText(&result, 0.75, 0);
}
