/*
 * Defines the shared event state and looks ids up linearly in its deep-clone list.
 */
#include "kernel/KrsEventState.h"

#include <algorithm>

KrsEventState gKrsEventState;
bool gGateIsWriting = false;
AcDbObjectIdArray* gPasteCollector = nullptr;

bool KrsEventState::isDeepCloned(const AcDbObjectId& id) const {
    return std::find(deepCloneIds.begin(), deepCloneIds.end(), id) != deepCloneIds.end();
}
