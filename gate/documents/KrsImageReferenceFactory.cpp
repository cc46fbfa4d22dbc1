/*
 * Creates image reference wrappers by forwarding to krsNewImageReference and returning its result.
 */
#include "documents/KrsImageReferenceFactory.h"

#include "documents/CKrImageRef.h"

HRESULT krsCreateImageReference(IKrObject** object) {
    return krsNewImageReference(object);
}
