// LTCOMBO asks for the box's width (Enter: 200 pixels), makes a dialog window and, through the style
// manager (gpKrStyleManager, which a loaded gate provides), a linetype box with ByObject on it, then
// prints:
// - each item: the name shown, the name the drawing stores (what CB_GETLBTEXT answers), and whether
//   it carries a picture's data;
// - the item selected by the stored names "Continuous" and "" (ByObject), read back;
// - what each item drew when the dropped list was drawn (the Windows stand-in records drawing).
// The box and the dialog are destroyed again.
#include "linetype_combo_command.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "krs_win_ui.h"
#include "wincontrols.h"
#include "wingdi.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT kGetShownText = WM_USER + 1;
constexpr UINT kGetShownTextLength = WM_USER + 2;

void print(const std::wstring& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text.c_str(), 0);
}

std::wstring itemText(HWND box, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = SendMessageW(box, lengthMessage, index, 0);
    if (length < 0)
        return L"<none>";
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, textMessage, index, reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

void printSelection(HWND box, const wchar_t* stored) {
    const LRESULT found =
        SendMessageW(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(stored));
    const int index = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
    print(L"  select \"" + std::wstring(stored) + L"\": item " + std::to_wstring(found) + L" (" +
          itemText(box, kGetShownTextLength, kGetShownText, index) + L"), read back \"" +
          itemText(box, CB_GETLBTEXTLEN, CB_GETLBTEXT, index) + L"\"");
}

void linetypeComboCommand(void*) {
    IKrStyleManager* styles = gpKrStyleManager;
    if (!styles) {
        print(L"There is no style manager: a gate provides it.");
        return;
    }
    ACHAR answer[64] = {};
    if (acedGetString(0, L"\nBox width <200>: ", answer, 64) != RTNORM)
        return;
    const int width = *answer ? std::wcstol(answer, nullptr, 10) : 200;
    HWND dialog = CreateWindowExW(0, L"#32770", L"Linetypes", WS_POPUP, 0, 0, width + 20, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND box = styles->CreateLinetypeComboBox(10, 10, width, 20, dialog, 1001, nullptr, true);
    if (!box) {
        print(L"Linetype box: not available");
        DestroyWindow(dialog);
        return;
    }
    const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    print(L"Linetype box, " + std::to_wstring(width) + L" pixels wide, " + std::to_wstring(count) +
          L" items:");
    for (int i = 0; i < count; ++i)
        print(L"  " + std::to_wstring(i) + L" \"" + itemText(box, kGetShownTextLength, kGetShownText, i) +
              L"\" stored \"" + itemText(box, CB_GETLBTEXTLEN, CB_GETLBTEXT, i) + L"\"" +
              (SendMessageW(box, CB_GETITEMDATA, i, 0) ? L", with a picture" : L""));
    printSelection(box, L"Continuous");
    printSelection(box, L"");

    HDC dc = KrsWinCreateRecordingDC();
    KrsWinDrawComboItems(box, dc);
    print(L"Drawn:");
    for (const std::wstring& record : KrsWinDrawnRecords(dc))
        print(L"  " + record);
    DeleteDC(dc);
    styles->DestroyLinetypeComboBox(box);
    DestroyWindow(dialog);
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gLinetypeComboCommand(linetypeComboCommand, L"LTCOMBO");

} // namespace

void registerLinetypeComboCommand(IKrContext* context) {
    if (context)
        context->RegisterCommand(&gLinetypeComboCommand);
}
