// Message queues: one per window. A posted message waits in its window's queue until a message
// loop takes it; the loop takes the oldest message first (by the order of posting).
#include "window_registry.h"

#include <cstdio>

using namespace krswin;

namespace {

bool inFilter(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

} // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        Window* w = find(window);
        if (!w || w->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        MSG m{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
        w->queue.push_back(QueuedMessage{m, r.nextSequence++});
    }
    observe({"PostMessage", window, message, wParam, lParam});
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(window, message, wParam, lParam);
}

namespace {

BOOL takeMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Window* holder = nullptr;
    std::deque<QueuedMessage>::iterator best;
    for (auto& [id, w] : r.windows) {
        if (window && asWindow(id) != window)
            continue;
        for (auto it = w.queue.begin(); it != w.queue.end(); ++it)
            if (inFilter(it->message.message, filterMin, filterMax)) {
                if (!holder || it->sequence < best->sequence) {
                    holder = &w;
                    best = it;
                }
                break; // a window's queue is in posting order
            }
    }
    if (!holder)
        return FALSE;
    *message = best->message;
    if (removeFlags & PM_REMOVE)
        holder->queue.erase(best);
    return TRUE;
}

} // namespace

// A message taken from its queue passes the input hooks first (without the lock held, since hooks
// call the surface); one a hook keeps is not handed out, and the next one is looked at.
BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!message)
        return FALSE;
    for (;;) {
        if (!takeMessage(message, window, filterMin, filterMax, removeFlags))
            return FALSE;
        if (!(removeFlags & PM_REMOVE) || !krswin::inputHooksKeep(*message))
            return TRUE;
    }
}

LRESULT DispatchMessageW(const MSG* message) {
    if (!message || !IsWindow(message->hwnd))
        return 0;
    observe({"DispatchMessage", message->hwnd, message->message, message->wParam, message->lParam});
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG*) {
    return FALSE; // no keyboard here
}

int KrsWinPendingMessages(HWND window) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    size_t count = 0;
    for (auto& [id, w] : r.windows)
        if (!window || asWindow(id) == window)
            count += w.queue.size();
    return static_cast<int>(count);
}

std::string KrsWinMessageName(UINT message) {
    struct Name {
        UINT message;
        const char* name;
    };
    static const Name names[] = {
        {WM_NULL, "WM_NULL"},
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_HELP, "WM_HELP"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_CHAR, "WM_CHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
    };
    for (const Name& n : names)
        if (n.message == message)
            return n.name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", message);
    return text;
}
