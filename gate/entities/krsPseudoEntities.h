// The six pseudo entities: native host entities (line, circle, arc, lightweight polyline, ellipse,
// hatch) that also carry one platform object through the entity mixin. To the host they stay the
// native entity; once in a database they draw, explode, intersect and answer sub-entity queries from
// the platform object (KrsPseudoEntity.h holds the operations they share). Their classes are
// registered at initialisation, in this order, and deleted at unload.
#pragma once

#include "entities/KrsPseudoEntity.h"

class krsPseudoLine : public KrsPseudoEntity<krsPseudoLine, AcDbLine> {
public:
    KRS_HOST_CLASS_REGISTRATION()
    krsPseudoLine() = default;
    krsPseudoLine(const AcGePoint3d& start, const AcGePoint3d& end);
    // Moves the start or the end to the target (which need not lie on the line): eInvalidInput when
    // the other end is at the target or the moved end is farther from it than the other end.
    Acad::ErrorStatus extend(bool extendStart, const AcGePoint3d& toPoint) override;
    using AcDbLine::extend;
};

class krsPseudoCircle : public KrsPseudoEntity<krsPseudoCircle, AcDbCircle> {
public:
    KRS_HOST_CLASS_REGISTRATION()
    krsPseudoCircle() = default;
    krsPseudoCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    // The last non-zero index counts: 0 moves the centre, 1-4 the quadrant points (+x, -x, +y, -y of
    // the world), which sets the radius; any other index changes nothing. Always eOk.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    using AcDbCircle::subMoveGripPointsAt;
};

class krsPseudoArc : public KrsPseudoEntity<krsPseudoArc, AcDbArc> {
public:
    KRS_HOST_CLASS_REGISTRATION()
    krsPseudoArc() = default;
    krsPseudoArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle);
    Acad::ErrorStatus extend(bool extendStart, const AcGePoint3d& toPoint) override;
    using AcDbArc::extend;
};

class krsPseudoPolyline : public KrsPseudoEntity<krsPseudoPolyline, AcDbPolyline> {
public:
    KRS_HOST_CLASS_REGISTRATION()
    krsPseudoPolyline() = default;
    // Saving as plain graphics: the entity's own drawing for every save type but the host's 1, which
    // gets nothing.
    void saveAs(AcGiWorldDraw* worldDraw, int saveType);
};

class krsPseudoEllipse : public KrsPseudoEntity<krsPseudoEllipse, AcDbEllipse> {
public:
    KRS_HOST_CLASS_REGISTRATION()
    krsPseudoEllipse() = default;
    // The angles are measured from the major axis; a whole turn between them stays a whole ellipse.
    krsPseudoEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                     double radiusRatio, double startAngle, double endAngle);
};

class krsPseudoHatch : public KrsPseudoEntity<krsPseudoHatch, AcDbHatch> {
public:
    KRS_HOST_CLASS_REGISTRATION()
    krsPseudoHatch() = default;
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
};

// Whether the entity's class is exactly one of the six (a class derived from one does not count).
bool IsPseudoEntity(const AcDbEntity* entity);
