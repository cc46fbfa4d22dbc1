// UseArx.arx: the host application module of the demo application that DemoLoader loads beside the
// platform's modules. Its command USEARX tells whether the platform runs and as which product.
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "host_api.h"

namespace {

constexpr const wchar_t* kGroup = L"USEARX";

void useArxCommand() {
    IKrContext* context = gpKrContext;
    if (!context) {
        acutPrintf(L"\nUseArx: the platform does not run.\n");
        return;
    }
    acutPrintf(L"\nUseArx: the platform runs as %s (product mode %d).\n",
               static_cast<const wchar_t*>(context->GetProductString(0)), context->GetProductId());
}

} // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* applicationRecord) {
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        acrxDynamicLinker()->registerAppMDIAware(applicationRecord);
        acedRegCmds()->addCommand(kGroup, L"USEARX", L"USEARX", ACRX_CMD_MODAL, useArxCommand);
        break;
    case AcRx::kUnloadAppMsg:
        acedRegCmds()->removeGroup(kGroup);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
