// The process-wide state of the input service's prompts (host main thread only): the nesting of
// running point prompts, the thread hooks installed while prompts run, and what the hooks saw.
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

class CUniEntityMonitor;

struct KrsInputState {
    int nesting = 0;                      // point prompts running
    HHOOK messageFilterHook = nullptr;    // WH_MSGFILTER
    HHOOK keyboardHook = nullptr;         // WH_KEYBOARD
    HHOOK mouseHook = nullptr;            // WH_MOUSE (keyword prompts only)
    KrsStringW menuText;                  // the host menu item chosen last (a prompt's context menu)
    KrsStringW dynInputText;              // the control clicked last in the host's dynamic-input window
    KrsStringW selectionKeyword;          // the keyword the selection keyword callback was given
    KrsArray<CUniEntityMonitor*> running; // monitors whose point prompt runs, innermost last
    bool keyboardBusy = false;
};

KrsInputState& krsInputState();

// Each hook that is not installed yet is installed for the current thread; the answer tells which
// (bits 1 message filter, 2 keyboard, 4 mouse), so that exactly those can be removed again.
int krsInstallInputHooks(bool messageFilter, bool keyboard, bool mouse);
void krsRemoveInputHooks(int installed);

// Whether the focus is where the user types at a prompt (the host's command lines or the drawing
// window, or a window inside one of them): only there do keys go to a dynamic input.
bool krsFocusTakesDynamicInput();

// A text handed to the host's prompt functions (prompts, keyword lists, status texts), and one they
// answered (keywords, typed text): the ZWCAD build passes them through the system's ANSI code page,
// as its host's narrow-string functions take and answer them; other builds leave them as they are.
KrsStringW krsToHostText(const wchar_t* text);
KrsStringW krsFromHostText(const wchar_t* text);
