/*
 * Forwards block reference creation, result code included, to krsNewBlockReference.
 */
#include "documents/KrsBlockReferenceFactory.h"

#include "documents/CKrBlockRef.h"

HRESULT krsCreateBlockReference(IKrObject** object) {
    return krsNewBlockReference(object);
}
