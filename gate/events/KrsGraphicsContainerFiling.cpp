// The version word of the graphics containers' DWG records.
#include "events/KrsGraphicsContainerFiling.h"

#include <cstdint>

namespace {
// One constant is both the number written and the highest number accepted on reading, so raising
// it keeps older records readable, while code built with the smaller value answers eMakeMeProxy.
constexpr int32_t kContainerVersion = 1;
}

Acad::ErrorStatus krsWriteContainerVersion(AcDbDwgFiler* filer) {
    return filer->writeInt32(kContainerVersion);
}

Acad::ErrorStatus krsReadContainerVersion(AcDbDwgFiler* filer) {
    int32_t version = 0;
    const Acad::ErrorStatus status = filer->readInt32(&version);
    if (status != Acad::eOk)
        return status;
    return version > kContainerVersion ? Acad::eMakeMeProxy : Acad::eOk;
}
