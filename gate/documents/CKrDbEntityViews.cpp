// The views of host entities that are not plain geometry, made or refreshed when the wrapper refreshes
// from its host entity: a block reference gets a block-reference view, a raster image an image view,
// and any other entity that no view takes an unknown-entity view with the host's properties. Each view
// holds the wrapper as its owner while the wrapper holds it (geometry/KrsViewPairing.h).
#include "documents/CKrDbEntity.h"

#include "documents/CKrBlockRef.h"
#include "documents/CKrImageRef.h"
#include "documents/CKrUnknownEntity.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "host_api.h"

#include <cwchar>

namespace {

// The highlight primitive (the gate's own highlight entity) has no properties to load.
bool isHighlightPrimitive(const AcDbEntity* entity) {
    const AcRxClass* cls = entity->isA();
    return cls && cls->name() && std::wcscmp(cls->name(), L"KRSHLPrimitive") == 0;
}

// The owner's view when it is of that class, or null.
template <class View> View* linkedView(const CKrDbEntity& owner, REFIID clsid) {
    IKrEntity* view = owner.m_pStdGeometry;
    return view ? static_cast<View*>(view->getInterface(clsid)) : nullptr;
}

// A new view of that class linked both ways with the owner (a former view is released), or null.
template <class View> View* attachView(CKrDbEntity& owner) {
    auto* view = new View; // the platform allocator answers null without memory
    if (!view)
        return nullptr;
    view->m_DbObject = static_cast<IKrDbObject*>(&owner);
    owner.m_pStdGeometry.Attach(static_cast<IKrEntity*>(view)); // takes the creator's reference
    return view;
}

} // namespace

CKrBlockRef* CKrDbEntity::blockReferenceView() const {
    return linkedView<CKrBlockRef>(*this, CLSID_CKrBlockRef);
}

void CKrDbEntity::primeHostViews(AcDbEntity* entity) {
    if (AcDbBlockReference::cast(entity)) {
        auto* reference = linkedView<CKrBlockRef>(*this, CLSID_CKrBlockRef);
        if (!reference)
            reference = attachView<CKrBlockRef>(*this);
        if (reference)
            reference->init(entity);
    } else if (AcDbRasterImage::cast(entity) && !AcDbWipeout::cast(entity)) {
        // (A wipeout is an image without a picture: no image view can read it.)
        auto* image = linkedView<CKrImageRef>(*this, CLSID_CKrImageRef);
        if (!image)
            image = attachView<CKrImageRef>(*this);
        if (image)
            image->initFromRasterImage(entity);
    }
    if (!m_pStdGeometry)
        attachView<CKrUnknownEntity>(*this);
    if (auto* unknown = linkedView<CKrUnknownEntity>(*this, CLSID_CKrUnknownEntity);
        unknown && !isHighlightPrimitive(entity))
        unknown->refresh(entity);
}
