// The platform entity host's custom entity krsDbObject (parent AcDbCurve): it carries one platform
// object in a host drawing, through the entity mixin, and answers the host's curve and transformation
// queries from the platform geometry. Its class is registered at initialisation and deleted at unload;
// desc() is the class every class the native gate registers for a platform type derives from (those
// entities set m_pClass).
#pragma once

#include "entities/CKRSEntity2.h"
#include "kernel/KrsHostClass.h"

#include "db_entities.h"

class KrsEntityGeometry;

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

    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;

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

    AcRxClass* m_pClass = nullptr; // the class of a slot of the class slot pool, or null

private:
    // The curve of the platform geometry, or null (no object, no entity, no curve).
    const KrGeCurve3d* platformCurve() const;
};
