// The drawing standards: not built yet.
#include "geometry/KrsDrawingStandards.h"

HRESULT krsApplyDrawingStandards(AcDbDatabase*, int, int) {
    return E_NOTIMPL;
}

void krsLoadStandardLinetypes(AcDbDatabase*, int32_t) {}
