// Thread hooks (WH_MOUSE, WH_KEYBOARD, WH_MSGFILTER), the keyboard state and the cursor position.
// Mouse and key messages reach the hooks when a message loop takes them from their queue.
#include "window_registry.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace {

// Keeps the installed hooks, the keys held down and the cursor position in one process-wide record
// under one lock. inputHooksKeep first updates the cursor or the key table from a message, then
// calls the newest hook of the matching kind and answers true if that returned nonzero. Older
// hooks run only if a procedure passes its own handle to CallNextHookEx. Chain lookups return
// copies and the lock is released before a procedure is called, so a procedure can install or
// remove hooks itself.
struct Hook {
    int kind;
    HOOKPROC procedure;
    HHOOK handle;
};

struct Hooks {
    std::recursive_mutex lock;
    std::vector<Hook> chain; // installed order; called last first
    uintptr_t nextHandle = 0x7000;
    std::array<bool, 256> keysDown{};
    POINT cursor{0, 0};
};

Hooks& hooks() {
    static Hooks& h = *new Hooks; // lives as long as the process
    return h;
}

// The hooks of a kind, last installed first, from after `after` (null: from the start).
std::vector<Hook> chainOf(int kind, HHOOK after) {
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    std::vector<Hook> found;
    // With A, B and C installed in that order, starting after C gives B, A. The starting hook
    // itself is left out, and a handle not in the chain gives an empty list.
    bool passed = after == nullptr;
    for (auto it = h.chain.rbegin(); it != h.chain.rend(); ++it) {
        if (it->kind != kind)
            continue;
        if (passed)
            found.push_back(*it);
        else if (it->handle == after)
            passed = true;
    }
    return found;
}

// Calls just the newest hook; going further down is up to that procedure. Without a hook the
// answer is 0, which callers read as "not handled".
LRESULT callChain(int kind, int code, WPARAM wParam, LPARAM lParam) {
    const std::vector<Hook> chain = chainOf(kind, nullptr);
    return chain.empty() ? 0 : chain.front().procedure(code, wParam, lParam);
}

bool isMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= 0x020E;
}
bool isKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= 0x0109;
}

} // namespace

namespace krswin {

bool inputHooksKeep(const MSG& message) {
    if (isMouseMessage(message.message)) {
        // The casts to int16_t keep the sign: a low word of 0xFFFB is -5, a point left of the
        // client area, and not 65531.
        POINT at{static_cast<LONG>(static_cast<int16_t>(LOWORD(message.lParam))),
                 static_cast<LONG>(static_cast<int16_t>(HIWORD(message.lParam)))};
        // Converted before it is stored, so GetCursorPos and the hook both see screen coordinates.
        ClientToScreen(message.hwnd, &at);
        {
            std::lock_guard guard(hooks().lock);
            hooks().cursor = at;
        }
        // The structure lives on this stack frame, so a hook may use the pointer only during the
        // call.
        MOUSEHOOKSTRUCT data{at, message.hwnd, static_cast<UINT>(HTCLIENT), 0};
        return callChain(WH_MOUSE, HC_ACTION, message.message, reinterpret_cast<LPARAM>(&data)) != 0;
    }
    if (isKeyMessage(message.message)) {
        const bool down = message.message == WM_KEYDOWN || message.message == 0x0104;
        // The mask keeps the index within the 256 entries of keysDown.
        const size_t key = message.wParam & 0xFF;
        bool wasDown;
        {
            // The old state is read and the new one written under one lock, before the hook runs,
            // so a hook that calls GetKeyState sees the new state.
            std::lock_guard guard(hooks().lock);
            wasDown = hooks().keysDown[key];
            hooks().keysDown[key] = down;
        }
        // Repeat count 1; bit 30 the previous state, bit 31 set for a release.
        const LPARAM flags = 1 | (wasDown ? (1L << 30) : 0) | (down ? 0 : static_cast<LPARAM>(0x80000000u));
        // The hook gets the flags as lParam: 1 for a first press, 0x40000001 for a repeat while
        // held, and 0xC0000001 in the low 32 bits for the release of a held key.
        return callChain(WH_KEYBOARD, HC_ACTION, message.wParam, flags) != 0;
    }
    return false;
}

} // namespace krswin

extern "C" {

// The module and thread arguments are ignored: a hook applies to the whole process.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC procedure, HINSTANCE, DWORD) {
    if (idHook != WH_MOUSE && idHook != WH_KEYBOARD && idHook != WH_MSGFILTER) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!procedure) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    // The counter moves before use, so the first handle is 0x7004, and a removed hook's handle is
    // not given out again.
    auto* handle = reinterpret_cast<HHOOK>(h.nextHandle += 4);
    h.chain.push_back(Hook{idHook, procedure, handle});
    return handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    int kind = 0;
    {
        Hooks& h = hooks();
        std::lock_guard guard(h.lock);
        auto it =
            std::find_if(h.chain.begin(), h.chain.end(), [&](const Hook& k) { return k.handle == hook; });
        // A hook that has already been removed ends the chain here with 0, even if older hooks
        // remain.
        if (it == h.chain.end())
            return 0;
        kind = it->kind;
    }
    // The lock is free between the two lookups. If the hook is removed in that gap, chainOf does
    // not find it and the result is again 0.
    const std::vector<Hook> rest = chainOf(kind, hook);
    return rest.empty() ? 0 : rest.front().procedure(code, wParam, lParam);
}

// A call that has already copied the chain may still run the procedure once after this returns.
BOOL UnhookWindowsHookEx(HHOOK hook) {
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    auto it = std::find_if(h.chain.begin(), h.chain.end(), [&](const Hook& k) { return k.handle == hook; });
    if (it == h.chain.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    h.chain.erase(it);
    return TRUE;
}

BOOL CallMsgFilterW(LPMSG message, int code) {
    if (!message)
        return FALSE;
    return callChain(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(message)) != 0 ? TRUE : FALSE;
}

SHORT GetKeyState(int virtualKey) {
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    // The value sets the sign bit of the SHORT, so a held key tests as negative. No other bit is
    // ever set.
    return h.keysDown[static_cast<size_t>(virtualKey) & 0xFF] ? static_cast<SHORT>(0x8000) : 0;
}

// Answers from the same table, so it follows the key messages already taken from the queue.
SHORT GetAsyncKeyState(int virtualKey) {
    return GetKeyState(virtualKey);
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point)
        return FALSE;
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    *point = h.cursor;
    return TRUE;
}

// Only changes the recorded position: no message is made and no hook is called. The next mouse
// message overwrites it.
BOOL SetCursorPos(int x, int y) {
    Hooks& h = hooks();
    std::lock_guard guard(h.lock);
    h.cursor = POINT{x, y};
    return TRUE;
}

} // extern "C"
