// A small application for the headless host: it registers the command group "DEMO" with the commands
// HELLO (asks for a name), SUM (adds two numbers) and AGAIN (queues HELLO), and tells what the host
// sends it.
#include "host_api.h"

namespace {

void hello() {
    ACHAR name[133];
    if (acedGetString(1, L"\nYour name: ", name) != RTNORM)
        return;
    acutPrintf(L"Hello, %s!\n", name[0] ? name : L"stranger");
}

void sum() {
    ads_real first = 0;
    ads_real second = 0;
    if (acedGetReal(L"\nFirst number: ", &first) != RTNORM)
        return;
    if (acedGetReal(L"\nSecond number: ", &second) != RTNORM)
        return;
    acutPrintf(L"%g + %g = %g\n", first, second, first + second);
}

// Queues HELLO with its answer on the drawing's command line: it runs once AGAIN has ended.
void again() {
    acDocManager->sendStringToExecute(acDocManager->curDocument(), L"HELLO\nagain\n", false, false, true);
    acutPrintf(L"HELLO is queued.\n");
}

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
        acedRegCmds()->addCommand(L"DEMO", L"HELLO", L"HELLO", ACRX_CMD_MODAL, hello);
        acedRegCmds()->addCommand(L"DEMO", L"SUM", L"SUM", ACRX_CMD_MODAL, sum);
        acedRegCmds()->addCommand(L"DEMO", L"AGAIN", L"AGAIN", ACRX_CMD_MODAL, again);
        acutPrintf(L"\nDemo module loaded into host release %d.%d.\n",
                   acdbHostApplicationServices()->releaseMajorVersion(),
                   acdbHostApplicationServices()->releaseMinorVersion());
        break;
    case AcRx::kLoadDwgMsg:
        if (AcApDocument* document = acDocManager->curDocument())
            acutPrintf(L"\nDemo module: drawing %s is open.\n", document->docTitle());
        break;
    case AcRx::kUnloadAppMsg:
        acedRegCmds()->removeGroup(L"DEMO");
        acutPrintf(L"\nDemo module unloaded.\n");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
