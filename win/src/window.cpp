// The in-process window registry. A window is a class name, a title, a procedure and the creator's
// data, with a parent, a position, an enabled and a visible state; SendMessage calls the procedure
// on the calling thread. Handles count up and are never reused, so a handle kept after
// DestroyWindow never names a later window.
#include "window_registry.h"
#include "wincontrols.h"
#include "winthreadinfo.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace krswin {

// Keeps windows in one mutex-guarded map and implements the Win32 calls that create, find,
// message, move and destroy them. CreateWindowExW copies a procedure out of a separately locked
// class table, addWindow assigns the handle and links the parent, and WM_CREATE then lets the
// procedure refuse. EnableWindow, ShowWindow, SetFocus and place change fields under the lock,
// release it, tell the observer and then send the resulting message. The mutex is not recursive,
// so find and screenRect rely on the caller holding it, while readWindow and procedureOf take it
// themselves. DestroyWindow unwinds a window through destroyTree, which removes the children
// before the window's own entry.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// The pointer leads into the map, so it is good only while the lock stays held; another thread may
// erase the entry afterwards. A null handle becomes key 0, below the first handle, and so finds
// nothing.
Window* find(HWND window) {
    auto it = registry().windows.find(idOf(window));
    return it == registry().windows.end() ? nullptr : &it->second;
}

namespace {

KrsWinWindowCallObserver& observer() {
    static auto* o = new KrsWinWindowCallObserver;
    return *o;
}

struct WindowClass {
    std::wstring name;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
};

// Has its own mutex, so a class lookup does not touch the registry's lock. Names are unique
// without regard to case, because RegisterClassW compares them that way before adding one.
struct Classes {
    std::mutex lock;
    std::vector<WindowClass> classes{
        {L"STATIC", controlProcedure, nullptr}, {L"BUTTON", controlProcedure, nullptr},
        {L"EDIT", controlProcedure, nullptr},   {L"COMBOBOX", comboBoxProcedure, nullptr},
        {L"#32770", dialogProcedure, nullptr},
    };
    ATOM nextAtom = 0xC000;
};

Classes& classes() {
    static auto* c = new Classes;
    return *c;
}

// Copies the entry out instead of returning a pointer, since a later registration can reallocate
// the vector and an unregistration can shift it once the lock is released.
bool findClass(const std::wstring& name, WindowClass& found) {
    Classes& c = classes();
    std::lock_guard guard(c.lock);
    for (const WindowClass& wc : c.classes)
        if (KrsWinCompareNoCase(wc.name.c_str(), name.c_str()) == 0) {
            found = wc;
            return true;
        }
    return false;
}

// The procedure of a live window, or null (with the last error set) when the handle names none.
WNDPROC procedureOf(HWND window) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Window* w = find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w->procedure;
}

// Reads a window's fields under the lock; false for a handle that names no window.
template <class Read> bool readWindow(HWND window, Read read) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Window* w = find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    read(*w);
    return true;
}

constexpr UINT kNcDestroy = 0x0082;

// Sends WM_DESTROY to the parent first, recurses into the children, sends kNcDestroy, and only
// then erases the entry, so the procedure can still query its window during both messages. The
// lock is taken in short blocks because each procedure call must run without it.
void destroyTree(HWND window) {
    WNDPROC procedure = nullptr;
    std::vector<HWND> children;
    {
        std::lock_guard guard(registry().lock);
        Window* w = find(window);
        // A child may already be gone by its turn, for instance when a sibling's procedure
        // destroyed it; it is then skipped without any message.
        if (!w)
            return;
        procedure = w->procedure;
        children = w->children;
    }
    procedure(window, WM_DESTROY, 0, 0);
    {
        std::lock_guard guard(registry().lock);
        if (Window* w = find(window))
            children = w->children; // the procedure may have made or destroyed some
    }
    // The loop walks a copy, because each recursive call erases its child from this window's own
    // children vector, which would invalidate an iterator over it.
    for (HWND child : children)
        destroyTree(child);
    procedure(window, kNcDestroy, 0, 0);
    HMENU menu = nullptr;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        // The entry is looked up again, since the procedures called in between may have removed it
        // and the earlier pointer was given up with the lock.
        Window* w = find(window);
        if (!w)
            return;
        // Only a window without WS_CHILD owns a menu. The handle is saved here because the entry
        // is erased below, and the menu is destroyed after the lock is released.
        menu = (w->style & WS_CHILD) ? nullptr : w->menu;
        if (Window* parent = find(w->parent))
            parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), window),
                                   parent->children.end());
        // Clearing the focus keeps GetFocus from returning a handle whose entry no longer exists.
        if (r.focus == window)
            r.focus = nullptr;
        r.windows.erase(idOf(window));
    }
    if (menu)
        destroyMenuOfWindow(menu);
}

// Needs the registry's lock. Adds the left and top of each ancestor to both edges, so the size is
// unchanged: a child at {10, 20, 60, 40} in a parent whose corner is (100, 200) gives {110, 220,
// 160, 240}. An unknown handle gives an empty rectangle, so callers check the handle first.
RECT screenRect(HWND window) {
    RECT rect{};
    Window* w = find(window);
    if (!w)
        return rect;
    rect = w->rect;
    for (Window* p = find(w->parent); p; p = find(p->parent)) {
        rect.left += p->rect.left;
        rect.right += p->rect.left;
        rect.top += p->rect.top;
        rect.bottom += p->rect.top;
    }
    return rect;
}

} // namespace

void observe(const KrsWinWindowCall& call) {
    // Calls a copy, so an observer that installs another one while it runs does not replace the
    // object being executed.
    KrsWinWindowCallObserver o = observer();
    if (o)
        o(call);
}

// Checks the parent and links the child under one lock, so the parent cannot vanish in between. A
// failed call uses up no handle. The first window gets 0x10010 and the next 0x10014; rising keys
// also keep the map in creation order, which FindWindowW relies on.
HWND addWindow(Window window) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (window.parent && !find(window.parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    uintptr_t id = r.nextHandle;
    r.nextHandle += 4;
    HWND parent = window.parent;
    r.windows[id] = std::move(window);
    if (Window* p = find(parent))
        p->children.push_back(asWindow(id));
    return asWindow(id);
}

} // namespace krswin

using namespace krswin;

void KrsWinSetWindowCallObserver(KrsWinWindowCallObserver o) {
    observer() = std::move(o);
}

// Makes a top-level window directly from a procedure. The class name is just a label here: it is
// not looked up in the class table, and no WM_CREATE is sent.
HWND KrsWinCreateWindow(const std::wstring& className, const std::wstring& title, WNDPROC procedure,
                        void* userData) {
    if (className.empty() || !procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window w;
    w.className = className;
    w.title = title;
    w.procedure = procedure;
    w.userData = userData;
    return addWindow(std::move(w));
}

void* KrsWinGetUserData(HWND window) {
    void* data = nullptr;
    readWindow(window, [&](Window& w) { data = w.userData; });
    return data;
}

// Falls back to the class name for an untitled window, so a live window still gets a readable
// name.
std::wstring KrsWinWindowName(HWND window) {
    std::wstring name;
    if (!readWindow(window, [&](Window& w) { name = w.title.empty() ? w.className : w.title; }))
        return L"(no window)";
    return name;
}

std::wstring KrsWinClassName(HWND window) {
    std::wstring name;
    readWindow(window, [&](Window& w) { name = w.className; });
    return name;
}

int KrsWinRedrawCount(HWND window) {
    int count = 0;
    readWindow(window, [&](Window& w) { count = w.redraws; });
    return count;
}

// ---- classes and creation ----------------------------------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !*windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Classes& c = classes();
    std::lock_guard guard(c.lock);
    // The predefined classes are in the same list, so registering "button" fails with the
    // already-exists error just as a repeated name does.
    for (const WindowClass& wc : c.classes)
        if (KrsWinCompareNoCase(wc.name.c_str(), windowClass->lpszClassName) == 0) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    c.classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hInstance});
    // Atoms count up from 0xC000 for each successful registration. The atom is not stored with the
    // class, so later calls must use the name.
    return c.nextAtom++;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className))
        return FALSE;
    Classes& c = classes();
    std::lock_guard guard(c.lock);
    for (auto it = c.classes.begin() + 4; it != c.classes.end(); ++it) // the predefined ones stay
        if (KrsWinCompareNoCase(it->name.c_str(), className) == 0) {
            c.classes.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    // A copy of the class: the window takes its procedure from it, so unregistering the class
    // later leaves existing windows working.
    WindowClass wc;
    if (!className || IS_INTRESOURCE(className) || !findClass(className, wc)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window w;
    w.className = wc.name;
    w.title = windowName ? windowName : L"";
    w.procedure = wc.procedure;
    w.instance = instance;
    w.parent = parent;
    w.style = style;
    w.enabled = !(style & WS_DISABLED);
    w.thread = GetCurrentThreadId();
    // A default x discards y as well: CW_USEDEFAULT with y = 50 places the window at (0, 0). The
    // width and height below are paired in the same way.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    // Negative sizes are clamped to zero, so right and bottom never lie before left and top: x =
    // 10 with width -5 gives right = 10.
    w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // One parameter has two meanings, chosen by the style: for a child the handle's value is the
    // control id, so a handle made from 100 gives id 100; otherwise it is the window's menu.
    if (style & WS_CHILD)
        w.id = static_cast<int>(reinterpret_cast<uintptr_t>(menuOrId));
    else
        w.menu = menuOrId;
    HWND window = addWindow(std::move(w));
    if (!window)
        return nullptr;
    // The window is already registered here, so the procedure can use its handle during WM_CREATE.
    // An answer of -1 refuses creation, and DestroyWindow then takes the entry out again, sending
    // WM_DESTROY on the way.
    if (SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    // Visibility is set only after WM_CREATE, so the window still counts as hidden while its
    // procedure sets it up. No WM_SHOWWINDOW is sent for it.
    if (style & WS_VISIBLE)
        readWindow(window, [](Window& created) { created.visible = true; });
    return window;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETFONT:
        // Only the handle is remembered; destroyTree does not delete the font, so it remains the
        // caller's.
        readWindow(window, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
        return 0;
    case WM_GETFONT: {
        HFONT font = nullptr;
        readWindow(window, [&](Window& w) { font = w.font; });
        return reinterpret_cast<LRESULT>(font);
    }
    case WM_DRAWITEM: { // reflected to the control, which draws its own items
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The parent's default handling passes the message on with both parameters unchanged, and
        // the control's answer becomes the result. Without an item or a control handle the answer
        // is 0.
        return item && item->hwndItem ? SendMessageW(item->hwndItem, OCM_DRAWITEM, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

LONG GetWindowLongW(HWND window, int index) {
    LONG value = 0;
    readWindow(window, [&](Window& w) {
        if (index == GWL_STYLE)
            value = static_cast<LONG>(w.style);
        else if (index == GWL_ID)
            value = w.id;
    });
    return value;
}

// Returns the old value, which is 0 for an unknown handle or an index other than GWL_STYLE and
// GWL_ID. Only the style word is replaced: the enabled and visible states are separate fields and
// do not follow it.
LONG SetWindowLongW(HWND window, int index, LONG value) {
    LONG previous = 0;
    readWindow(window, [&](Window& w) {
        if (index == GWL_STYLE)
            previous = static_cast<LONG>(std::exchange(w.style, static_cast<DWORD>(value)));
        else if (index == GWL_ID)
            previous = std::exchange(w.id, static_cast<int>(value));
    });
    return previous;
}

// Keeps the check state itself and leaves other messages to DefWindowProcW. The state is a bool,
// so any nonzero wParam reads back as 1.
LRESULT krswin::controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr UINT kGetCheck = 0x00F0, kSetCheck = 0x00F1;
    if (message == kGetCheck) {
        bool checked = false;
        readWindow(window, [&](Window& w) { checked = w.checked; });
        return checked ? 1 : 0;
    }
    if (message == kSetCheck) {
        readWindow(window, [&](Window& w) { w.checked = wParam != 0; });
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- finding and the tree ----------------------------------------------------------------------------

// A null class or title matches any; the class compares case-insensitively, the title exactly.
// The newest matching window answers, as the topmost one would on Windows.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    if (className && IS_INTRESOURCE(className))
        return nullptr; // class atoms are not kept
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Handles rise with creation, so walking the map backwards meets the newest window first.
    for (auto it = r.windows.rbegin(); it != r.windows.rend(); ++it) {
        const Window& w = it->second;
        if (w.style & WS_CHILD)
            continue; // top-level windows only
        if (className && KrsWinCompareNoCase(className, w.className.c_str()) != 0)
            continue;
        if (windowName && w.title != windowName)
            continue;
        return asWindow(it->first);
    }
    return nullptr;
}

// Null and empty stay distinct through the conversion: a null title matches any window, while an
// empty one matches only untitled windows. The wide strings are locals that outlive the call using
// their pointers.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    if (className && IS_INTRESOURCE(className))
        return nullptr;
    std::wstring wideClass = className ? KrsWinFromUtf8(className) : std::wstring();
    std::wstring wideTitle = windowName ? KrsWinFromUtf8(windowName) : std::wstring();
    return FindWindowW(className ? wideClass.c_str() : nullptr, windowName ? wideTitle.c_str() : nullptr);
}

BOOL IsWindow(HWND window) {
    std::lock_guard guard(registry().lock);
    return find(window) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    HWND parent = nullptr;
    // A window without WS_CHILD reports no parent, even if one was given when it was created.
    readWindow(window, [&](Window& w) { parent = (w.style & WS_CHILD) ? w.parent : nullptr; });
    return parent;
}

HWND GetWindow(HWND window, UINT command) {
    std::lock_guard guard(registry().lock);
    Window* w = find(window);
    if (!w)
        return nullptr;
    if (command == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_HWNDNEXT) {
        Window* parent = find(w->parent);
        if (!parent)
            return nullptr;
        // Siblings follow creation order, and the last one has no next. Finding the position is a
        // linear search through the parent's children.
        auto it = std::find(parent->children.begin(), parent->children.end(), window);
        return it != parent->children.end() && it + 1 != parent->children.end() ? *(it + 1) : nullptr;
    }
    return nullptr;
}

// Looks at direct children only. If several share an id, the one created first is returned.
HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard guard(registry().lock);
    Window* w = find(dialog);
    if (!w)
        return nullptr;
    for (HWND child : w->children)
        if (Window* c = find(child); c && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    int id = 0;
    readWindow(window, [&](Window& w) { id = w.id; });
    return id;
}

// Climbs from the window towards the root, so deeper descendants count too, but a window is not
// its own child. The climb ends at the first window without WS_CHILD.
BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard guard(registry().lock);
    for (Window* w = find(window); w && (w->style & WS_CHILD); w = find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
    std::wstring title;
    // The lookup comes first, so a bad handle sets the last error even when the buffer is also
    // unusable.
    if (!readWindow(window, [&](Window& w) { title = w.title; }) || !text || maxCount <= 0)
        return 0;
    // One place is kept for the terminator: the title "Hello" with maxCount 4 copies "Hel" and
    // returns 3.
    const int n = std::min(static_cast<int>(title.size()), maxCount - 1);
    std::copy_n(title.begin(), n, text);
    text[n] = 0;
    return n;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    // The title is stored before WM_SETTEXT is sent, so a procedure that reads it back sees the
    // new text. Null text stores an empty title, while the message still carries the null pointer.
    if (!readWindow(window, [&](Window& w) { w.title = text ? text : L""; }))
        return FALSE;
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

// ---- messages sent ---------------------------------------------------------------------------------

// The procedure runs without the registry lock held: it may create, find or destroy windows.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure is copied out under the lock and called after its release. A handle that names
    // no window gives 0, which cannot be told from a procedure's own 0 except through the last
    // error.
    WNDPROC procedure = procedureOf(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

// The procedure receives WM_DESTROY while the window still exists, then its children are destroyed;
// then the handle is gone for good.
BOOL DestroyWindow(HWND window) {
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        Window* w = find(window);
        // The flag makes a second call fail while the first is still running, so a procedure that
        // calls DestroyWindow on its own window from WM_DESTROY does not start the teardown again.
        if (!w || w->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->destroying = true;
    }
    observe({"DestroyWindow", window});
    destroyTree(window);
    return TRUE;
}

// ---- states ---------------------------------------------------------------------------------------------

BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled = false, changed = false;
    if (!readWindow(window, [&](Window& w) {
            wasDisabled = !w.enabled;
            changed = w.enabled != (enable != FALSE);
            w.enabled = enable != FALSE;
        }))
        return FALSE;
    KrsWinWindowCall call{"EnableWindow", window};
    call.value = enable ? 1 : 0;
    observe(call);
    if (changed)
        SendMessageW(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    DWORD thread = 0;
    readWindow(window, [&](Window& w) { thread = w.thread; });
    // An unknown handle leaves the thread at 0, and the process id is then 0 as well.
    if (processId)
        *processId = thread ? static_cast<DWORD>(getpid()) : 0;
    return thread;
}

BOOL IsWindowEnabled(HWND window) {
    bool enabled = false;
    readWindow(window, [&](Window& w) { enabled = w.enabled; });
    return enabled ? TRUE : FALSE;
}

// Null clears the focus. The new focus is recorded before any message goes out, so GetFocus inside
// WM_KILLFOCUS already returns the new window. Setting the focus where it already is sends no
// messages.
HWND SetFocus(HWND window) {
    Registry& r = registry();
    HWND previous = nullptr;
    {
        std::lock_guard guard(r.lock);
        if (window && !find(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        previous = r.focus;
        r.focus = window;
    }
    observe({"SetFocus", window});
    if (previous != window) {
        // The observer has run since the lock was released and may have destroyed the previous
        // window, so it is checked again.
        if (previous && IsWindow(previous))
            SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        if (window)
            SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    std::lock_guard guard(registry().lock);
    return registry().focus;
}

// Returns the earlier visibility. Every command other than SW_HIDE makes the window visible, the
// minimizing ones included, and hiding leaves the minimized state as it was. WM_SHOWWINDOW goes
// out only when visibility really changes.
BOOL ShowWindow(HWND window, int command) {
    bool wasVisible = false, visible = false;
    if (!readWindow(window, [&](Window& w) {
            wasVisible = w.visible;
            w.visible = command != SW_HIDE;
            if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
                w.minimized = true;
            else if (command != SW_HIDE)
                w.minimized = false;
            visible = w.visible;
        }))
        return FALSE;
    KrsWinWindowCall call{"ShowWindow", window};
    call.value = command;
    observe(call);
    if (wasVisible != visible)
        SendMessageW(window, WM_SHOWWINDOW, visible ? 1 : 0, 0);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    // Visible when it and all its parents are.
    std::lock_guard guard(registry().lock);
    Window* w = find(window);
    // Only child windows pass the question on to their parent; a top-level window ends the walk.
    for (; w; w = (w->style & WS_CHILD) ? find(w->parent) : nullptr)
        if (!w->visible)
            return FALSE;
    // The loop also falls through when the handle names no window at all, so it is looked up once
    // more to answer FALSE in that case.
    return find(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    bool minimized = false;
    readWindow(window, [&](Window& w) { minimized = w.minimized; });
    return minimized ? TRUE : FALSE;
}

// ---- positions ------------------------------------------------------------------------------------------

namespace {
// Shared by SetWindowPos and MoveWindow. Moving {10, 10, 110, 60} to (20, 30) with SWP_NOSIZE
// gives {20, 30, 120, 80}: WM_MOVE is sent, but no WM_SIZE, since the size is still 100 by 50.
BOOL place(const char* callName, HWND window, int x, int y, int width, int height, UINT flags) {
    RECT before{}, after{};
    if (!readWindow(window, [&](Window& w) {
            before = w.rect;
            after = w.rect;
            if (!(flags & SWP_NOMOVE)) {
                after.left = x;
                after.top = y;
            }
            const LONG newWidth = (flags & SWP_NOSIZE) ? before.right - before.left : std::max(width, 0);
            const LONG newHeight = (flags & SWP_NOSIZE) ? before.bottom - before.top : std::max(height, 0);
            after.right = after.left + newWidth;
            after.bottom = after.top + newHeight;
            w.rect = after;
            if (flags & SWP_SHOWWINDOW)
                w.visible = true;
            // Tested after SWP_SHOWWINDOW, so hiding wins when both flags are given.
            if (flags & SWP_HIDEWINDOW)
                w.visible = false;
        }))
        return FALSE;
    KrsWinWindowCall call{callName, window};
    call.value = static_cast<int>(flags);
    observe(call);
    if (before.left != after.left || before.top != after.top)
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
    const LONG width0 = before.right - before.left, height0 = before.bottom - before.top;
    const LONG width1 = after.right - after.left, height1 = after.bottom - after.top;
    // SWP_FRAMECHANGED forces a WM_SIZE even when the size is unchanged.
    if (width0 != width1 || height0 != height1 || (flags & SWP_FRAMECHANGED))
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width1, height1));
    return TRUE;
}
} // namespace

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    return place("SetWindowPos", window, x, y, width, height, flags);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return place("MoveWindow", window, x, y, width, height, SWP_NOZORDER);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    if (!rect)
        return FALSE;
    std::lock_guard guard(registry().lock);
    // The handle is checked here because screenRect would answer an empty rectangle for an unknown
    // one, which looks like a real result.
    if (!find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = screenRect(window);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    // Windows have no frame here, so the client area is the full size moved to the origin: {10,
    // 20, 110, 70} becomes {0, 0, 100, 50}.
    return rect && readWindow(window, [&](Window& w) {
               *rect = RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
           });
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
    if (!point)
        return FALSE;
    std::lock_guard guard(registry().lock);
    if (!find(window))
        return FALSE;
    // The window's corner is also its client origin, so a point (5, 6) in a window at (100, 200)
    // becomes (105, 206). ScreenToClient subtracts the same corner.
    const RECT r = screenRect(window);
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    if (!point)
        return FALSE;
    std::lock_guard guard(registry().lock);
    if (!find(window))
        return FALSE;
    const RECT r = screenRect(window);
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

// ---- painting -------------------------------------------------------------------------------------------

BOOL RedrawWindow(HWND window, const RECT*, HRGN, UINT flags) {
    // Every successful call counts, whatever its flags; KrsWinRedrawCount reads this number.
    if (!readWindow(window, [](Window& w) { ++w.redraws; }))
        return FALSE;
    KrsWinWindowCall call{"RedrawWindow", window};
    call.value = static_cast<int>(flags);
    observe(call);
    // Messages go out only for an immediate update, with the erase before the paint so that it
    // cannot wipe what was just drawn. RDW_ERASE alone sends nothing.
    if (flags & RDW_UPDATENOW) {
        if (flags & RDW_ERASE)
            SendMessageW(window, WM_ERASEBKGND, 0, 0);
        SendMessageW(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    return IsWindow(window);
}

BOOL UpdateWindow(HWND window) {
    // Goes through RedrawWindow, so it adds to the redraw count, reaches the observer under that
    // name and sends WM_PAINT without an erase.
    return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
}
