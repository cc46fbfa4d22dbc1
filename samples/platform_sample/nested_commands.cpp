// SAMPLERUN: asks for a platform command line and has the platform run it (IKrContext::RunCommand,
// which the native gate serves). Run from inside a platform command, the line runs at once: a
// platform command alone directly, anything else through the host's command function.
#include "nested_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

void runCommandLine(void*) {
    wchar_t line[257] = {};
    if (acedGetString(1, L"\nPlatform command line: ", line, 257) != RTNORM || !line[0])
        return;
    IKrContext* context = gpKrContext;
    if (!context)
        return;
    const HRESULT hr = context->RunCommand(line, true, nullptr, false);
    if (FAILED(hr))
        acutPrintf(L"\nThe platform did not run the line: %s.\n",
                   static_cast<const wchar_t*>(resultText(hr)));
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gRunCommand(runCommandLine, L"SAMPLERUN");

} // namespace

void registerNestedCommands(IKrContext* context) {
    const HRESULT hr = context->RegisterCommand(&gRunCommand);
    if (FAILED(hr))
        acutPrintf(L"\nThe command SAMPLERUN is not registered: %s.\n",
                   static_cast<const wchar_t*>(resultText(hr)));
}
