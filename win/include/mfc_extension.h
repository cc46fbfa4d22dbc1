// MFC extension modules: a module that brings MFC resources of its own keeps one record of itself
// (initialised when the module is mapped, terminated when it is unmapped) and one library object
// that puts the module on MFC's chain of resource modules while it lives.
#pragma once

#include "windows.h"

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr; // where the module's resources are loaded from (the module itself)
};

// Initialises the record once: TRUE, and a second call does nothing more.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Ends the record: the library objects made for it are deleted. Nothing for a record never initialised.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

// The module on MFC's resource chain: made with new at attach, deleted by AfxTermExtensionModule.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    virtual ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    HMODULE m_hModule;
    HMODULE m_hResource;
};

// The modules on the resource chain, most recent first (for tests and resource look-ups).
int AfxResourceChainLength();
HMODULE AfxResourceChainModule(int index);

// The rich-edit controls, versions 2 (and later) and 1, made ready for dialogs: TRUE, once per process.
BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit();
