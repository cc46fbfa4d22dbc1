// MFC windows: a CWnd attached to a window receives its messages in WindowProc (the window's own
// procedure becomes its DefWindowProc); CDialog makes a dialog from a template of the current
// resource module; CMenu wraps a menu handle.
#include "mfc_window.h"
#include "window_registry.h"

#include <memory>

using namespace krswin;

namespace {

constexpr UINT kNcDestroy = 0x0082;

// What the map knows of one attached window. When temporary is set the map owns the object;
// otherwise object is a plain pointer and its creator keeps ownership.
struct Attached {
    CWnd* object = nullptr;
    WNDPROC original = nullptr;
    std::unique_ptr<CWnd> temporary; // set for objects FromHandle made
};

struct WindowMap {
    std::mutex lock;
    std::map<HWND, Attached> windows;
    HINSTANCE resources = nullptr;
    // Tells a handle set to null on purpose from one that was never set; only the latter falls
    // back to the main module.
    bool resourcesSet = false;
};

// Allocated once and never freed, so CWnd destructors that run at program exit can still take its
// lock.
WindowMap& windowMap() {
    static auto* m = new WindowMap;
    return *m;
}

// The procedure installed on attached windows. It copies the entry under the lock and calls out
// without it, because WindowProc usually ends in DefWindowProc, which takes the same non-recursive
// lock.
LRESULT attachedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = nullptr;
    WNDPROC original = nullptr;
    {
        std::lock_guard guard(windowMap().lock);
        auto it = windowMap().windows.find(window);
        if (it != windowMap().windows.end()) {
            object = it->second.object;
            original = it->second.original;
        }
    }
    if (!object)
        return original ? original(window, message, wParam, lParam)
                        : DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    if (message == kNcDestroy) {
        // The temporary is moved out of the map so that it is deleted only at the end of this
        // block, after the lock is released and m_hWnd has been cleared.
        std::unique_ptr<CWnd> temporary;
        {
            std::lock_guard guard(windowMap().lock);
            auto it = windowMap().windows.find(window);
            if (it != windowMap().windows.end()) {
                temporary = std::move(it->second.temporary);
                windowMap().windows.erase(it);
            }
        }
        object->m_hWnd = nullptr;
        // Only objects the map does not own are told. PostNcDestroy may delete the object, so
        // nothing below touches it; the result was saved before.
        if (!temporary)
            object->PostNcDestroy();
    }
    return result;
}

// Replaces the window's procedure; answers the one it had.
WNDPROC subclass(HWND window, WNDPROC procedure) {
    // Takes the registry's lock. Attach and Detach call this without holding the window map's
    // lock, so the two locks are not nested.
    std::lock_guard guard(registry().lock);
    Window* w = find(window);
    if (!w)
        return nullptr;
    WNDPROC original = w->procedure;
    w->procedure = procedure;
    return original;
}

} // namespace

HINSTANCE AfxGetResourceHandle() {
    WindowMap& m = windowMap();
    std::lock_guard guard(m.lock);
    return m.resourcesSet ? m.resources : GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE instance) {
    WindowMap& m = windowMap();
    std::lock_guard guard(m.lock);
    m.resources = instance;
    m.resourcesSet = true;
}

// ---- CWnd -------------------------------------------------------------------------------------------------

CWnd::~CWnd() {
    // A temporary object only refers to its window, while any other destroys it. Detaching first
    // hands the window back to its original procedure, so the messages sent during destruction do
    // not reach an object whose derived part is already gone.
    if (m_hWnd && !temporary_) {
        HWND window = m_hWnd;
        Detach();
        ::DestroyWindow(window);
    }
}

// Answers only objects attached by the program; a window known just through a temporary from
// FromHandle gives null.
CWnd* CWnd::FromHandlePermanent(HWND window) {
    std::lock_guard guard(windowMap().lock);
    auto it = windowMap().windows.find(window);
    return it == windowMap().windows.end() || it->second.temporary ? nullptr : it->second.object;
}

// Answers the attached object, or makes a temporary one that the map owns. The pointer is good
// until the window is destroyed, so callers must not delete it or keep it longer.
CWnd* CWnd::FromHandle(HWND window) {
    if (!window || !IsWindow(window))
        return nullptr;
    {
        std::lock_guard guard(windowMap().lock);
        auto it = windowMap().windows.find(window);
        if (it != windowMap().windows.end())
            return it->second.object;
    }
    auto temporary = std::make_unique<CWnd>();
    temporary->temporary_ = true;
    CWnd* object = temporary.get();
    // Attach takes the map's lock itself, so the lookup above has to release it first, and the
    // entry gets its owner only afterwards.
    object->Attach(window);
    std::lock_guard guard(windowMap().lock);
    windowMap().windows[window].temporary = std::move(temporary);
    return object;
}

BOOL CWnd::Attach(HWND window) {
    if (!window || m_hWnd || !IsWindow(window))
        return FALSE;
    {
        std::lock_guard guard(windowMap().lock);
        // One object per window: an existing entry, even a temporary made by FromHandle, makes
        // Attach fail.
        if (windowMap().windows.count(window))
            return FALSE;
    }
    WNDPROC original = subclass(window, attachedProcedure);
    std::lock_guard guard(windowMap().lock);
    Attached& a = windowMap().windows[window];
    a.object = this;
    a.original = original;
    m_hWnd = window;
    return TRUE;
}

// Removes the entry, puts the original procedure back and hands the window to the caller, still
// alive. Afterwards the CWnd destructor leaves that window alone.
HWND CWnd::Detach() {
    HWND window = m_hWnd;
    if (!window)
        return nullptr;
    WNDPROC original = nullptr;
    {
        std::lock_guard guard(windowMap().lock);
        auto it = windowMap().windows.find(window);
        if (it != windowMap().windows.end()) {
            original = it->second.original;
            it->second.temporary.release(); // the object detaching is the one being destroyed
            windowMap().windows.erase(it);
        }
    }
    if (original)
        subclass(window, original);
    m_hWnd = nullptr;
    return window;
}

// Turns the rectangle's corners into a size: left 10, top 20, right 110, bottom 50 becomes 100 by
// 30 at (10, 20). The id travels in the menu argument and only for WS_CHILD windows; for others it
// is dropped. The object is attached after CreateWindowExW returns, so messages sent during
// creation do not reach its WindowProc.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
    HWND window =
        CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                        (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : nullptr,
                        AfxGetResourceHandle(), nullptr);
    return window ? Attach(window) : FALSE;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

// Runs the procedure the window had before Attach. The lock is released before the call, since
// that procedure may send messages that come back through attachedProcedure.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = nullptr;
    {
        std::lock_guard guard(windowMap().lock);
        auto it = windowMap().windows.find(m_hWnd);
        if (it != windowMap().windows.end())
            original = it->second.original;
    }
    return original ? original(m_hWnd, message, wParam, lParam)
                    : DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// May answer a temporary object, with the lifetime FromHandle gives it; the same holds for
// GetParent and SetFocus.
CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect)
        ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                     repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    // A null insertAfter passes a null handle, which is HWND_TOP.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}
BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::RedrawWindow(LPCRECT update, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, update, region, flags);
}
void CWnd::SetWindowText(LPCWSTR text) {
    ::SetWindowTextW(m_hWnd, text);
}
void CWnd::GetWindowText(CString& text) const {
    // Holds 1023 characters and the terminator; longer text is cut. The zeroed buffer gives empty
    // text if nothing is written.
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(m_hWnd, buffer, 1024);
    text = buffer;
}
CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

// ---- CDialog ----------------------------------------------------------------------------------------------

// The dialog procedure of CDialog windows: WM_INITDIALOG attaches the object and runs its
// OnInitDialog; every later message already reaches WindowProc through the attachment.
INT_PTR krsWinDialogThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return FALSE;
    // The creation parameter that CDialog::Create passed, that is, the dialog object itself.
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // An object already attached to another window is left alone.
    if (!dialog || (dialog->m_hWnd && dialog->m_hWnd != window))
        return FALSE;
    if (!dialog->m_hWnd)
        dialog->Attach(window);
    return dialog->WindowProc(WM_INITDIALOG, wParam, lParam);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    // Stored before the window is made, because OnInitDialog runs inside CreateDialogParamW and
    // may need them. The attachment also happens there, in krsWinDialogThunk, so no Attach
    // follows.
    templateId_ = templateId;
    parent_ = parent;
    HWND window = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId),
                                     parent ? parent->m_hWnd : nullptr, krsWinDialogThunk,
                                     reinterpret_cast<LPARAM>(this));
    return window ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
    result_ = result;
    ::EndDialog(m_hWnd, result);
}

// IDOK and IDCANCEL commands end in OnOK and OnCancel and go no further; other commands and
// messages go on to the dialog's original procedure.
LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        OnOK();
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return 0;
    }
    return DefWindowProc(message, wParam, lParam);
}

// ---- CMenu ------------------------------------------------------------------------------------------------

namespace {
struct MenuMap {
    std::mutex lock;
    std::map<HMENU, std::unique_ptr<CMenu>> temporary;
};
MenuMap& menuMap() {
    static auto* m = new MenuMap;
    return *m;
}
} // namespace

// The object owns its menu; call Detach first to keep the menu alive.
CMenu::~CMenu() {
    DestroyMenu();
}

// Answers one shared object per handle, owned by the map. Each call also drops the entries of
// menus that no longer exist.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu || !IsMenu(menu))
        return nullptr;
    MenuMap& m = menuMap();
    std::lock_guard guard(m.lock);
    for (auto it = m.temporary.begin(); it != m.temporary.end();) // forget menus destroyed meanwhile
        if (!IsMenu(it->first)) {
            // Cleared before the erase, since erasing runs the CMenu destructor: with a handle
            // still set, DestroyMenu would take the lock already held here and deadlock.
            it->second->m_hMenu = nullptr;
            it = m.temporary.erase(it);
        } else {
            ++it;
        }
    auto& object = m.temporary[menu];
    if (!object) {
        object = std::make_unique<CMenu>();
        object->m_hMenu = menu;
    }
    return object.get();
}

// Fails when the object already holds a menu, so a held handle is never overwritten;
// CreatePopupMenu and Attach keep the same rule.
BOOL CMenu::CreateMenu() {
    return !m_hMenu && (m_hMenu = ::CreateMenu()) != nullptr;
}
BOOL CMenu::CreatePopupMenu() {
    return !m_hMenu && (m_hMenu = ::CreatePopupMenu()) != nullptr;
}
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    HMENU menu = m_hMenu;
    // Cleared first, so a second call answers FALSE instead of destroying the handle twice.
    m_hMenu = nullptr;
    {
        std::lock_guard guard(menuMap().lock);
        auto it = menuMap().temporary.find(menu);
        // A temporary object for the same handle loses it too, so it does not go on using a
        // destroyed menu.
        if (it != menuMap().temporary.end() && it->second.get() != this)
            it->second->m_hMenu = nullptr;
    }
    return ::DestroyMenu(menu);
}
BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu || !IsMenu(menu))
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}
HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    return ::AppendMenuW(m_hMenu, flags, idOrPopup, text);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    return ::InsertMenuW(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::InsertMenuItem(UINT item, MENUITEMINFOW* info, BOOL byPosition) {
    // The last two arguments change places: the Windows call takes byPosition before the item
    // info.
    return ::InsertMenuItemW(m_hMenu, item, byPosition, info);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    return ::RemoveMenu(m_hMenu, position, flags);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    return ::DeleteMenu(m_hMenu, position, flags);
}
UINT CMenu::GetMenuItemCount() const {
    // The result is unsigned, so an error answer of -1 reaches the caller as 4294967295.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int position) const {
    return ::GetMenuItemID(m_hMenu, position);
}
int CMenu::GetMenuString(UINT item, LPWSTR text, int maxCount, UINT flags) const {
    return ::GetMenuStringW(m_hMenu, item, text, maxCount, flags);
}
// Text beyond 1023 characters is cut; the count returned is that of the Windows call.
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    wchar_t buffer[1024] = {};
    const int n = ::GetMenuStringW(m_hMenu, item, buffer, 1024, flags);
    text = buffer;
    return n;
}
CMenu* CMenu::GetSubMenu(int position) const {
    // The popup's object belongs to the menu map, not to the caller; a position without a popup
    // gives null.
    return FromHandle(::GetSubMenu(m_hMenu, position));
}
