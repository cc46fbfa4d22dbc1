// The dynamic linker: loads application modules through the Windows module loader, calls their entry
// point with the application messages, keeps them locked until they unlock themselves, unloads them.
#include "host_state.h"

#include "krs_win.h"

#include <algorithm>

namespace {

using cadhost::detail::ModuleRecord;
using cadhost::detail::narrow;

// The records in load order. Each is held by a unique_ptr so that its address stays the same while
// the vector grows: that address is handed to the module as its application record and is later
// compared in moduleOfRecord.
std::vector<std::unique_ptr<ModuleRecord>>& modules() {
    // Lives as long as the process, as every host state does: modules may call the host at exit.
    static auto& list = *new std::vector<std::unique_ptr<ModuleRecord>>;
    return list;
}

// Cuts the folders first, so a dot in a folder name is not taken for an extension, then cuts from
// the last dot: "C:\apps.x\tools.v2.arx" gives "tools.v2". A name whose only dot comes first, such
// as ".arx", is kept whole.
std::wstring baseNameOf(const std::wstring& name) {
    std::wstring base = name;
    auto slash = base.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        base.erase(0, slash + 1);
    auto dot = base.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0)
        base.erase(dot);
    return base;
}

const char* entryPointName() {
    return cadhost::profile() == cadhost::Profile::ZWCAD ? "zcrxEntryPoint" : "acrxEntryPoint";
}

// A module made for the other host profile says so: it has that profile's entry point.
std::wstring otherProfileHint(HMODULE handle) {
    const bool zwcad = cadhost::profile() == cadhost::Profile::ZWCAD;
    if (!GetProcAddress(handle, zwcad ? "acrxEntryPoint" : "zcrxEntryPoint"))
        return {};
    return zwcad ? L" (it is an AutoCAD module: run the host without --zwcad)"
                 : L" (it is a ZWCAD module: run the host with --zwcad)";
}

const char* apiVersionName() {
    return cadhost::profile() == cadhost::Profile::ZWCAD ? "zcrxGetApiVersion" : "acrxGetApiVersion";
}

// A module that states the host release it is built for is loaded into another release with a
// warning, not refused: the host's interface is the same stand-in for every release.
void warnOfAnotherRelease(HMODULE handle, const std::wstring& name, const std::wstring& baseName) {
    // The export is optional: a module without it states no release and is loaded without a
    // warning.
    auto version = reinterpret_cast<AcRxGetApiVersionFunction>(GetProcAddress(handle, apiVersionName()));
    if (!version)
        return;
    int32_t major = 0;
    int32_t minor = 0;
    version(&major, &minor);
    const int hostMajor = acdbHostApplicationServices()->releaseMajorVersion();
    const int hostMinor = acdbHostApplicationServices()->releaseMinorVersion();
    if (major == hostMajor && minor == hostMinor)
        return;
    const std::wstring built = std::to_wstring(major) + L"." + std::to_wstring(minor);
    cadhost::record("releaseMismatch(" + cadhost::detail::narrow(baseName) + ", " +
                    cadhost::detail::narrow(built) + ")");
    cadhost::detail::writeLine(L"\nWarning: " + name + L" is built for release " + built +
                               L"; the host runs release " + acrxProductVersion() + L".\n");
}

// Goes up by one for each module whose kInitAppMsg succeeded, so a larger number means an
// initialisation that ended later. unloadAllModules orders by it.
uint64_t gInitialisations = 0;

void say(bool printIt, const std::wstring& text) {
    if (printIt)
        cadhost::detail::writeLine(text);
}

constexpr uint32_t kProcessDetach = 0;
constexpr uint32_t kProcessAttach = 1;

// The library entry point, as the Windows loader calls it when it maps and unmaps a module.
bool tellLibrary(AcRxLibraryEntryFunction libraryEntry, HMODULE handle, const std::wstring& baseName,
                 uint32_t reason) {
    // A module that exports no DllMain counts as having accepted, so loading goes on.
    if (!libraryEntry)
        return true;
    cadhost::record("libraryEntry(" + narrow(baseName) + ", " +
                    (reason == kProcessAttach ? "attach" : "detach") + ")");
    return libraryEntry(handle, reason, nullptr) != 0;
}

// The detach call runs the module's own code, so it has to come before FreeLibrary. Its answer is
// ignored, since a module cannot refuse to be detached.
void unmap(AcRxLibraryEntryFunction libraryEntry, HMODULE handle, const std::wstring& baseName) {
    tellLibrary(libraryEntry, handle, baseName, kProcessDetach);
    FreeLibrary(handle);
}

// Drops a record and unmaps its module without sending kUnloadAppMsg; callers that want the module
// told do so first. The record is looked up by address before it is read, so one that has already
// left the list is passed over.
void forget(ModuleRecord* record) {
    auto& list = modules();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.get() == record; });
    if (it == list.end())
        return;
    // Copied out because the erase below destroys the record, while the clean-up after it still
    // needs these values.
    HMODULE handle = (*it)->handle;
    const std::wstring name = (*it)->baseName;
    const AcRxLibraryEntryFunction libraryEntry = (*it)->libraryEntry;
    list.erase(it);
    // What the host holds for the module is dropped while the module is still mapped; unmapping
    // comes last because after it the handle no longer stands for loaded code.
    cadhost::detail::forgetEditorReactorsOf(handle, name);
    cadhost::detail::forgetDocumentReactorsOf(handle, name);
    cadhost::detail::forgetScreenObjectsOf(handle, name);
    unmap(libraryEntry, handle, name);
}

} // namespace

namespace cadhost::detail {

// Matches the name as loaded or just the base name, so "tools" finds a module loaded as
// "C:\apps\tools.arx", and so does a path in another folder. The first match in load order wins.
ModuleRecord* findModule(const std::wstring& name) {
    if (name.empty())
        return nullptr;
    const std::wstring base = baseNameOf(name);
    for (auto& m : modules())
        if (sameName(m->name, name) || sameName(m->baseName, base))
            return m.get();
    return nullptr;
}

// Compares addresses without reading through the pointer, so it can also be asked about a record
// that has been deleted; sendToModules relies on that.
ModuleRecord* moduleOfRecord(void* applicationRecord) {
    for (auto& m : modules())
        if (m.get() == applicationRecord)
            return m.get();
    return nullptr;
}

// The flags leave the module's reference count as it was, so callers must not free the handle they
// get.
HMODULE moduleOfAddress(const void* address) {
    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        reinterpret_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

const char* messageName(AcRx::AppMsgCode message) {
    switch (message) {
    case AcRx::kInitAppMsg:
        return "kInitAppMsg";
    case AcRx::kUnloadAppMsg:
        return "kUnloadAppMsg";
    case AcRx::kLoadDwgMsg:
        return "kLoadDwgMsg";
    case AcRx::kUnloadDwgMsg:
        return "kUnloadDwgMsg";
    case AcRx::kInitDialogMsg:
        return "kInitDialogMsg";
    default:
        return "message";
    }
}

// An exception from the entry point becomes kRetError: during loading the module is then dropped
// again, and during unloadModule it counts as a refusal and the module stays.
AcRx::AppRetCode sendToModule(ModuleRecord& module, AcRx::AppMsgCode message, void* packet) {
    record("entryPoint(" + narrow(module.baseName) + ", " + messageName(message) + ")");
    try {
        return module.entry(message, packet);
    } catch (...) {
        writeLine(L"\nModule " + module.baseName + L" failed on " + widen(messageName(message)) + L".\n");
        noteError(L"module " + module.baseName + L" threw from its entry point");
        return AcRx::kRetError;
    }
}

void sendToModules(AcRx::AppMsgCode message) {
    // A module may load or unload others while it is told; walk a snapshot and skip departed ones.
    std::vector<ModuleRecord*> snapshot;
    for (auto& m : modules())
        snapshot.push_back(m.get());
    for (ModuleRecord* m : snapshot)
        if (moduleOfRecord(m)) {
            // The drawing messages carry the current document, the others the module's own record.
            // Modules loaded during the walk are not in the snapshot and do not get this message.
            void* packet = message == AcRx::kLoadDwgMsg || message == AcRx::kUnloadDwgMsg
                               ? static_cast<void*>(acDocManager->curDocument())
                               : static_cast<void*>(m);
            sendToModule(*m, message, packet);
        }
}

} // namespace cadhost::detail

CADHOST_RX_DEFINE_MEMBERS(AcRxDynamicLinker)

AcRxDynamicLinker* acrxDynamicLinker() {
    static AcRxDynamicLinker linker;
    return &linker;
}

// Maps the file, tells its DllMain, finds the entry point of the running profile, records the
// module and sends kInitAppMsg. Each failure undoes what was done up to there. The last parameter
// has no effect.
bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printIt, bool) {
    using namespace cadhost::detail;
    std::wstring name = fileName ? fileName : L"";
    cadhost::record("loadModule(" + narrow(name) + ")");
    if (name.empty()) {
        say(printIt, L"\nNo module name given.\n");
        return false;
    }
    // An injected fault is taken before LoadLibraryW, so there is nothing to undo on this path.
    if (auto fault = cadhost::takeFault("loadModule", name)) {
        say(printIt, L"\nCannot load " + name + L" (status " + std::to_wstring(*fault) + L").\n");
        return false;
    }
    HMODULE handle = LoadLibraryW(name.c_str());
    if (!handle) {
        say(printIt, L"\nCannot load " + name + L": " + KrsWinModuleLoadProblem() + L".\n");
        return false;
    }
    // Compared by handle rather than by name, so another spelling of the same path is recognised
    // too. The call succeeds, but the module gets no second kInitAppMsg.
    for (auto& m : modules())
        if (m->handle == handle) {
            FreeLibrary(handle); // already loaded: keep one reference per record
            say(printIt, L"\n" + name + L" is already loaded.\n");
            return true;
        }
    const std::wstring baseName = baseNameOf(name);
    auto libraryEntry = reinterpret_cast<AcRxLibraryEntryFunction>(GetProcAddress(handle, "DllMain"));
    if (!tellLibrary(libraryEntry, handle, baseName, kProcessAttach)) {
        // A module that refuses the attach still gets the detach call, through unmap.
        unmap(libraryEntry, handle, baseName);
        say(printIt, L"\nCannot load " + name + L": its library initialisation failed.\n");
        return false;
    }
    auto entry = reinterpret_cast<AcRxEntryPointFunction>(GetProcAddress(handle, entryPointName()));
    if (!entry) {
        // The hint looks up an export of the module, so it must be made before the module is
        // unmapped.
        const std::wstring hint = otherProfileHint(handle);
        unmap(libraryEntry, handle, baseName);
        say(printIt,
            L"\nCannot load " + name + L": it has no entry point " + widen(entryPointName()) + hint + L".\n");
        return false;
    }
    warnOfAnotherRelease(handle, name, baseName);
    auto record = std::make_unique<ModuleRecord>();
    record->name = name;
    record->baseName = baseName;
    record->handle = handle;
    record->entry = entry;
    record->libraryEntry = libraryEntry;
    ModuleRecord* module = record.get();
    // The record joins the list before kInitAppMsg because the module may call unlockApplication
    // or registerAppMDIAware while it initialises, and these find only listed records.
    modules().push_back(std::move(record));
    if (sendToModule(*module, AcRx::kInitAppMsg, module) != AcRx::kRetOK) {
        forget(module);
        say(printIt, L"\nCannot load " + name + L": its initialisation failed.\n");
        return false;
    }
    // Numbered after the entry point returns: if A loads B while initialising, B gets 1 and A gets
    // 2, although A comes first in the list.
    module->initialised = ++gInitialisations;
    say(printIt, L"\n" + name + L" loaded.\n");
    return true;
}

// Returns false for an unknown or locked module and for one that does not answer kRetOK; in these
// cases the module stays loaded. The second parameter has no effect.
bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool) {
    using namespace cadhost::detail;
    std::wstring name = fileName ? fileName : L"";
    cadhost::record("unloadModule(" + narrow(name) + ")");
    ModuleRecord* module = findModule(name);
    if (!module)
        return false;
    // Checked before the message is sent, so a locked module is not told of an unload that will
    // not happen.
    if (module->locked)
        return false;
    if (sendToModule(*module, AcRx::kUnloadAppMsg, module) != AcRx::kRetOK)
        return false;
    forget(module);
    return true;
}

bool AcRxDynamicLinker::isModuleLoaded(const ACHAR* fileName) const {
    return fileName && cadhost::detail::findModule(fileName);
}

// Takes the record the module got as its kInitAppMsg packet. An unknown pointer is journaled as
// "unknown" and gives false; the lock and MDI registration calls below do the same.
bool AcRxDynamicLinker::unlockApplication(void* applicationRecord) const {
    auto* module = cadhost::detail::moduleOfRecord(applicationRecord);
    cadhost::record("unlockApplication(" + (module ? narrow(module->baseName) : std::string("unknown")) +
                    ")");
    if (!module)
        return false;
    module->locked = false;
    return true;
}

bool AcRxDynamicLinker::lockApplication(void* applicationRecord) const {
    auto* module = cadhost::detail::moduleOfRecord(applicationRecord);
    cadhost::record("lockApplication(" + (module ? narrow(module->baseName) : std::string("unknown")) + ")");
    if (!module)
        return false;
    module->locked = true;
    return true;
}

// False also for a null name or a module that is not loaded, so false alone does not mean that
// unloadModule would succeed.
bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* fileName) const {
    auto* module = fileName ? cadhost::detail::findModule(fileName) : nullptr;
    return module && module->locked;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* applicationRecord) const {
    auto* module = cadhost::detail::moduleOfRecord(applicationRecord);
    cadhost::record("registerAppMDIAware(" + (module ? narrow(module->baseName) : std::string("unknown")) +
                    ")");
    if (!module)
        return false;
    module->mdiAware = true;
    return true;
}

bool AcRxDynamicLinker::registerAppNotMDIAware(void* applicationRecord) const {
    auto* module = cadhost::detail::moduleOfRecord(applicationRecord);
    cadhost::record("registerAppNotMDIAware(" + (module ? narrow(module->baseName) : std::string("unknown")) +
                    ")");
    if (!module)
        return false;
    module->mdiAware = false;
    return true;
}

namespace cadhost {

// Copies of the names as they were given to loadModule, folders included, in load order.
std::vector<std::wstring> loadedModules() {
    std::vector<std::wstring> names;
    for (auto& m : modules())
        names.push_back(m->name);
    return names;
}

void openOptionsDialog(void* tabExtension) {
    record("openOptionsDialog()");
    // A snapshot as in sendToModules, because a module may load or unload others while it adds its
    // tabs. The packet here is the tab extension instead of the record.
    std::vector<ModuleRecord*> snapshot;
    for (auto& m : modules())
        snapshot.push_back(m.get());
    for (ModuleRecord* m : snapshot)
        if (detail::moduleOfRecord(m))
            detail::sendToModule(*m, AcRx::kInitDialogMsg, tabExtension);
}

void unloadAllModules() {
    // The module whose initialisation ended last goes first: a loader that loaded others while it
    // initialised unloads them itself.
    while (!modules().empty()) {
        // Starts from the newest record and moves to one with a higher number. With A at 2 and B
        // at 1 the list is A, B: the search starts at B and picks A, which can then unload B
        // itself. The list is read afresh in each round for that reason.
        ModuleRecord* module = modules().back().get();
        for (auto& m : modules())
            if (m->initialised > module->initialised)
                module = m.get();
        // Neither a lock nor the module's answer is heeded here: the record is forgotten in any
        // case, so each round shortens the list and the loop ends.
        detail::sendToModule(*module, AcRx::kUnloadAppMsg, module);
        forget(module);
    }
}

} // namespace cadhost
