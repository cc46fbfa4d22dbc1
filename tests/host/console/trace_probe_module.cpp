// An application that tells whether a debug monitor window is there when it is loaded.
#include "host_api.h"

#include "windows.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    if (message == AcRx::kInitAppMsg) {
        acrxDynamicLinker()->unlockApplication(applicationRecord);
        acutPrintf(FindWindowW(L"_indebmon", nullptr) ? L"\nDebug monitor: present\n"
                                                      : L"\nDebug monitor: absent\n");
    }
    return AcRx::kRetOK;
}
