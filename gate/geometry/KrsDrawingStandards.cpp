#include "KrsDrawingStandards.h"

HRESULT krsApplyDrawingStandards(AcDbDatabase* database) {
    return database ? S_FALSE : E_POINTER;
}
