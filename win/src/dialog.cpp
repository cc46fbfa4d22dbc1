// Dialog windows made from the templates of a module's resources: the dialog ("#32770") and one
// child window per control; the dialog procedure hears WM_INITDIALOG once the controls exist.
#include "window_registry.h"

using namespace krswin;

LRESULT krswin::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DLGPROC procedure = nullptr;
    {
        // The lock covers only the lookup. The application's procedure runs without it, since it
        // may call EndDialog, which takes the same lock.
        std::lock_guard guard(registry().lock);
        if (Window* w = find(window))
            procedure = w->dialogProcedure;
    }
    if (procedure) {
        const INT_PTR handled = procedure(window, message, wParam, lParam);
        // A nonzero answer ends the handling. WM_INITDIALOG returns even a zero answer, which
        // therefore does not lead on to the default procedure.
        if (handled || message == WM_INITDIALOG)
            return handled;
    }
    if (message == WM_CLOSE) // the dialog's own close box cancels it
        return SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM initParam) {
    KrsWinDialogTemplate dialogTemplate;
    if (!KrsWinLoadDialogTemplate(instance, templateName, dialogTemplate)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A child template without a parent becomes a popup, because a child window needs a parent.
    const DWORD style = dialogTemplate.child && parent ? WS_CHILD : WS_POPUP;
    HWND dialog =
        CreateWindowExW(0, L"#32770", dialogTemplate.caption.c_str(), style, 0, 0, dialogTemplate.size.cx,
                        dialogTemplate.size.cy, parent, nullptr, instance, nullptr);
    if (!dialog)
        return nullptr;
    {
        std::lock_guard guard(registry().lock);
        // Stored only after creation, so the application's procedure does not hear the messages
        // sent during CreateWindowExW.
        if (Window* w = find(dialog))
            w->dialogProcedure = procedure;
    }
    HWND first = nullptr;
    for (const KrsWinDialogControl& c : dialogTemplate.controls) {
        // The template's rectangle holds edges, the call wants width and height. The control's id
        // travels in the menu parameter, as usual for child windows.
        HWND control =
            CreateWindowExW(0, c.className.c_str(), c.text.c_str(), WS_CHILD | WS_VISIBLE, c.rect.left,
                            c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), instance, nullptr);
        if (!control) // a class this process lacks stands as a static control
            control =
                CreateWindowExW(0, L"STATIC", c.text.c_str(), WS_CHILD | WS_VISIBLE, c.rect.left, c.rect.top,
                                c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, dialog,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), instance, nullptr);
        // If a control could not be created at all, the next one that exists takes this place.
        if (!first)
            first = control;
    }
    // wParam names the first control, or null for a dialog without controls. The answer is not
    // used.
    SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    std::lock_guard guard(registry().lock);
    Window* w = find(dialog);
    if (!w)
        return FALSE;
    // Only marks the dialog as ended and keeps the result; the window is not destroyed here.
    w->dialogResult = result;
    w->dialogEnded = true;
    return TRUE;
}
