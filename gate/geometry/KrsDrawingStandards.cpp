#include "geometry/KrsDrawingStandards.h"

HRESULT krsApplyDrawingStandards(AcDbDatabase*, int, int) {
    return E_NOTIMPL;
}
