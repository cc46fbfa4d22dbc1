// A sample of the host side of platform commands, until the gate exists: a host application module
// that installs a small native gate in gpKrNativeGate. It answers the three operations through which
// the platform context reaches the host: slot 17 RegisterCommand makes a platform command a host
// command of the group "PLATFORM" (run by a dispatcher that finds the descriptor by the running
// command's name), slot 18 ExecuteCommand queues a command line, slot 79 Message prints on the command
// line. It is a platform module too, listed first: when the platform stops it (KRSUnInit, after every
// later module) its commands go; at unload it puts the previous native gate back.
#include "IKrObjects/IKrNativeGate.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

#include <cwctype>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr const wchar_t* kGroup = L"PLATFORM";

std::wstring upper(const wchar_t* text) {
    std::wstring out;
    for (; text && *text; ++text)
        out += static_cast<wchar_t>(std::towupper(*text));
    return out;
}

class CSampleNativeGate final : public IKrNativeGate {
public:
    HRESULT RegisterCommand(krsCmd* command) override {
        if (!command || !command->m_szGlobalName[0])
            return E_INVALIDARG;
        const std::wstring name = upper(command->m_szGlobalName);
        if (m_commands.count(name))
            return E_FAIL;
        Entry entry;
        // A descriptor that may not outlive the call is copied.
        if (krsCmdNeedsCopy(command) == 1) {
            entry.copy = std::make_unique<krsCmd>(*command);
            entry.command = entry.copy.get();
        } else {
            entry.command = command;
        }
        if (acedRegCmds()->addCommand(kGroup, name.c_str(), name.c_str(), ACRX_CMD_MODAL, dispatch) !=
            Acad::eOk)
            return E_FAIL;
        m_commands[name] = std::move(entry);
        return S_OK;
    }
    HRESULT ExecuteCommand(const wchar_t* commandLine, bool, void*, bool) override {
        if (!commandLine)
            return E_POINTER;
        AcApDocument* document = acDocManager->curDocument();
        if (!document)
            return E_FAIL;
        std::wstring line = std::wstring(commandLine) + L"\n";
        return acDocManager->sendStringToExecute(document, line.c_str(), false, false, true) == Acad::eOk
                   ? S_OK
                   : E_FAIL;
    }
    HRESULT Message(const wchar_t* text) override {
        acutPrintf(L"\n%s", text ? text : L"");
        return S_OK;
    }

    void removeCommands() {
        acedRegCmds()->removeGroup(kGroup);
        m_commands.clear();
    }

private:
    // Every platform host command runs here: the descriptor is found by the running command's name.
    static void dispatch();

    struct Entry {
        krsCmd* command = nullptr;
        std::unique_ptr<krsCmd> copy;
    };
    std::map<std::wstring, Entry> m_commands;
};

CSampleNativeGate gGate;
IKrNativeGate* gPreviousGate = nullptr;

void CSampleNativeGate::dispatch() {
    resbuf names{};
    if (acedGetVar(L"CMDNAMES", &names) != RTNORM || names.restype != RTSTR)
        return;
    std::wstring running = names.resval.rstring ? names.resval.rstring : L"";
    acutDelString(names.resval.rstring);
    // CMDNAMES lists the nested commands joined by "'": the last one is running.
    const size_t quote = running.rfind(L'\'');
    if (quote != std::wstring::npos)
        running = running.substr(quote + 1);
    auto found = gGate.m_commands.find(upper(running.c_str()));
    if (found != gGate.m_commands.end())
        found->second.command->execute(nullptr);
}

} // namespace

// The gate is installed when the host loads the module, before any platform module starts.
extern "C" __attribute__((visibility("default"))) HRESULT KRSInit() {
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) int32_t KRSReInit() {
    return 1;
}

// The platform stops: its commands are no host commands any more.
extern "C" __attribute__((visibility("default"))) HRESULT KRSUnInit() {
    gGate.removeCommands();
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
        gPreviousGate = gpKrNativeGate;
        gpKrNativeGate = &gGate;
        break;
    case AcRx::kUnloadAppMsg:
        gGate.removeCommands();
        if (gpKrNativeGate == &gGate)
            gpKrNativeGate = gPreviousGate;
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
