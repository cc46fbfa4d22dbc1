// KRSHLPrimitive: the host entity that shows one highlight of the highlight graphics (CKrsGraphics): a
// point, a direction arrow, a filled dot or a cross, sized by the host's object-snap glyph size. It is a
// drawing entity, saved with the drawing while it exists; its own work id is bound to it in the id map.
#pragma once

#include "kernel/KrsHostClass.h"

#include "db_entities.h"
#include "krsWorkID.h"

#include <cstdint>

class KRSHLPrimitive : public AcDbEntity {
public:
    // The kind drawn like 4 (a point with a direction) that offers no snap point.
    static constexpr int32_t kNoSnapKind = 0x20000000;

    KRS_HOST_CLASS_REGISTRATION()
    AcRxClass* isA() const override { return desc(); }
    static KRSHLPrimitive* cast(const AcRxObject* object) {
        return object && desc() && object->isKindOf(desc())
                   ? const_cast<KRSHLPrimitive*>(static_cast<const KRSHLPrimitive*>(object))
                   : nullptr;
    }

    // A new work id (sub-index -1), state 0, the default highlight colour.
    KRSHLPrimitive();

    void setPoint(const AcGePoint3d& point);
    void setDirection(const AcGeVector3d& direction);
    void setKind(int32_t kind);
    void setState(int32_t state);
    void setHighlightColor(int32_t color);
    void setSize(double size);
    krsWorkID getWorkID() const;
    int32_t getState() const;
    int32_t kind() const { return m_nKind; }
    AcGePoint3d point() const { return m_point; }
    AcGeVector3d direction() const { return m_direction; }
    double size() const { return m_dSize; }
    int32_t highlightColor() const { return m_nHighlightColor; }

    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus setColorIndex(int index, bool doSubents = true) override;
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& matrix) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& matrix, AcDbEntity*& entity) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    using AcDbEntity::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    krsWorkID m_workId;
    int32_t m_nState = 0;
    int32_t m_nKind = 0;
    AcGePoint3d m_point;
    int32_t m_nHighlightColor = 0;
    AcGeVector3d m_direction;
    double m_dSize = 0.0;
};

// The pseudo-constructor of the class: a default primitive.
AcRxObject* krsNewHighlightPrimitive();
