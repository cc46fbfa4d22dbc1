// A platform module of the demo application that DemoLoader starts ("Symbols.dll", "krsObjects.dll":
// one source, built under each name with KRS_DEMO_MODULE). The platform calls its entries; it says on
// the host's command line, through the platform context, when it is started and stopped.
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"

#include <string>

#define KRS_DEMO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void say(const wchar_t* what) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage((std::wstring(KRS_DEMO_MODULE) + L" " + what).c_str(), 0);
}

} // namespace

KRS_DEMO_EXPORT HRESULT KRSInit() {
    return S_OK;
}

KRS_DEMO_EXPORT int32_t KRSReInit() {
    say(L"started.");
    return 0;
}

KRS_DEMO_EXPORT HRESULT KRSUnInit() {
    say(L"stopped.");
    return S_OK;
}
