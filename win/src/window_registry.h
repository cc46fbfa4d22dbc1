// The window registry shared by the stand-in's user-interface sources: windows, their tree,
// states and message queues. Procedures are never called with the registry's lock held.
#pragma once

#include "krs_win.h"
#include "krs_win_ui.h"
#include "windows.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace krswin {

struct QueuedMessage {
    MSG message;
    uint64_t sequence;
};

struct Window {
    std::wstring className;
    std::wstring title;
    WNDPROC procedure = nullptr;
    void* userData = nullptr;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation order
    int id = 0;
    DWORD style = 0;
    RECT rect{}; // in the parent's client coordinates, or on the screen for a top-level window
    bool enabled = true;
    bool visible = false;
    bool minimized = false;
    bool destroying = false;
    bool checked = false; // buttons
    HMENU menu = nullptr;
    HFONT font = nullptr;              // WM_SETFONT
    DLGPROC dialogProcedure = nullptr; // dialog windows
    INT_PTR dialogResult = 0;
    bool dialogEnded = false;
    std::deque<QueuedMessage> queue;
    int redraws = 0;
    DWORD thread = 0; // the thread that made it
};

struct Registry {
    std::mutex lock;
    std::map<uintptr_t, Window> windows;
    uintptr_t nextHandle = 0x10010; // above the range of integer resources, steps of 4 like Windows
    uint64_t nextSequence = 1;
    HWND focus = nullptr;
};

// Never destroyed: code that runs during exit (late trace records) may still look windows up.
Registry& registry();

inline HWND asWindow(uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}
inline uintptr_t idOf(HWND window) {
    return reinterpret_cast<uintptr_t>(window);
}
// The window of a handle (the registry's lock must be held); null when it names none.
Window* find(HWND window);

// The input hooks of a message a loop takes (hooks.cpp): the key state follows key messages, the
// cursor mouse messages; true when a WH_MOUSE or WH_KEYBOARD hook kept the message from its window.
bool inputHooksKeep(const MSG& message);

// Tells the observer about a call (without the lock held).
void observe(const KrsWinWindowCall& call);

// Adds a window under a parent (null: top level); answers its handle. Holds the lock itself.
HWND addWindow(Window window);

// The default procedure of the predefined control classes ("STATIC", "BUTTON", "EDIT").
LRESULT controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Deletes a brush of CreateSolidBrush (gdi.cpp); FALSE for a handle that names none.
BOOL deleteBrush(HGDIOBJ object);
// The procedure of the predefined class "COMBOBOX" (combo_box.cpp).
LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of dialog windows ("#32770"): the window's dialog procedure first.
LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Menus a window owns are destroyed with it.
void destroyMenuOfWindow(HMENU menu);

} // namespace krswin
