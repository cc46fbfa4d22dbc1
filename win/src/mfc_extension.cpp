// MFC extension modules and the chain of resource modules.
#include "mfc_extension.h"

#include "krs_win.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::mutex& chainLock() {
    static std::mutex m;
    return m;
}
// Callers hold chainLock() while they use the list. Both are function statics, built on first use,
// so a library object made during static initialisation still finds them ready.
std::vector<CDynLinkLibrary*>& chain() {
    static std::vector<CDynLinkLibrary*> libraries;
    return libraries;
}

} // namespace

// A second call on an initialised state changes nothing, so the first module handle stays.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
    if (state.bInitialized)
        return TRUE;
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
    if (!state.bInitialized)
        return;
    // The libraries are collected under the lock but deleted after it is released: the
    // CDynLinkLibrary destructor takes the same non-recursive mutex and would deadlock. Because
    // they are deleted here, they must have been created with new.
    std::vector<CDynLinkLibrary*> owned;
    {
        std::lock_guard guard(chainLock());
        for (CDynLinkLibrary* library : chain())
            if (library->m_hModule == state.hModule)
                owned.push_back(library);
    }
    for (CDynLinkLibrary* library : owned)
        delete library;
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource) {
    std::lock_guard guard(chainLock());
    // The newest library goes to the front, so index 0 of AfxResourceChainModule is the one
    // registered last.
    chain().insert(chain().begin(), this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
    std::lock_guard guard(chainLock());
    auto& libraries = chain();
    libraries.erase(std::remove(libraries.begin(), libraries.end(), this), libraries.end());
}

int AfxResourceChainLength() {
    std::lock_guard guard(chainLock());
    return static_cast<int>(chain().size());
}

HMODULE AfxResourceChainModule(int index) {
    std::lock_guard guard(chainLock());
    return index >= 0 && index < static_cast<int>(chain().size()) ? chain()[index]->m_hModule : nullptr;
}

namespace {
// Slot 0 stands for version 1 and slot 1 for version 2; KrsWinRichEditReady answers false for
// other versions.
std::atomic<bool> gRichEdit[2];
} // namespace

BOOL AfxInitRichEdit2() {
    gRichEdit[1] = true;
    return TRUE;
}

BOOL AfxInitRichEdit() {
    gRichEdit[0] = true;
    return TRUE;
}

bool KrsWinRichEditReady(int version) {
    return version == 1 ? gRichEdit[0].load() : version == 2 ? gRichEdit[1].load() : false;
}
