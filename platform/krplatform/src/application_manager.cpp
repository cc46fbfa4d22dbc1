// The platform application manager: loads module lists, starts them (KRSInit of each, then KRSReInit
// of each, in the list's order) and stops them (KRSUnInit, last first) before they are unloaded.
#include "platform_internal.h"

#include "krcore_control.h"
#include "krs_win.h"

#include <exception>

namespace krplatform {

using detail::guidText;
using detail::hresultText;
using detail::record;
using detail::report;
using detail::utf8;

namespace {

using InitFn = HRESULT (*)();
using ReInitFn = int32_t (*)();
using UnInitFn = HRESULT (*)();

// A null module gives null here, so callers can probe a module that did not load. GetProcAddress
// yields an untyped address, and each caller casts it to the signature it expects and checks for
// null before calling.
FARPROC entry(HMODULE module, const char* name) {
    return module ? GetProcAddress(module, name) : nullptr;
}

// The callback is optional: with none, the event is dropped, and callers need no check of their
// own.
void tell(KrsModuleCallback callback, int32_t event, const void* argument, HMODULE module,
          const wchar_t* name) {
    if (callback)
        callback(event, argument, module, name);
}

// A problem goes to the journal, the reports and the list's callback.
void problem(KrsModuleCallback callback, const std::wstring& module, const std::wstring& text) {
    // The report comes first and does not depend on the callback. LoadModules compares the number
    // of reports before and after its work, so a problem turns its answer into S_FALSE even when
    // the caller passed no callback.
    report(text);
    tell(callback, KRS_APP_EVENT_REPORT, text.c_str(), nullptr, module.c_str());
}

// Calls a module's platform entry; an exception is caught here, at the module's border, and reported.
template <class Call>
bool guarded(KrsModuleCallback callback, const std::wstring& module, const char* what, Call call) {
    // Only an exception counts as a failure here. The value the entry itself returns is dropped by
    // the lambdas passed in, and the callers go on to the next module whatever this answers.
    try {
        call();
        return true;
    } catch (...) {
        problem(callback, module,
                L"The " + KrsWinFromUtf8(what) + L" of " + module + L" failed with an exception.");
        return false;
    }
}

} // namespace

// The pointer leads into the storage of m_lists, so it holds only until a list is added or erased.
// An unknown id gives null.
CKrApplicationManager::List* CKrApplicationManager::findList(intptr_t id) {
    for (auto& list : m_lists)
        if (list.id == id)
            return &list;
    return nullptr;
}

HRESULT CKrApplicationManager::LoadModules(intptr_t* listId, const KrsModuleRecord* table,
                                           const wchar_t* folder, bool, KrsModuleCallback callback,
                                           bool start, bool) {
    // Checked before the prepared failure below, so a call with bad arguments does not use that
    // failure up. *listId stays untouched on this path and the next.
    if (!listId || !table) {
        record("LoadModules() = " + hresultText(E_INVALIDARG));
        return E_INVALIDARG;
    }
    // Works once: the value is put back to S_OK before returning, so the following call loads
    // normally. No list id is used up.
    if (FAILED(failNextLoad)) {
        const HRESULT answer = failNextLoad;
        failNextLoad = S_OK;
        record("LoadModules() = " + hresultText(answer));
        return answer;
    }
    List list;
    list.id = m_nextId++;
    // The table has no count; an entry with a null name ends it. The names are copied into the
    // list.
    for (const KrsModuleRecord* r = table; r->name; ++r)
        list.modules.push_back({r->name, r->kind, r->flag});
    record("LoadModules(list " + std::to_string(list.id) + ", " + std::to_string(list.modules.size()) +
           " modules)");
    // Taken before any module is touched; the last line compares against it to see whether this
    // call reported a problem.
    size_t reported = detail::reportTexts().size();

    // The platform's own modules: from the folder given, else by name on the module search path.
    std::wstring base = folder ? folder : L"";
    // A separator is added again when the path is built, so "D:\kr" and "D:\kr\" lead to the same
    // file name. A folder made of separators alone becomes empty, and then only the search by name
    // is left.
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/'))
        base.pop_back();
    for (Module& m : list.modules) {
        if (m.kind == KRS_MODULE_HOST_APPLICATION)
            continue;
        HMODULE handle = base.empty() ? nullptr : LoadLibraryW((base + L"\\" + m.name).c_str());
        if (!handle)
            handle = LoadLibraryW(m.name.c_str());
        // A module that is not found keeps its place in the list with a null handle, which the
        // later passes skip. The other modules still load.
        if (!handle) {
            problem(callback, m.name, L"Module " + m.name + L" cannot be loaded: it is not found.");
            continue;
        }
        m.handle = handle;
        // Marks a reference taken by LoadLibraryW, which must be given back with exactly one
        // FreeLibrary, either below or in stop().
        m.ownReference = true;
        record("loaded(" + utf8(m.name) + ")");
        tell(callback, KRS_APP_EVENT_MODULE_LOADED, nullptr, handle, m.name.c_str());
    }

    // The host's application modules, which the caller loads through the host's dynamic linker.
    std::wstring hostModules;
    for (const Module& m : list.modules)
        if (m.kind == KRS_MODULE_HOST_APPLICATION)
            hostModules += (hostModules.empty() ? L"" : L", ") + m.name;
    if (!hostModules.empty()) {
        record("loadHostModules(" + utf8(hostModules) + ")");
        // The callback must have finished loading when it returns, because the handles are looked
        // up right after it. All names go in one text, such as "a, b".
        tell(callback, KRS_APP_EVENT_LOAD_HOST_MODULES, hostModules.c_str(), nullptr, nullptr);
        for (Module& m : list.modules) {
            if (m.kind != KRS_MODULE_HOST_APPLICATION)
                continue;
            // GetModuleHandleW adds no reference, so ownReference is not set and FreeLibrary is
            // not called for these modules.
            m.handle = GetModuleHandleW(m.name.c_str());
            if (!m.handle) {
                problem(callback, m.name, L"Module " + m.name + L" was not loaded by the host.");
                continue;
            }
            tell(callback, KRS_APP_EVENT_MODULE_LOADED, nullptr, m.handle, m.name.c_str());
        }
    }

    // A module without any platform entry is no platform module: it is left out, unless the list
    // names it as a library the platform keeps loaded (flag -1).
    for (Module& m : list.modules) {
        if (!m.handle || m.flag == -1 || entry(m.handle, "KRSInit") || entry(m.handle, "KRSReInit") ||
            entry(m.handle, "KRSUnInit"))
            continue;
        problem(callback, m.name,
                L"Module " + m.name + L" exports none of KRSInit, KRSReInit and KRSUnInit; it is left out.");
        // Clearing the handle as well as the flag keeps the start passes and stop() away from a
        // module that may be gone.
        if (m.ownReference)
            FreeLibrary(m.handle);
        m.handle = nullptr;
        m.ownReference = false;
    }

    if (start) {
        // Two passes, so that each KRSInit in the list has run before the first KRSReInit; a
        // module can then rely in KRSReInit on what later modules set up in KRSInit.
        for (Module& m : list.modules) {
            if (!m.handle)
                continue;
            // Set before the call and even without a KRSInit entry, so stop() still calls
            // KRSUnInit for a module whose KRSInit threw halfway.
            m.started = true;
            if (auto init = reinterpret_cast<InitFn>(entry(m.handle, "KRSInit"))) {
                record("KRSInit(" + utf8(m.name) + ")");
                guarded(callback, m.name, "KRSInit", [&] { init(); });
            }
        }
        for (Module& m : list.modules) {
            if (!m.handle)
                continue;
            if (auto reInit = reinterpret_cast<ReInitFn>(entry(m.handle, "KRSReInit"))) {
                record("KRSReInit(" + utf8(m.name) + ")");
                guarded(callback, m.name, "KRSReInit", [&] { reInit(); });
            }
        }
    }

    *listId = list.id;
    // The list is stored only now, so a module that calls UnloadModules or ReleaseModules for it
    // from its KRSInit gets E_INVALIDARG.
    m_lists.push_back(std::move(list));
    // S_FALSE means that something was reported, not that nothing was loaded: the list exists
    // under its id and still has to be released.
    return detail::reportTexts().size() == reported ? S_OK : S_FALSE;
}

// Works in phases: KRSUnInit for the started modules, then what they left behind, then the host's
// modules, then the platform's own references. Code of a module may be needed until the last
// phase, so no library is freed earlier.
void CKrApplicationManager::stop(List& list, KrsModuleCallback callback) {
    for (auto m = list.modules.rbegin(); m != list.modules.rend(); ++m) {
        if (!m->started || !m->handle)
            continue;
        if (auto unInit = reinterpret_cast<UnInitFn>(entry(m->handle, "KRSUnInit"))) {
            record("KRSUnInit(" + utf8(m->name) + ")");
            guarded(callback, m->name, "KRSUnInit", [&] { unInit(); });
        }
        m->started = false;
    }
    // What a stopped module left with the platform would dangle once it is unloaded.
    for (auto m = list.modules.rbegin(); m != list.modules.rend(); ++m)
        if (m->handle) {
            // Must come before FreeLibrary: dropSinksOf reads the sink objects, which may live in
            // the module's memory.
            theContext().dropSinksOf(m->handle);
            theObjectManager().dropLeftoversOf(m->handle);
        }
    bool hostModules = false;
    for (const Module& m : list.modules)
        hostModules = hostModules || m.kind == KRS_MODULE_HOST_APPLICATION;
    if (hostModules) {
        record("unloadHostModules(list " + std::to_string(list.id) + ")");
        tell(callback, KRS_APP_EVENT_UNLOAD_HOST_MODULES, nullptr, nullptr, nullptr);
    }
    for (auto m = list.modules.rbegin(); m != list.modules.rend(); ++m) {
        // Host modules have no reference to give back here; the callback above was asked to unload
        // them. Their handles are cleared all the same.
        if (m->ownReference) {
            FreeLibrary(m->handle);
            record("unloaded(" + utf8(m->name) + ")");
        }
        m->handle = nullptr;
        m->ownReference = false;
    }
    list.running = false;
}

HRESULT CKrApplicationManager::UnloadModules(intptr_t listId, KrsModuleCallback callback, intptr_t) {
    List* list = findList(listId);
    // Three answers: E_INVALIDARG for an unknown id, S_OK for a running list, S_FALSE for one
    // already stopped. Only S_OK leads to stop(), so a second call does nothing, and the list
    // stays known until ReleaseModules.
    HRESULT hr = !list ? E_INVALIDARG : list->running ? S_OK : S_FALSE;
    record("UnloadModules(list " + std::to_string(listId) + ") = " + hresultText(hr));
    if (hr == S_OK)
        stop(*list, callback);
    return hr;
}

HRESULT CKrApplicationManager::ReleaseModules(intptr_t listId, const KrsModuleRecord*, int32_t,
                                              KrsModuleCallback callback, intptr_t) {
    List* list = findList(listId);
    record("ReleaseModules(list " + std::to_string(listId) +
           ") = " + hresultText(list ? S_OK : E_INVALIDARG));
    if (!list)
        return E_INVALIDARG;
    // A list that UnloadModules has already stopped is only removed.
    if (list->running)
        stop(*list, callback);
    // The distance from the start of the storage is the index: for the third list it is 2. Erasing
    // moves the later lists, so pointers from findList do not hold after this.
    m_lists.erase(m_lists.begin() + (list - m_lists.data()));
    return S_OK;
}

// The platform is ready once an application starts: the deferred start a loader registered runs now.
HRESULT CKrApplicationManager::StartApplication(const KrsAppDescriptor* descriptor, const GUID* application) {
    if (!descriptor || !application) {
        record("StartApplication() = " + hresultText(E_INVALIDARG));
        return E_INVALIDARG;
    }
    const std::u16string name(descriptor->applicationName,
                              std::char_traits<char16_t>::length(descriptor->applicationName));
    // Copied unit by unit without decoding, so a surrogate pair stays two units.
    std::wstring wide(name.begin(), name.end());
    applications.push_back(KrsWinFromUtf8(guidText(*application)) + L" " + wide);
    record("StartApplication(" + guidText(*application) + ", " + utf8(wide) + ")");
    HRESULT hr = S_OK;
    // The application is already noted above, so it counts as started even when the deferred start
    // fails and the answer is E_FAIL.
    if (krcore_abi::DeferredStart start = KrsMem_TakeStartRoutine()) {
        const int32_t result = start(nullptr, descriptor);
        record("deferredStart() = " + std::to_string(result));
        if (result != 0) {
            report(L"The deferred start of the platform failed (" + std::to_wstring(result) + L").");
            hr = E_FAIL;
        }
    }
    return hr;
}

// Frees no library and calls no KRSUnInit; the handles are simply forgotten. Ids start at 1 again,
// so an id kept from before may later name a different list.
void CKrApplicationManager::forgetAll() {
    m_lists.clear();
    m_nextId = 1;
    applications.clear();
    failNextLoad = S_OK;
}

} // namespace krplatform
