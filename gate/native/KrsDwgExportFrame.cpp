// The DWG export's drawing frame.
#include "native/KrsDwgExportFrame.h"

#include "documents/CIdsManager.h"
#include "kernel/CKrsTransactionManager.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "KRSTypes/KrsFailure.h"
#include "KrTypGlobals.h"
#include "db_all.h"

namespace {

// {F000001C-0004-AAAA-AAAA-050B00000000}, flag 0x20000000: the frame edited for an export.
constexpr int32_t kEditForExport = 0x20000000;
// Margin at scale 1. It is multiplied by the current scale, so at scale 100 the frame stands 4000
// units off the objects.
constexpr double kFrameMargin = 40.0;

// The extents as an orthogonal block, swollen in the drawing plane by `margin` on every side (objects
// without extents: the block of the base point alone).
_krsBoundBlock frameBounds(const AcDbExtents& extents, const AcGePoint3d& basePoint, double margin) {
    const bool empty = extents.isEmpty();
    const AcGePoint3d low = empty ? basePoint : extents.minPoint();
    const AcGePoint3d high = empty ? basePoint : extents.maxPoint();
    _krsBoundBlock bounds;
    bounds.m_bValid = true;
    bounds.m_bOrtho = true;
    // Extents (0,0,0)-(100,50,0) with margin 40 give the base (-40,-40,0), an X side of 180 and a
    // Y side of 130. The base moves out by one margin, so each side needs two to reach past the
    // far edge. Z gets no margin.
    bounds.m_base = KrGePoint3d(low.x - margin, low.y - margin, low.z);
    bounds.m_axisX = KrGeVector3d(high.x - low.x + 2 * margin, 0, 0);
    bounds.m_axisY = KrGeVector3d(0, high.y - low.y + 2 * margin, 0);
    bounds.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
    return bounds;
}

// The object must not be null. Without an ids manager the result is a null id, which callers test
// before use.
AcDbObjectId hostIdOf(IKrObject* object) {
    return gpIdsManager ? gpIdsManager->getIdByKrsId(object->getWorkID()) : AcDbObjectId();
}

} // namespace

// On success the base point becomes the frame's and its host id joins the list to be copied. If
// the frame cannot be made, or its edit is not confirmed, both keep the values they came with.
void KrsDwgExportFrame::add(KrsDwgExportOptions& options, const AcDbExtents& extents, AcGePoint3d& basePoint,
                            AcDbObjectIdArray& ids) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* created = nullptr;
    if (objects && SUCCEEDED(objects->CreateObject(&created, IID_IKrDrawingFrame, nullptr)) && created) {
        m_frame = MComQIPtr<IKrDrawingFrame, IID_IKrDrawingFrame>(created);
        created->Release();
    }
    if (!m_frame) {
        krsTraceW(L"Can not create format", __FILE__, __LINE__);
        return;
    }
    IKrStyleManager* styles = gpKrStyleManager;
    // Without a style manager the margin is used unscaled.
    const double rScale = styles ? styles->GetCurrentScale(true) : 1.0;
    KRSASSERT(rScale > 0.00001);
    const HRESULT bounded = m_frame->setBounds(frameBounds(extents, basePoint, kFrameMargin * rScale));
    KRSASSERT(SUCCEEDED(bounded));
    objects->addToDocument(m_frame.p, nullptr);
    // Kept so that an unconfirmed edit can restore the base point that the frame is about to
    // replace.
    const AcGePoint3d objectsBase = basePoint;
    KrGePoint3d frameBase;
    if (SUCCEEDED(m_frame->getBasePoint(frameBase)))
        basePoint = AcGePoint3d(frameBase.x, frameBase.y, frameBase.z);
    if (options.editFormat) {
        IKrEntity* entity = m_frame->m_pStdGeometry.p;
        const HRESULT edited = entity ? entity->onEdit(KrGePoint3d::kOrigin, kEditForExport) : E_FAIL;
        // Anything but S_OK counts as not confirmed, S_FALSE included. The export then carries on
        // without a frame, and the cleared option tells the caller so.
        if (edited != S_OK) {
            options.addFormat = false;
            objects->EraseObject(m_frame->getWorkID());
            // Needs the frame pointer to find the host id, so the pointer is cleared only
            // afterwards.
            eraseHostEntity();
            m_frame = MComQIPtr<IKrDrawingFrame, IID_IKrDrawingFrame>();
            basePoint = objectsBase;
            return;
        }
    }
    m_frame->update();
    // Appending the id is what makes the copy include the frame. A frame without a host entity is
    // left out of the list.
    const AcDbObjectId id = hostIdOf(m_frame.p);
    if (!id.isNull())
        ids.append(id);
}

void KrsDwgExportFrame::remove() {
    // Covers a frame that was never added, one dropped after its edit, and a second call, since
    // the pointer is cleared at the end.
    if (!m_frame)
        return;
    m_frame->erase();
    eraseHostEntity();
    m_frame = MComQIPtr<IKrDrawingFrame, IID_IKrDrawingFrame>();
}

// The frame was made for the export only: its host entity does not stay in the user's drawing.
void KrsDwgExportFrame::eraseHostEntity() {
    AcDbEntity* entity = nullptr;
    const AcDbObjectId id = hostIdOf(m_frame.p);
    if (!id.isNull() && openEntity(entity, id, AcDb::kForWrite) == S_OK && entity) {
        // The platform object was erased just before, so its host entity may already be gone; it
        // is erased here only if it is not.
        if (!entity->isErased())
            entity->erase();
        closeEntity(entity);
    }
}
