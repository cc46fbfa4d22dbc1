// A host application module that is a platform module too (PlatformHostProbe.arx): it tells the
// context when the platform starts and stops it.
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "host_api.h"

#define PROBE_API extern "C" __attribute__((visibility("default")))

namespace {
void tell(const wchar_t* what) {
    if (IKrContext* context = gpKrContext)
        context->LogMessage(L"PlatformHostProbe: %s", what);
}
} // namespace

PROBE_API HRESULT KRSInit() {
    tell(L"KRSInit");
    return S_OK;
}

PROBE_API int32_t KRSReInit() {
    tell(L"KRSReInit");
    return 1;
}

PROBE_API HRESULT KRSUnInit() {
    tell(L"KRSUnInit");
    return S_OK;
}

PROBE_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    if (message == AcRx::kInitAppMsg)
        acrxDynamicLinker()->unlockApplication(applicationRecord);
    return AcRx::kRetOK;
}
