// Test modules of the application manager, one source built several times (PROBE_NAME):
// PlatformProbeA and PlatformProbeB tell the context when they start and stop (PlatformHostProbe does
// the same as a host application module, PROBE_HOST_APPLICATION); PlatformProbeLeaky
// registers a class, subscribes a sink and hands the object manager an object, and takes none of it
// back; PlatformProbeThrows throws from KRSInit; PlatformNoEntries exports none of the platform
// entries.
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/IKrObject.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/KrsEventSinks.h"
#include "KrTypGlobals.h"

#include <stdexcept>

#define PROBE_API extern "C" __attribute__((visibility("default")))

#ifdef PROBE_NO_ENTRIES
PROBE_API int ProbeIsNoPlatformModule() {
    return 1;
}
#else

namespace {

void tell(const wchar_t* what) {
    if (IKrContext* context = gpKrContext)
        context->LogMessage(L"%s: %s", PROBE_NAME, what);
}

#ifdef PROBE_LEAKY
constexpr GUID kLeakyType{0xABCDEF01, 0x2345, 0x6789, {1, 1, 2, 3, 5, 8, 13, 21}};
class LeakyObject final : public IKrObject {
public:
    LeakyObject() : m_id(kLeakyType, 1) {}
    const krsWorkID& getWorkID() override { return m_id; }

private:
    krsWorkID m_id;
};
HRESULT makeLeaky(IKrObject** object) {
    *object = new LeakyObject;
    return S_OK;
}
class LeakySink final : public IKrEventsSink {};
LeakySink gSink;
#endif

} // namespace

PROBE_API HRESULT KRSInit() {
    tell(L"KRSInit");
#ifdef PROBE_THROWS
    throw std::runtime_error("the probe fails to start");
#endif
#ifdef PROBE_LEAKY
    gpKrObjManager->RegisterClass(kLeakyType, makeLeaky, L"Leaky object", -1, 0, 0);
    gpKrContext->Advise(&gSink, 0, krsGetModuleCookie(nullptr));
    IKrObject* object = nullptr;
    gpKrObjManager->CreateObject(&object, kLeakyType, nullptr);
    gpKrObjManager->AddObject(object);
    object->Release();
#endif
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
#endif

#ifdef PROBE_HOST_APPLICATION
#include "host_api.h"

PROBE_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    if (message == AcRx::kInitAppMsg)
        acrxDynamicLinker()->unlockApplication(applicationRecord);
    return AcRx::kRetOK;
}
#endif
