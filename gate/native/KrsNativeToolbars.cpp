// Native gate slots of the host's toolbars and of editing from the tab: slot 54 shows a product
// toolbar, slot 59 adds a button through the platform's "vqAddToolbarButton" command line, slot 6
// edits an object through "EditFromTab".
#include "native/CKrNativeGate.h"

#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductModes.h"
#include "kernel/KrsTextJoin.h"
#include "KRSTypes/KrsFailure.h"
#include "ui/KrsHostMenus.h"
#include "ui/KrsTabManagerServices.h"

#include <cwchar>

namespace {

constexpr UINT kCustomToolbarName = 7;

bool hasLineBreak(const wchar_t* text) {
    return text && std::wcspbrk(text, L"\r\n") != nullptr;
}

// One quoted part of the command line: a double quote inside would end the part early, so it
// becomes an apostrophe.
KrsStringW quoted(const wchar_t* text) {
    KrsStringW part(text ? text : L"");
    for (int i = 0; i < part.GetLength(); ++i)
        if (part[i] == L'"')
            part[i] = L'\'';
    return krsJoin(L" \"", part, L"\"");
}

} // namespace

HRESULT CKrNativeGate::ShowToolbar(const wchar_t* name, bool show, bool byName, bool floating) {
    return KrShowToolbar(name, show, byName, floating);
}

HRESULT CKrNativeGate::AddToolbarButton(const wchar_t* stButtonName, const wchar_t* _stCommand,
                                        bool withPrefix, const wchar_t* toolbarName) {
    RETERRIF(!stButtonName || !_stCommand, E_INVALIDARG);
    // A line break would end the command line inside a part and answer the rest as host input.
    if (hasLineBreak(stButtonName) || hasLineBreak(_stCommand) || hasLineBreak(toolbarName))
        return E_INVALIDARG;
    const KrsStringW toolbar = toolbarName ? KrsStringW(toolbarName) : krsGateString(kCustomToolbarName);
    KrsStringW command(L"^C^C");
    if (withPrefix)
        command += krsJoin(L"_.", CKrsCommandManager::GetCommandPrefix(false));
    command += _stCommand;
    const wchar_t* menuGroup = krsContextProductId() == KRS_PRODUCT_DRAFTORA ? L"oska_menu" : L"rotana_menu";
    const KrsStringW line = krsJoin(L"vqAddToolbarButton", quoted(toolbar), quoted(stButtonName),
                                    quoted(command), L" ", menuGroup, L" ");
    return ExecuteCommand(line, false, nullptr, false);
}

HRESULT CKrNativeGate::DirectEdit(const krsWorkID& id, const KrGePoint3d& point) {
    krsSetTabChoice(id, point);
    CancelCurCommand();
    ExecuteCommand(L"EditFromTab", true, nullptr, false);
    return S_OK;
}
