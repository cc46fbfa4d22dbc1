// A host application module of another product, under a name the platform loader looks for: the
// loader of another product of the family ("LWLoader.arx", ...), or an object enabler
// "krsacLoader.dbx" with the version of its resource file. It only unlocks itself.
#include "host_api.h"

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message,
                                                                                  void* applicationRecord) {
    if (message == AcRx::kInitAppMsg)
        acrxDynamicLinker()->unlockApplication(applicationRecord);
    return AcRx::kRetOK;
}
