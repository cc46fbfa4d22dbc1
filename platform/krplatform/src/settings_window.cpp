// The document parameter set's settings window: the page the platform shows inside the host's Options
// dialog. It says on the command line (through the context's PrintMessage) which of the dialog's
// buttons reached it, and journals its size changes.
#include "platform_internal.h"

#include "windows.h"

namespace krplatform::detail {

namespace {

constexpr const wchar_t* kSettingsWindowClass = L"KrDocumentSettings";
constexpr UINT kSettingsApply = 0x0808;

LRESULT CALLBACK settingsWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const wchar_t* button = nullptr;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        button = L"OK";
    else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        button = L"Cancel";
    else if (message == kSettingsApply)
        button = L"Apply";
    else if (message == WM_HELP)
        button = L"Help";
    if (button) {
        record("DocParams.settings(" + utf8(button) + ")");
        theContext().PrintMessage((std::wstring(L"Document settings: ") + button).c_str(), 0);
        return message == WM_HELP ? TRUE : 0;
    }
    if (message == WM_SIZE) {
        RECT area{};
        GetClientRect(window, &area);
        record("DocParams.settings(size " + std::to_string(area.right - area.left) + "x" +
               std::to_string(area.bottom - area.top) + ")");
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HWND createSettingsWindow(HWND parent) {
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = settingsWindowProcedure;
        windowClass.lpszClassName = kSettingsWindowClass;
        return RegisterClassW(&windowClass);
    }();
    if (!registered || !parent)
        return nullptr;
    return CreateWindowExW(0, kSettingsWindowClass, L"Document settings", WS_CHILD, 0, 0, 0, 0, parent,
                           nullptr, nullptr, nullptr);
}

} // namespace krplatform::detail
