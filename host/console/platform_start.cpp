#include "platform_start.h"

#include "IKrApplicationManager.h"
#include "cadhost.h"
#include "host_api.h"
#include "krcore_abi.h"

#include "krs_win.h"
#include "windows.h"

#include <cstdlib>
#include <set>

namespace cadhost_console {

namespace {

std::vector<std::wstring> gModules;  // the names, kept for the table and the callback
std::vector<KrsModuleRecord> gTable; // ends with a null name
IKrApplicationManager* gManager = nullptr;
intptr_t gListId = 0;

// The platform's callback: the host loads and unloads the host application modules of the list.
void moduleCallback(int32_t event, const void* argument, HMODULE, const wchar_t*) {
    switch (event) {
    case KRS_APP_EVENT_LOAD_HOST_MODULES:
        for (const auto& name : gModules)
            if (!acrxDynamicLinker()->loadModule(name.c_str(), true))
                cadhost::noteError(L"module not loaded: " + name);
        break;
    case KRS_APP_EVENT_UNLOAD_HOST_MODULES:
        for (auto name = gModules.rbegin(); name != gModules.rend(); ++name)
            acrxDynamicLinker()->unloadModule(name->c_str());
        break;
    case KRS_APP_EVENT_REPORT: {
        const auto* text = static_cast<const wchar_t*>(argument);
        acutPrintf(L"\nPlatform: %s\n", text ? text : L"");
        cadhost::noteError(std::wstring(L"platform: ") + (text ? text : L""));
        break;
    }
    default:
        break;
    }
}

// Host commands an application registered under the platform's prefix "kr" (the gate's commands).
std::vector<std::wstring> prefixedCommands() {
    std::vector<std::wstring> names;
    AcEdCommandStack* stack = acedRegCmds();
    for (int g = 0; g < stack->groupCount(); ++g) {
        const std::wstring group = stack->groupNameAt(g);
        if (group == L"CADHOST")
            continue;
        for (int c = 0; c < stack->commandCount(group.c_str()); ++c) {
            const std::wstring name = stack->commandAt(group.c_str(), c)->globalName();
            if (name.size() > 2 && (name[0] == L'k' || name[0] == L'K') &&
                (name[1] == L'r' || name[1] == L'R'))
                names.push_back(name);
        }
    }
    return names;
}

// Without KRS_PLATFORM_PRODUCT the platform runs in product mode 0, where the gate finds no command
// typed with the prefix: its commands run nothing. Said once, so that a typed "krSAMPLE" that does
// nothing is not a riddle.
void noteProductMode() {
    if (const char* mode = std::getenv("KRS_PLATFORM_PRODUCT"); mode && *mode)
        return;
    const std::vector<std::wstring> names = prefixedCommands();
    if (names.empty())
        return;
    const std::wstring note = L"\nNote: the platform runs in product mode 0 (KRS_PLATFORM_PRODUCT is not "
                              L"set): the gate's commands\n"
                              L"typed with the prefix \"kr\" (" +
                              names.front() +
                              L", ...) run only in the modes 1, 2, 8 and 32 (KRS_PLATFORM_PRODUCT=2).\n";
    acutPrintf(L"%s", note.c_str());
}

// The platform's notice that its settings are loaded (the platform core's export), sent where the
// running platform loads them: once its modules started, and for each new drawing.
void sendSettingsLoaded() {
    HMODULE platform = GetModuleHandleW(L"KrPlatform.dll");
    using SettingsLoaded = void (*)();
    if (auto notice =
            platform ? reinterpret_cast<SettingsLoaded>(GetProcAddress(platform, "krsPlatformSettingsLoaded"))
                     : nullptr)
        notice();
}

// A new drawing made active for the first time gets the notice (its settings are the platform's).
class NewDrawingNotice final : public AcApDocManagerReactor {
public:
    void documentActivated(AcApDocument* document) override {
        if (document && document->isNew() && m_told.insert(document).second)
            sendSettingsLoaded();
    }
    void documentToBeDestroyed(AcApDocument* document) override { m_told.erase(document); }
    // The drawings open when the platform starts were told with the start.
    void markTold(AcApDocument* document) { m_told.insert(document); }

private:
    std::set<AcApDocument*> m_told;
};

NewDrawingNotice* gNewDrawingNotice = nullptr;

} // namespace

std::vector<std::wstring> splitModuleList(const std::string& list) {
    std::vector<std::wstring> names;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string name = list.substr(start, end - start);
        while (!name.empty() && name.front() == ' ')
            name.erase(name.begin());
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (!name.empty())
            names.push_back(KrsWinFromUtf8(name));
        start = end + 1;
    }
    return names;
}

bool startPlatform(const std::vector<std::wstring>& modules) {
    HMODULE core = LoadLibraryW(L"krcore.dll");
    using GetManager = void* (*)();
    auto getManager = core ? reinterpret_cast<GetManager>(GetProcAddress(
                                 core, MAKEINTRESOURCEA(krcore_abi::kGetApplicationManager.current())))
                           : nullptr;
    gManager = getManager ? static_cast<IKrApplicationManager*>(getManager()) : nullptr;
    if (!gManager) {
        acutPrintf(L"\nThe platform cannot be started: its core (krcore, KrPlatform) is not found.\n");
        cadhost::noteError(L"platform not started");
        return false;
    }
    gModules = modules;
    gTable.clear();
    for (const auto& name : gModules)
        gTable.push_back({name.c_str(), KRS_MODULE_HOST_APPLICATION, 0, {}});
    gTable.push_back({nullptr, 0, 0, {}});
    gManager->LoadModules(&gListId, gTable.data(), nullptr, false, moduleCallback, true, false);
    noteProductMode();
    sendSettingsLoaded();
    gNewDrawingNotice = new NewDrawingNotice;
    AcApDocumentIterator* documents = acDocManager->newAcApDocumentIterator();
    for (; documents && !documents->done(); documents->step())
        gNewDrawingNotice->markTold(documents->document());
    delete documents;
    acDocManager->addReactor(gNewDrawingNotice);
    return true;
}

void stopPlatform() {
    if (gNewDrawingNotice) {
        acDocManager->removeReactor(gNewDrawingNotice);
        delete gNewDrawingNotice;
        gNewDrawingNotice = nullptr;
    }
    if (!gManager)
        return;
    gManager->ReleaseModules(gListId, gTable.data(), 0, moduleCallback, 0);
    gManager = nullptr;
}

} // namespace cadhost_console
