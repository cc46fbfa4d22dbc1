// Until the host-object wrappers exist no wrapped entity carries hidden lines.
#include "KrsWrappedEntities.h"

bool krsWrappedEntityWithHiddenLines(IKrObject*, AcDbObjectId&) {
    return false;
}
