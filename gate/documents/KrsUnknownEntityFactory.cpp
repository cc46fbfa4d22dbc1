/*
 * Passes the registered factory call on to the unknown-entity wrapper's own maker.
 */
#include "documents/KrsUnknownEntityFactory.h"

#include "documents/CKrUnknownEntity.h"

HRESULT krsCreateUnknownEntity(IKrObject** object) {
    return krsNewUnknownEntity(object);
}
