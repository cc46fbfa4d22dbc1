// The operations the pseudo entities share (KrsPseudoEntity.h); included once, where the six classes
// are instantiated.
#pragma once

#include "entities/KrsPseudoEntity.h"

#include "documents/CIdsManager.h"

#include "db_filer.h"

// Bridges the host's virtual calls on an entity to the platform object behind it. Most overrides
// let Base do its own work first and go on to the mixin or the record functions only if Base
// succeeded. Drawing, sub-entity and intersection calls choose a side instead: an entity outside
// the database is handled by Base, one inside it by CKRSEntity2, and kHostSubentities keeps the
// sub-entity and intersection calls with Base in either case. Reading and writing must stay mirror
// images, host fields before the pseudo record.
template <class Self, class Base> AcRxClass* KrsPseudoEntity<Self, Base>::isA() const {
    // Before the class is registered (a unit test's entity) the host class answers.
    AcRxClass* own = Self::desc();
    return own ? own : Base::desc();
}

// An entity in the database is drawn by CKRSEntity2 from the platform side. One outside it, such
// as a fresh copy, still draws its host geometry.
template <class Self, class Base> bool KrsPseudoEntity<Self, Base>::subWorldDraw(AcGiWorldDraw* worldDraw) {
    AcDbObject::assertReadEnabled();
    if (!inDatabase())
        return Base::subWorldDraw(worldDraw);
    CKRSEntity2::worldDraw(this, worldDraw, true);
    // True tells the host that the graphics are complete, so it asks for no separate drawing per
    // viewport.
    return true;
}

// onClose runs only after the host has accepted the close, so a refused close triggers no platform
// work.
template <class Self, class Base> Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subClose() {
    const Acad::ErrorStatus status = Base::subClose();
    if (status != Acad::eOk)
        return status;
    onClose(this);
    return Acad::eOk;
}

// The same path serves erasing and unerasing: the flag is passed on to onErase, whose status
// becomes the result once the host has agreed.
template <class Self, class Base> Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subErase(bool erasing) {
    assertWriteEnabled(true, true);
    const Acad::ErrorStatus status = Base::subErase(erasing);
    if (status != Acad::eOk)
        return status;
    return onErase(erasing);
}

// The entity's work id leaves the id map with its identity: only once the host has handed the
// identity over, so that a refused hand-over keeps the entity's binding.
template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subHandOverTo(AcDbObject* newObject) {
    // Both ids are fetched before the hand-over, because afterwards this object no longer holds
    // the database identity and the lookup by id would come too late.
    const AcDbObjectId id = AcDbObject::objectId();
    const krsWorkID workId = gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, true) : krsWorkID();
    const Acad::ErrorStatus status = Base::subHandOverTo(newObject);
    if (status == Acad::eOk && gpIdsManager)
        gpIdsManager->unbind(workId, id, true);
    return status;
}

// The host fields must be consumed first, since the pseudo record begins exactly where they end. A
// failed host read stops here, with the filer at no known position for the record.
template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled(true, true);
    const Acad::ErrorStatus status = Base::dwgInFields(filer);
    if (status != Acad::eOk)
        return status;
    return krsReadPseudoRecord(filer, *this, this, Self::desc() ? Self::desc()->name() : L"");
}

template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::assertReadEnabled();
    const Acad::ErrorStatus status = Base::dwgOutFields(filer);
    if (status != Acad::eOk)
        return status;
    // The record writer takes a non-const mixin and entity, while the host calls this method as
    // const; hence the cast.
    auto* self = const_cast<KrsPseudoEntity*>(this);
    krsWritePseudoRecord(filer, *self, self);
    return filer->filerStatus();
}

// DXF input is refused outright, without touching the filer, with the same status a DWG record of
// an unsupported version gets.
template <class Self, class Base> Acad::ErrorStatus KrsPseudoEntity<Self, Base>::dxfInFields(AcDbDxfFiler*) {
    return KRS_E_PSEUDO_RECORD;
}

template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::dxfOutFields(AcDbDxfFiler* filer) const {
    Base::dxfOutFields(filer);
    const AcRxClass* cls = Self::desc();
    filer->writeSubclass(cls && cls->dxfName() ? cls->dxfName() : L"");
    return filer->filerStatus();
}

// onTransform is called while the host geometry is still in its old place; Base moves it
// afterwards and supplies the status.
template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subTransformBy(const AcGeMatrix3d& matrix) {
    onTransform(matrix);
    return Base::subTransformBy(matrix);
}

// The copy comes through the record (it gets a platform object of its own); a copy whose
// transformation failed is deleted and the failure answered.
template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subGetTransformedCopy(const AcGeMatrix3d& matrix,
                                                                     AcDbEntity*& entity) const {
    // Classes that keep the host's sub-entities also keep its way of copying; the choice is made
    // at compile time for each instantiation.
    if constexpr (kHostSubentities)
        return Base::subGetTransformedCopy(matrix, entity);
    AcDbObject::assertReadEnabled();
    // Cleared before any work, so the caller holds null on each failure below and owns the copy
    // only when eOk is returned.
    entity = nullptr;
    auto* copy = AcDbEntity::cast(this->clone());
    if (!copy)
        return Acad::eNotApplicable;
    const Acad::ErrorStatus status = copy->transformBy(matrix);
    if (status != Acad::eOk) {
        delete copy;
        return status;
    }
    entity = copy;
    return Acad::eOk;
}

// The platform object's explosion has precedence; the host's geometry is exploded only when
// CKRSEntity2 reports failure.
template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subExplode(AcDbVoidPtrArray& entitySet) const {
    if (SUCCEEDED(CKRSEntity2::explode(this, entitySet)))
        return Acad::eOk;
    return Base::subExplode(entitySet);
}

template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subGetSubentPathsAtGsMarker(
    AcDb::SubentType type, Adesk::GsMarker gsMark, const AcGePoint3d& pickPoint,
    const AcGeMatrix3d& viewXform, int& numPaths, AcDbFullSubentPath*& subentPaths, int numInserts,
    AcDbObjectId* entityAndInsertStack) const {
    // In the platform branch the marker alone names the edge, so the pick point, view matrix and
    // insert stack are not passed on.
    if (kHostSubentities || !inDatabase())
        return Base::subGetSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, numPaths, subentPaths,
                                                 numInserts, entityAndInsertStack);
    return subentPathsAtMarker(type, gsMark, numPaths, subentPaths);
}

template <class Self, class Base>
Acad::ErrorStatus
KrsPseudoEntity<Self, Base>::subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                         AcDbGsMarkerArray& gsMarkers) const {
    if (kHostSubentities || !inDatabase())
        return Base::subGetGsMarkersAtSubentPath(subPath, gsMarkers);
    return markersAtSubentPath(subPath, gsMarkers);
}

template <class Self, class Base>
AcDbEntity* KrsPseudoEntity<Self, Base>::subSubentPtr(const AcDbFullSubentPath& path) const {
    if (kHostSubentities || !inDatabase())
        return Base::subSubentPtr(path);
    return CKRSEntity2::subentPtr(path);
}

template <class Self, class Base>
Acad::ErrorStatus
KrsPseudoEntity<Self, Base>::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                              AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                              Adesk::GsMarker otherGsMarker) const {
    if (kHostSubentities || !inDatabase())
        return Base::subIntersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
    // The null plane is what sets this overload apart from the next one, which passes its
    // projection plane to the same routine.
    return CKRSEntity2::intersectWith(this, entity, intType, nullptr, points, thisGsMarker, otherGsMarker);
}

template <class Self, class Base>
Acad::ErrorStatus KrsPseudoEntity<Self, Base>::subIntersectWith(
    const AcDbEntity* entity, AcDb::Intersect intType, const AcGePlane& projPlane, AcGePoint3dArray& points,
    Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
    if (kHostSubentities || !inDatabase())
        return Base::subIntersectWith(entity, intType, projPlane, points, thisGsMarker, otherGsMarker);
    return CKRSEntity2::intersectWith(this, entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}
