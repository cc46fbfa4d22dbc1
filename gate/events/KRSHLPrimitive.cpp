// The highlight primitive: its fields, records, identity in the id map and host behaviour.
#include "events/KRSHLPrimitive.h"

#include "documents/CIdsManager.h"
#include "events/KrsGraphicsFeatures.h"
#include "events/KrsKeepGateLoaded.h"
#include "kernel/KrsGateModule.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsGraphics.h"
#include "KrTypGlobals.h"

#include <new>

namespace {
// Holds the data side of the highlight entity: guarded field access, the drawing record, and the
// link between its work id and its host object id. The constructor gives each primitive a fresh
// work id; reading a record replaces it with the saved one and binds that to the object id, while
// erasing and unerasing remove and restore the binding. The id map is reached through a global
// that may be null, and then the binding steps are skipped. Moving, recolouring by index and
// changing the line weight have no effect on the entity.
constexpr int32_t kRecordVersion = 1;

} // namespace

// Returns null when memory runs out; otherwise the caller receives the new object.
AcRxObject* krsNewHighlightPrimitive() {
    return new (std::nothrow) KRSHLPrimitive;
}

KRSHLPrimitive::KRSHLPrimitive()
    : m_workId(krsNewObjectWorkID()), m_nHighlightColor(krsGraphicsColor(KRS_GRAPHICS_DEFAULT_COLOR)) {
    krsKeepGateLoaded(); // a drawing that holds primitives may close after the gate stopped
}

// Like the other setters, needs the entity open for write; the assertion comes before the change
// so that the host can record the old state for undo.
void KRSHLPrimitive::setPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    m_point = point;
}
void KRSHLPrimitive::setDirection(const AcGeVector3d& direction) {
    assertWriteEnabled();
    m_direction = direction;
}
void KRSHLPrimitive::setKind(int32_t kind) {
    assertWriteEnabled();
    m_nKind = kind;
}
void KRSHLPrimitive::setState(int32_t state) {
    assertWriteEnabled();
    m_nState = state;
}
void KRSHLPrimitive::setHighlightColor(int32_t color) {
    assertWriteEnabled();
    m_nHighlightColor = color;
}
void KRSHLPrimitive::setSize(double size) {
    assertWriteEnabled();
    m_dSize = size;
}
krsWorkID KRSHLPrimitive::getWorkID() const {
    assertReadEnabled();
    return m_workId;
}
int32_t KRSHLPrimitive::getState() const {
    assertReadEnabled();
    return m_nState;
}

// The base class goes first, so a refused erase leaves the id map untouched. With erasing false,
// as when an erase is undone, the same work id is bound again under the current owner.
Acad::ErrorStatus KRSHLPrimitive::subErase(bool erasing) {
    const Acad::ErrorStatus status = AcDbEntity::subErase(erasing);
    if (status != Acad::eOk)
        return status;
    if (gpIdsManager) {
        if (erasing)
            gpIdsManager->unbind(m_workId, objectId(), false);
        else
            gpIdsManager->bind(m_workId, objectId(), ownerId(), false);
    }
    return Acad::eOk;
}

// The order and types here must match dwgInFields; a change to either needs a new record version.
// Size and highlight colour are not written, so a primitive loaded from a drawing has size 0,
// meaning no limit, and the default colour.
Acad::ErrorStatus KRSHLPrimitive::dwgOutFields(AcDbDwgFiler* filer) const {
    const Acad::ErrorStatus status = AcDbEntity::dwgOutFields(filer);
    if (status != Acad::eOk)
        return status;
    filer->writeInt32(kRecordVersion);
    filer->writePoint3d(m_point);
    filer->writeVector3d(m_direction);
    filer->writeInt32(m_nKind);
    filer->writeInt32(m_nState);
    filer->writeBytes(&m_workId.guid, sizeof m_workId.guid);
    filer->writeInt32(m_workId.subIndex);
    return filer->filerStatus();
}

Acad::ErrorStatus KRSHLPrimitive::dwgInFields(AcDbDwgFiler* filer) {
    Acad::ErrorStatus status = AcDbEntity::dwgInFields(filer);
    if (status != Acad::eOk)
        return status;
    int32_t version = 0;
    status = filer->readInt32(&version);
    if (status != Acad::eOk)
        return status;
    // Any other version makes the host keep the object as a proxy instead of reading fields in an
    // unknown layout.
    if (version != kRecordVersion) {
        if (IKrContext* context = gpKrContext)
            context->ReportUnsupportedVersion(L"KRSHLPrimitive", version);
        return Acad::eMakeMeProxy;
    }
    filer->readPoint3d(&m_point);
    filer->readVector3d(&m_direction);
    filer->readInt32(&m_nKind);
    filer->readInt32(&m_nState);
    filer->readBytes(&m_workId.guid, sizeof m_workId.guid);
    filer->readInt32(&m_workId.subIndex);
    // Binds only after a complete read and only when the object already has an id, since the map
    // needs one to point at.
    if (filer->filerStatus() == Acad::eOk && gpIdsManager && !objectId().isNull())
        gpIdsManager->ensureBinding(m_workId, objectId(), ownerId(), 1);
    return filer->filerStatus();
}

// Writes the base data and the subclass marker but none of the highlight's own fields, which is
// why dxfInFields cannot rebuild a primitive and asks for a proxy.
Acad::ErrorStatus KRSHLPrimitive::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbEntity::dxfOutFields(filer);
    filer->writeSubclass(desc()->dxfName());
    return filer->filerStatus();
}

Acad::ErrorStatus KRSHLPrimitive::dxfInFields(AcDbDxfFiler*) {
    return Acad::eMakeMeProxy;
}

Acad::ErrorStatus KRSHLPrimitive::setColorIndex(int, bool) {
    return Acad::eNotApplicable;
}

Acad::ErrorStatus KRSHLPrimitive::setLineWeight(AcDb::LineWeight, bool) {
    return Acad::eNotApplicable;
}

// Reports success without moving anything, so a host command that transforms a selection goes on
// while the highlight stays at its point.
Acad::ErrorStatus KRSHLPrimitive::subTransformBy(const AcGeMatrix3d&) {
    return Acad::eOk;
}

// The copy keeps the new work id from its constructor, so two entities never share one through
// this path. As subTransformBy does nothing, it lies at the same point as the source. The caller
// takes ownership.
Acad::ErrorStatus KRSHLPrimitive::subGetTransformedCopy(const AcGeMatrix3d& matrix,
                                                        AcDbEntity*& entity) const {
    auto* copy = new (std::nothrow) KRSHLPrimitive;
    if (!copy)
        return Acad::eNullObjectPointer;
    copy->m_point = m_point;
    copy->m_direction = m_direction;
    copy->m_nKind = m_nKind;
    copy->m_nState = m_nState;
    copy->m_nHighlightColor = m_nHighlightColor;
    copy->subTransformBy(matrix);
    entity = copy;
    return Acad::eOk;
}

// Only the point counts: the drawn size differs from viewport to viewport, so it has no fixed
// extents.
Acad::ErrorStatus KRSHLPrimitive::subGetGeomExtents(AcDbExtents& extents) const {
    extents.addPoint(m_point);
    return Acad::eOk;
}

// The snap mode is not looked at, so the point is offered for whichever mode the host asks about.
Acad::ErrorStatus KRSHLPrimitive::subGetOsnapPoints(AcDb::OsnapMode, Adesk::GsMarker, const AcGePoint3d&,
                                                    const AcGePoint3d&, const AcGeMatrix3d&,
                                                    AcGePoint3dArray& snapPoints, AcDbIntArray&) const {
    if (m_nKind != kNoSnapKind)
        snapPoints.push_back(m_point);
    return Acad::eOk;
}
