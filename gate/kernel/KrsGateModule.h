// Module-wide state of the gate, made when the host maps the module and kept until it unmaps it:
// the module's handle and folder, its MFC extension record, and what the initialisation message
// keeps for later (the host's application record, the product mode). The library entry point
// (DllMain, KrsGateModule.cpp) fills the first part; the host entry point the second.
#pragma once

#include "mfc_extension.h"
#include "mfc_string.h"

#include "windows.h"

#include <cstdint>

struct KrsGateModule {
    // The module's own handle: its resources (strings, dialogs) are loaded through it.
    HINSTANCE instance = nullptr;
    // The module's full path cut after the last backslash, the backslash kept.
    CStringW folder;
    // The MFC extension record and the library object that makes the module's resources visible.
    AFX_EXTENSION_MODULE extension;
    CDynLinkLibrary* library = nullptr;
    // The host's record of this application, handed in with the initialisation message (the context
    // menus are switched on with it later).
    void* applicationRecord = nullptr;
    // IKrContext::GetProductId, read once at initialisation.
    int32_t productMode = 0;
    // The dispatch switch: true while the command registry's dispatcher runs a platform command's
    // callback (the gate's transactions read it).
    bool commandDispatching = false;
};

extern KrsGateModule gGateModule;

// The library entry point the host's dynamic linker calls when it maps (DLL_PROCESS_ATTACH) and
// unmaps (DLL_PROCESS_DETACH) the module. Always TRUE.
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE module, DWORD reason,
                                                               LPVOID reserved);
