// What the platform asks of a drawing export (the native gate's slot 1): the target file and how the
// objects are written.
#pragma once

#include "krstempl/KrsString.h"

struct KrsDwgExportOptions {
    // The target file; empty: the user is asked with a save dialog.
    KrsStringW path;
    // Everything in the active document's space instead of the given objects.
    bool exportCurrentSpace = false;
    // A drawing frame around the objects; cleared by the export when the user cancels its editing.
    bool addFormat = false;
    // The frame is edited by the user before the export.
    bool editFormat = false;
    // Every platform object of the written drawing is exploded into host entities.
    bool explodeObjects = false;
};
