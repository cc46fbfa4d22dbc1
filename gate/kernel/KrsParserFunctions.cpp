// The parser functions of the working drawing's orthogonal mode.
#include "kernel/KrsParserFunctions.h"

#include "host_api.h"

namespace {

// One value for the whole module, not one per drawing: a mode saved in one drawing is restored
// into whichever is current later, and a second save overwrites the first.
bool gSavedOrthoMode = false;

AcDbDatabase* workingDrawing() {
    return acdbHostApplicationServices()->workingDatabase();
}

} // namespace

int32_t EnableORTOMode(int32_t count, const double* arguments) {
    // A null argument list is refused like a wrong count, before anything is read from it.
    if (count != 1 || !arguments)
        return 0;
    if (AcDbDatabase* drawing = workingDrawing())
        drawing->setOrthomode(arguments[0] != 0);
    return 1;
}

int32_t SaveORTOMode(int32_t, const double*) {
    if (AcDbDatabase* drawing = workingDrawing())
        gSavedOrthoMode = drawing->orthomode();
    return 1;
}

int32_t RestoreORTOMode(int32_t, const double*) {
    if (AcDbDatabase* drawing = workingDrawing())
        drawing->setOrthomode(gSavedOrthoMode);
    return 1;
}
