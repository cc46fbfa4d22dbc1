// The platform entity host's custom entity krsDbObject (parent AcDbCurve): it carries one platform
// object in a host drawing, through the entity mixin, and answers the host's queries from the platform
// object: drawing and explode (through the mixin), extents, object snaps, transformation, the curve
// protocol, the hand-over to a replacing object, the notifications of objects it watches, and its
// DWG record (the link block). Its class is registered at initialisation and deleted at unload;
// desc() is the class every class the native gate registers for a platform type derives from (those
// entities set m_pClass).
#pragma once

#include "entities/CKRSEntity2.h"
#include "kernel/KrsHostClass.h"

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "krstempl/KrsString.h"

#include "db_entities.h"

class KrsEntityGeometry;
class krsWorkIDArray;
class IKrsStream;
class krsDbObject;

// What the reader callback of an old record gives back besides the object's own stream (its flags,
// numbers and geometry lists belong to the module that supplies the callback).
struct KrsLegacyReadContext {
    int32_t flags = 0; // bits 0x1, 0x2, 0x4
    int32_t second = 0;
    double value = 0.0;
    krsGeomEntArray lists[3];
    KrGeMatrix3d matrix; // the identity
    krsDbObject* owner = nullptr;
    KrsStringA oldClassName; // set: the record is a current one of an old class
    bool mark = false;
};
// The reader callback of an old record: 0 when it has read the record.
using KrsFilerCallback = int32_t (*)(AcDbDwgFiler* filer, GUID* type, IKrsStream* stream, double* scale,
                                     KrsLegacyReadContext* context, AcDbObjectIdArray* ids);

// A transformation the host asks for that is not uniformly scaled and orthogonal.
constexpr Acad::ErrorStatus KRS_E_CANNOT_SCALE_NON_UNIFORMLY = static_cast<Acad::ErrorStatus>(136);

class krsDbObject : public AcDbCurve, public CKRSEntity2 {
public:
    KRS_HOST_CLASS_REGISTRATION()

    krsDbObject() { m_nEntityFlags |= KRS_ENTITY_DBOBJECT; }

    AcRxClass* isA() const override { return m_pClass ? m_pClass : desc(); }

    // The mixin's view of the host entity.
    double linetypeScale() const override { return AcDbEntity::linetypeScale(); }
    AcDbObjectId objectId() const override { return AcDbObject::objectId(); }
    AcDbObjectId ownerId() const override { return AcDbObject::ownerId(); }
    void assertReadEnabled() const override { AcDbObject::assertReadEnabled(); }
    void assertWriteEnabled(bool autoUndo, bool recordModified) override {
        AcDbObject::assertWriteEnabled(autoUndo, recordModified);
    }

    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subHandOverTo(AcDbObject* newObject) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // The DXF record (krsDbObjectDxf.cpp).
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    void modified(const AcDbObject* object) override;
    void erased(const AcDbObject* object, bool erasing = true) override;
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;
    using AcDbEntity::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Sub-entities and intersections through the mixin (krsDbObjectSubentities.cpp).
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
    // Grips (krsDbObjectGrips.cpp): the platform's grip descriptors as host grips, and the plain grip and
    // stretch points.
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                       const AcGeVector3d& curViewDir, int bitflags) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                          int bitflags) override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    void subGripStatus(AcDb::GripStat status) override;

    // The curve protocol, from the platform entity's first curve.
    bool isClosed() const override;
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        bool extend = false) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                        AcGePoint3d& pointOnCurve, bool extend = false) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points,
                                     AcDbVoidPtrArray& curveSegments) const override;
    Acad::ErrorStatus extend(double newParam) override;
    Acad::ErrorStatus extend(bool extendStart, const AcGePoint3d& toPoint) override;

    AcRxClass* m_pClass = nullptr; // the class of a slot of the class slot pool, or null
    // The reader of an old record, set by the entity's creator; cleared by the next DWG write.
    mutable KrsFilerCallback m_pfnFilerCallback = nullptr;
    bool m_bReadEntityPart = true; // the old record starts with the host entity part
    // What a platform module asks of the carrier it creates through the low-level gate: a callback
    // run once when the platform object is ready (IKrLowLevelGate::runPendingCallback), and a flag.
    void (*m_pfnPendingCallback)(AcDbEntity* carrier, IKrEntity* entity) = nullptr;
    int32_t m_nCarrierFlag = 0;

private:
    // The DWG record after the host entity part's place: the current form (krsDbObjectFiling.cpp),
    // and an old record turned into the current form (krsDbObjectLegacy.cpp).
    Acad::ErrorStatus readCurrentRecord(AcDbDwgFiler* filer, bool withEntityPart, const char* oldClassName);
    Acad::ErrorStatus readLegacyRecord(AcDbDwgFiler* filer);
    // The platform entity's curve in `geometry` (with its work ids when asked): the curve, or null
    // after the report of a missing object, entity or curve (a refused geometry is not reported).
    KrGeCurve3d* platformCurve(KrsEntityGeometry& geometry, int line, krsWorkIDArray* ids = nullptr) const;
    // The changed geometry back to the platform entity: eOk when it takes it exactly (S_OK) and the
    // object has updated itself, else eNotApplicable.
    Acad::ErrorStatus giveBackGeometry(const KrsEntityGeometry& geometry);
    // The platform entity's grip (or stretch) points, and their move by index.
    Acad::ErrorStatus platformPoints(AcGePoint3dArray& points, bool stretch) const;
    Acad::ErrorStatus movePlatformPoints(const AcDbIntArray& indices, const AcGeVector3d& offset,
                                         bool stretch);
};
