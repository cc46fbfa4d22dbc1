// What the six pseudo entities share: a host native class (`Base`) with the entity mixin. Outside a
// database the entity is its host class; in a database it draws, explodes, intersects and answers
// sub-entity queries from its platform object. Its DWG record is the host's fields, the record
// version and the mixin's link block (KrsPseudoRecords.cpp); its DXF record is the host's fields and
// the class's DXF name, and reading one is refused (301), so the host keeps such an entity as a proxy.
//
// `Self` is the pseudo class (its desc() is the class descriptor). The operations are defined in
// KrsPseudoEntityImpl.h and instantiated once for the six classes (krsPseudoEntities.cpp).
#pragma once

#include "entities/CKRSEntity2.h"
#include "kernel/KrsHostClass.h"

#include "db_entities.h"

#include <type_traits>

// The status of a pseudo record that cannot be read (a DXF record, an unknown version, a damaged link
// block or old record).
constexpr Acad::ErrorStatus KRS_E_PSEUDO_RECORD = static_cast<Acad::ErrorStatus>(301);
// The record version a pseudo entity writes after its host fields.
constexpr int32_t KRS_PSEUDO_RECORD_VERSION = 2;

template <class Self, class Base> class KrsPseudoEntity : public Base, public CKRSEntity2 {
public:
    // The hatch keeps its host class's copies, sub-entities and intersections.
    static constexpr bool kHostSubentities = std::is_same_v<Base, AcDbHatch>;

    using Base::Base;
    KrsPseudoEntity() = default;

    AcRxClass* isA() const override;

    // The mixin's view of the host entity (the linetype scale stays the mixin's 1.0).
    AcDbObjectId objectId() const override { return AcDbObject::objectId(); }
    AcDbObjectId ownerId() const override { return AcDbObject::ownerId(); }
    void assertReadEnabled() const override { AcDbObject::assertReadEnabled(); }
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true) override {
        AcDbObject::assertWriteEnabled(autoUndo, recordModified);
    }
    bool inDatabase() const { return !AcDbObject::objectId().isNull(); }

    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subHandOverTo(AcDbObject* newObject) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus
    subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark, const AcGePoint3d& pickPoint,
                                const AcGeMatrix3d& viewXform, int& numPaths,
                                AcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                AcDbObjectId* entityAndInsertStack = nullptr) const override;
    Acad::ErrorStatus subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                  AcDbGsMarkerArray& gsMarkers) const override;
    AcDbEntity* subSubentPtr(const AcDbFullSubentPath& path) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                       Adesk::GsMarker otherGsMarker = 0) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       const AcGePlane& projPlane, AcGePoint3dArray& points,
                                       Adesk::GsMarker thisGsMarker = 0,
                                       Adesk::GsMarker otherGsMarker = 0) const override;
};

// The record after the host fields of the pseudo class `className` (KrsPseudoRecords.cpp): the
// version, then the link block (or, in version 1, the old geometry record read for the platform
// type `legacyType`). eOk, or KRS_E_PSEUDO_RECORD after reporting a version above 2.
Acad::ErrorStatus krsReadPseudoRecord(AcDbDwgFiler* filer, CKRSEntity2& mixin, AcDbEntity* entity,
                                      const wchar_t* className);
void krsWritePseudoRecord(AcDbDwgFiler* filer, CKRSEntity2& mixin, AcDbObject* entity);
// The old geometry record (version 1) of a pseudo entity: 0, or E_FAIL when it cannot be read or no
// platform object can be made for it. A mixin that has a platform object keeps it.
HRESULT krsReadPseudoLegacyRecord(AcDbDwgFiler* filer, CKRSEntity2& mixin, AcDbEntity* entity,
                                  const GUID& type);
// The platform type of a pseudo class's old record ({00000014-...} for the ellipse, the hatch type
// for the hatch), by class name; null for another name.
const GUID* krsPseudoLegacyType(const wchar_t* className);
