// The view's side of the pairing with its owner wrapper.
#include "geometry/KrsViewPairing.h"

#include "IKrObjects/IKrObjects.h"

ULONG krsReleasePairedView(IKrEntity* view, int32_t& refCount) {
    IKrDbObject* ownerObject = view->m_DbObject;
    KrsViewOwner* owner = ownerObject ? dynamic_cast<KrsViewOwner*>(ownerObject) : nullptr;
    // Only an owner whose link is this view holds a reference to it.
    const bool ownerHoldsView = owner && ownerObject->m_pStdGeometry.p == view;
    int32_t count = --refCount;
    if (count == 0) {
        if (!ownerObject || !ownerHoldsView || owner->viewOwnerRefCount() <= 1) {
            delete view; // releases the owner in turn
            return 0;
        }
        refCount = count = 1;
    }
    if (count == 1 && ownerHoldsView && owner->viewOwnerRefCount() == 1) {
        owner->dropViewLink();
        delete view; // releases the owner in turn
        return 0;
    }
    return static_cast<ULONG>(count);
}
