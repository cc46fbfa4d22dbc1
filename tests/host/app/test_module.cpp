// An application module for the host tests. Its behaviour follows the host variable USERI1: 1 keeps
// the application locked, 2 makes the initialisation fail, 3 leaves its commands and reactors
// registered when it is unloaded, 4 refuses the library attach, 5 loads HostReleaseModule while it
// initialises. Built as HostReleaseModule, it states the host release 18.2 with the SDK's version stub. It
// registers the command group "TESTMOD" (command TESTCMD), a tab of the Options dialog, an editor and a
// document manager reactor, and prints what the host sends it.
#include "host_api.h"

namespace {

int behaviour() {
    resbuf value{};
    return acedGetVar(L"USERI1", &value) == RTNORM ? value.resval.rint : 0;
}

void testCommand() {
    acutPrintf(L"TESTCMD ran\n");
}

struct EditorReactor : AcEditorReactor {
    void commandEnded(const ACHAR* name) override { acutPrintf(L"module heard %s end\n", name); }
} gEditorReactor;

struct DocumentReactor : AcApDocManagerReactor {
    void documentCreated(AcApDocument* document) override {
        acutPrintf(L"module saw %s\n", document->docTitle());
    }
} gDocumentReactor;

AcRx::AppRetCode handle(AcRx::AppMsgCode message, void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        if (behaviour() == 2)
            return AcRx::kRetError;
        if (behaviour() != 1)
            acrxDynamicLinker()->unlockApplication(applicationRecord);
        acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
        acedRegCmds()->addCommand(L"TESTMOD", L"TESTCMD", L"TESTCMD", ACRX_CMD_MODAL, testCommand);
        acedRegisterExtendedTab(L"HostTestModule.dll", L"OptionsDialog");
        acedEditor()->addReactor(&gEditorReactor);
        acDocManager->addReactor(&gDocumentReactor);
        if (behaviour() == 5)
            acrxDynamicLinker()->loadModule(L"HostReleaseModule.arx", false);
        break;
    case AcRx::kLoadDwgMsg:
        acutPrintf(L"load %s\n", static_cast<AcApDocument*>(applicationRecord)->docTitle());
        break;
    case AcRx::kUnloadDwgMsg:
        acutPrintf(L"unload %s\n", static_cast<AcApDocument*>(applicationRecord)->docTitle());
        break;
    case AcRx::kInitDialogMsg:
        acutPrintf(applicationRecord ? L"dialog with packet\n" : L"dialog without packet\n");
        break;
    case AcRx::kUnloadAppMsg:
        if (behaviour() != 3) {
            acedRegCmds()->removeGroup(L"TESTMOD");
            acedEditor()->removeReactor(&gEditorReactor);
            acDocManager->removeReactor(&gDocumentReactor);
        }
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

} // namespace

extern "C" int32_t DllMain(void*, uint32_t reason, void*) {
    return reason == 1 && behaviour() == 4 ? 0 : 1;
}

#ifdef TEST_MODULE_RELEASE
extern "C" void acrxGetApiVersion(int32_t* major, int32_t* minor) {
    *major = 18;
    *minor = 2;
}
#endif

#ifdef TEST_MODULE_ZWCAD
extern "C" AcRx::AppRetCode zcrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    return handle(message, applicationRecord);
}
#else
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    return handle(message, applicationRecord);
}
#endif
