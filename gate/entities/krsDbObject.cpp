// The registration of krsDbObject and the host operations it answers from the platform object:
// drawing and explode through the mixin, close and erase, the hand-over, the notifications of watched
// objects, extents, object snaps and transformation. The curve protocol is in krsDbObjectCurve.cpp,
// the DWG record in krsDbObjectFiling.cpp.
#include "entities/krsDbObject.h"

#include "documents/CIdsManager.h"
#include "geometry/KrsGeConversions.h"

#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "KrTypGlobals.h"
#include "db_dictionary.h"
#include "db_field.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The class's pseudo-constructor: a plain entity, or null when no memory is to be had.
AcRxObject* newDbObject() {
    return new (std::nothrow) krsDbObject;
}

constexpr double kTransformTolerance = 1e-4;
// The platform's event that tells an entity which platform entity replaces it ("newobject").
constexpr uint32_t kReplacedEvent = 0x40000;
constexpr int32_t kModifiedKind = 1;
constexpr int32_t kErasedKind = 2;

// The owner of an object, read through a dictionary open; null when it cannot be opened.
AcDbObjectId dictionaryOwner(const AcDbObjectId& id) {
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, id, AcDb::kForRead) != Acad::eOk || !dictionary)
        return AcDbObjectId();
    const AcDbObjectId owner = dictionary->ownerId();
    dictionary->close();
    return owner;
}

// The changed object as the platform knows it: an attribute by its block reference, a field by the
// object whose extension dictionary holds it (the walk stops at an owner that cannot be opened).
AcDbObjectId reportedId(const AcDbObject* object) {
    if (AcDbAttribute::cast(object))
        return object->ownerId();
    if (!AcDbField::cast(object))
        return object->objectId();
    AcDbObjectId reached = object->ownerId();
    for (int level = 0; level < 2; ++level) {
        const AcDbObjectId owner = dictionaryOwner(reached);
        if (owner.isNull())
            break;
        reached = owner;
    }
    return reached;
}

void reportWatched(IKrDbObject* watcher, const AcDbObjectId& changed, int32_t kind) {
    krsWorkID found;
    if (!gpIdsManager || !gpIdsManager->LookupByAcadId(changed, found, true))
        return;
    if (IKrObjManager* objects = gpKrObjManager)
        objects->OnObjectModified(&watcher->getWorkID(), found, kind);
}

void transformList(krsGeomEntArray& list, const KrGeMatrix3d& matrix) {
    for (int i = 0; i < list.GetSize(); ++i)
        list[i].transformBy(matrix);
}

} // namespace

KRS_DEFINE_HOST_CLASS(krsDbObject, L"krsDbObject", L"AcDbCurve", KRS_PROXY_FLAGS, L"krsDbObject",
                      &newDbObject)

bool krsDbObject::subWorldDraw(AcGiWorldDraw* worldDraw) {
    return CKRSEntity2::worldDraw(this, worldDraw, true) != KRS_S_DRAW_PER_VIEWPORT;
}

void krsDbObject::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    CKRSEntity2::viewportDraw(this, viewportDraw);
}

Acad::ErrorStatus krsDbObject::subClose() {
    const Acad::ErrorStatus status = AcDbCurve::subClose();
    if (status != Acad::eOk)
        return status;
    onClose(this);
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::subErase(bool erasing) {
    if (erasing)
        AcDbObject::assertWriteEnabled(true, true);
    const Acad::ErrorStatus status = AcDbCurve::subErase(erasing);
    if (status != Acad::eOk)
        return status;
    return onErase(erasing);
}

// The replacing object's platform object takes over this one's identity and is told which platform
// entity it replaces; this platform object leaves under a fresh work id.
Acad::ErrorStatus krsDbObject::subHandOverTo(AcDbObject* newObject) {
    const Acad::ErrorStatus status = AcDbCurve::subHandOverTo(newObject);
    if (status != Acad::eOk)
        return status;
    if (!m_pDbObject)
        return Acad::eOk;
    IKrObjManager* objects = gpKrObjManager;
    if (!objects || !(objects->GetState() & KRS_OBJMAN_UNDO_RUNNING)) {
        auto* replacing = dynamic_cast<krsDbObject*>(newObject);
        IKrDbObject* taking = replacing ? replacing->platformObject() : nullptr;
        if (taking) {
            taking->m_GUID = m_pDbObject->m_GUID;
            if (IKrEntity* sink = platformEntity()) {
                IKrEntity* newEntity = replacing->platformEntity();
                double carried = 0;
                static_assert(sizeof carried == sizeof newEntity || sizeof newEntity == 4);
                std::memcpy(&carried, &newEntity, sizeof newEntity);
                KrsNamedPropertyList properties;
                properties.Add(KrsNamedProperty(L"newobject", carried));
                sink->onSystemEvent(kReplacedEvent, &properties);
            }
            taking->m_lStatus |= KRS_OBJECT_LINKED;
        }
    }
    if (objects) {
        objects->SetObjectState(m_pDbObject->getWorkID(), 0);
        objects->ObjectRemoved(m_pDbObject->getWorkID());
    }
    m_pDbObject->m_WorkID = krsNewObjectWorkID();
    return Acad::eOk;
}

void krsDbObject::modified(const AcDbObject* object) {
    if (!m_pDbObject || (m_pDbObject->m_lStatus & KRS_OBJECT_QUIET) || !object)
        return;
    reportWatched(m_pDbObject, reportedId(object), kModifiedKind);
}

void krsDbObject::erased(const AcDbObject* object, bool erasing) {
    if (!m_pDbObject || (m_pDbObject->m_lStatus & KRS_OBJECT_QUIET) || !erasing || !object)
        return;
    reportWatched(m_pDbObject, object->objectId(), kErasedKind);
}

// The platform entity's bounding block, made axis-parallel; the extents lie in the plane z = 0 at
// their base.
Acad::ErrorStatus krsDbObject::subGetGeomExtents(AcDbExtents& extents) const {
    auto* entity = dynamic_cast<IKrDbEntity*>(m_pDbObject);
    if (!entity)
        return Acad::eInvalidExtents;
    _krsBoundBlock block;
    entity->getBoundingBox(block);
    KrGePoint3d low = block.m_base, high = block.m_base;
    for (int corner = 1; corner < 8; ++corner) {
        KrGePoint3d p = block.m_base;
        if (corner & 1)
            p += block.m_axisX;
        if (corner & 2)
            p += block.m_axisY;
        if (corner & 4)
            p += block.m_axisZ;
        low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // The orthogonal block's base and its span in x and y (the third direction is not used).
    extents.set(AcGePoint3d(low.x, low.y, 0), AcGePoint3d(high.x, high.y, 0));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker /*gsSelectionMark*/,
                                                 const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                 const AcGeMatrix3d& /*viewXform*/,
                                                 AcGePoint3dArray& snapPoints,
                                                 AcDbIntArray& /*geomIds*/) const {
    AcDbObject::assertReadEnabled();
    auto* entity = dynamic_cast<IKrDbEntity*>(m_pDbObject);
    if (!entity)
        return Acad::eOk;
    KrsArray<KrGePoint3d> points;
    if (entity->getOsnapPoints(static_cast<KrOsnapMode>(mode),
                               KrGePoint3d(pickPoint.x, pickPoint.y, pickPoint.z),
                               KrGePoint3d(lastPoint.x, lastPoint.y, lastPoint.z), points) == S_OK)
        for (int i = 0; i < points.GetSize(); ++i)
            snapPoints.push_back(toAcGePoint3d(points[i]));
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::subTransformBy(const AcGeMatrix3d& matrix) {
    KrGeMatrix3d transform;
    krs::ge_layout::copyRaw(&transform, &matrix, 1);
    KrGeTol tolerance;
    tolerance.setEqualPoint(kTransformTolerance);
    tolerance.setEqualVector(kTransformTolerance);
    if (!transform.isUniScaledOrtho(tolerance))
        return KRS_E_CANNOT_SCALE_NON_UNIFORMLY;
    AcDbObject::assertWriteEnabled(true, true);
    if (!m_pDbObject)
        return Acad::eOk;
    m_pDbObject->m_lStatus |= KRS_OBJECT_HOST_CHANGED;
    if (auto* entity = dynamic_cast<IKrDbEntity*>(m_pDbObject)) {
        if (entity->transform(transform) < 0)
            return Acad::eOk;
    }
    IKrEntity* sink = platformEntity();
    if (!sink)
        return Acad::eOk;
    KrGeMatrix3d own;
    if (sink->getBlockTransform(own) >= 0) // a placement of its own: the object moved it
        return Acad::eOk;
    transformList(sink->m_Geometry, transform);
    if (auto* drawn = dynamic_cast<IKrCdEntity*>(sink)) {
        transformList(drawn->m_GeometryA, transform);
        transformList(drawn->m_GeometryB, transform);
    }
    return Acad::eOk;
}

Acad::ErrorStatus krsDbObject::subExplode(AcDbVoidPtrArray& entitySet) const {
    return CKRSEntity2::explode(this, entitySet) >= 0 ? Acad::eOk : Acad::eNotApplicable;
}
