// ARX: the application modules the host has loaded, by the names they were loaded by (without their
// folders), in load order. The option "?" lists them; loading and unloading are APPLOAD and ARXUNLOAD.
#include "host_state.h"

using namespace cadhost::detail;

namespace {

void arxCommand() {
    ACHAR option[64];
    if (acedGetString(0, L"\nEnter an option [?]: ", option, 64) != RTNORM)
        return;
    if (std::wstring(option) != L"?") {
        writeLine(L"\nUnknown option " + std::wstring(option) + L".\n");
        cadhost::noteError(L"ARX: unknown option");
        return;
    }
    const std::vector<std::wstring> names = cadhost::loadedModules();
    writeLine(names.empty() ? L"\nNo applications are loaded.\n" : L"\nLoaded applications:\n");
    for (const std::wstring& name : names)
        writeLine(L"  " + name.substr(name.find_last_of(L"\\/") + 1) + L"\n");
}

} // namespace

namespace cadhost::detail {

void registerArxCommand() {
    addHostCommands({{L"ARX", arxCommand}});
}

} // namespace cadhost::detail
