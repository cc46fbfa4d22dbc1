// The in-process window registry. A window is a class name, a title, a procedure and the creator's
// data; SendMessage calls the procedure on the calling thread. Handles count up and are never
// reused, so a handle kept after DestroyWindow never names a later window.
#include "krs_win.h"
#include "windows.h"

#include <map>
#include <mutex>

namespace {

struct Window {
    std::wstring className;
    std::wstring title;
    WNDPROC procedure = nullptr;
    void* userData = nullptr;
    bool destroying = false; // DestroyWindow has begun; the window answers until it ends
};

struct Registry {
    std::mutex lock;
    std::map<uintptr_t, Window> windows;
    uintptr_t nextHandle = 0x10010; // above the range of integer resources, steps of 4 like Windows
};

// Never destroyed: code that runs during exit (late trace records) may still look windows up.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

HWND asWindow(uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}
uintptr_t idOf(HWND window) {
    return reinterpret_cast<uintptr_t>(window);
}

// The procedure of a live window, or null (with the last error set) when the handle names none.
WNDPROC procedureOf(HWND window) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.windows.find(idOf(window));
    if (it == r.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return it->second.procedure;
}

} // namespace

HWND KrsWinCreateWindow(const std::wstring& className, const std::wstring& title, WNDPROC procedure,
                        void* userData) {
    if (className.empty() || !procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    uintptr_t id = r.nextHandle;
    r.nextHandle += 4;
    r.windows[id] = Window{className, title, procedure, userData, false};
    return asWindow(id);
}

void* KrsWinGetUserData(HWND window) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.windows.find(idOf(window));
    return it == r.windows.end() ? nullptr : it->second.userData;
}

// A null class or title matches any; the class compares case-insensitively, the title exactly.
// The newest matching window answers, as the topmost one would on Windows.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    if (className && IS_INTRESOURCE(className))
        return nullptr; // class atoms are not kept
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (auto it = r.windows.rbegin(); it != r.windows.rend(); ++it) {
        const Window& w = it->second;
        if (className && KrsWinCompareNoCase(className, w.className.c_str()) != 0)
            continue;
        if (windowName && w.title != windowName)
            continue;
        return asWindow(it->first);
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    if (className && IS_INTRESOURCE(className))
        return nullptr;
    std::wstring wideClass = className ? KrsWinFromUtf8(className) : std::wstring();
    std::wstring wideTitle = windowName ? KrsWinFromUtf8(windowName) : std::wstring();
    return FindWindowW(className ? wideClass.c_str() : nullptr, windowName ? wideTitle.c_str() : nullptr);
}

BOOL IsWindow(HWND window) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.windows.count(idOf(window)) ? TRUE : FALSE;
}

// The procedure runs without the registry lock held: it may create, find or destroy windows.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = procedureOf(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT, WPARAM, LPARAM) {
    if (!procedureOf(window))
        return FALSE;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// The procedure receives WM_DESTROY while the window still exists; then the handle is gone for good.
BOOL DestroyWindow(HWND window) {
    Registry& r = registry();
    WNDPROC procedure = nullptr;
    {
        std::lock_guard guard(r.lock);
        auto it = r.windows.find(idOf(window));
        if (it == r.windows.end() || it->second.destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        it->second.destroying = true;
        procedure = it->second.procedure;
    }
    procedure(window, WM_DESTROY, 0, 0);
    std::lock_guard guard(r.lock);
    r.windows.erase(idOf(window));
    return TRUE;
}
