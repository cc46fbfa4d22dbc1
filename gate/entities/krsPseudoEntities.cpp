// The six pseudo entities: their registrations (class and DXF name alike, each with its
// pseudo-constructor), their own constructors and operations, and the exact-class test.
#include "entities/krsPseudoEntities.h"

#include "entities/KrsPseudoEntityImpl.h"

#include <cmath>
#include <new>

namespace {

// Used as the pseudo-constructor of each registration below. With nothrow, a failed allocation
// gives the caller a null pointer instead of an exception.
template <class T> AcRxObject* newPseudoEntity() {
    return new (std::nothrow) T;
}

constexpr double kExtendTolerance = 1e-4;
constexpr int kSaveTypeWithoutGraphics = 1;

// The parameter of an ellipse at an angle from its major axis.
double ellipseParameter(double angle, double radiusRatio) {
    // The sine is left alone and the cosine scaled by the ratio: 45 degrees at ratio 0.5 becomes
    // atan2(0.707, 0.354), about 63.4 degrees. The result lies between -pi and pi, so the
    // constructor has to put the end after the start again.
    return std::atan2(std::sin(angle), radiusRatio * std::cos(angle));
}

} // namespace

// The third argument names the host class that the pseudo entity derives from, and it has to agree
// with the second template argument of the instantiation further down. A further pseudo entity
// needs an entry here, one there and one in IsPseudoEntity.
KRS_DEFINE_HOST_CLASS(krsPseudoLine, L"krsPseudoLine", L"AcDbLine", KRS_PROXY_FLAGS, L"krsPseudoLine",
                      &newPseudoEntity<krsPseudoLine>)
KRS_DEFINE_HOST_CLASS(krsPseudoCircle, L"krsPseudoCircle", L"AcDbCircle", KRS_PROXY_FLAGS, L"krsPseudoCircle",
                      &newPseudoEntity<krsPseudoCircle>)
KRS_DEFINE_HOST_CLASS(krsPseudoArc, L"krsPseudoArc", L"AcDbArc", KRS_PROXY_FLAGS, L"krsPseudoArc",
                      &newPseudoEntity<krsPseudoArc>)
KRS_DEFINE_HOST_CLASS(krsPseudoPolyline, L"krsPseudoPolyline", L"AcDbPolyline", KRS_PROXY_FLAGS,
                      L"krsPseudoPolyline", &newPseudoEntity<krsPseudoPolyline>)
KRS_DEFINE_HOST_CLASS(krsPseudoEllipse, L"krsPseudoEllipse", L"AcDbEllipse", KRS_PROXY_FLAGS,
                      L"krsPseudoEllipse", &newPseudoEntity<krsPseudoEllipse>)
KRS_DEFINE_HOST_CLASS(krsPseudoHatch, L"krsPseudoHatch", L"AcDbHatch", KRS_PROXY_FLAGS, L"krsPseudoHatch",
                      &newPseudoEntity<krsPseudoHatch>)

template class KrsPseudoEntity<krsPseudoLine, AcDbLine>;
// Explicit instantiation generates the template's members for this pair in this source, which
// includes their implementation header.
template class KrsPseudoEntity<krsPseudoCircle, AcDbCircle>;
template class KrsPseudoEntity<krsPseudoArc, AcDbArc>;
template class KrsPseudoEntity<krsPseudoPolyline, AcDbPolyline>;
template class KrsPseudoEntity<krsPseudoEllipse, AcDbEllipse>;
template class KrsPseudoEntity<krsPseudoHatch, AcDbHatch>;

// ---- line ----------------------------------------------------------------------------------------

krsPseudoLine::krsPseudoLine(const AcGePoint3d& start, const AcGePoint3d& end)
    : KrsPseudoEntity(start, end) {}

// Moves one end to the point, provided the point is no farther from that end than from the kept
// one. For a line from (0,0,0) to (10,0,0) extended at its end, (15,0,0) gives kept 15 and moved 5
// and is accepted; (-3,0,0) gives 3 and 13 and is refused.
Acad::ErrorStatus krsPseudoLine::extend(bool extendStart, const AcGePoint3d& toPoint) {
    assertWriteEnabled(true, true);
    const double fromStart = startPoint().distanceTo(toPoint);
    const double fromEnd = endPoint().distanceTo(toPoint);
    const double kept = extendStart ? fromEnd : fromStart;
    const double moved = extendStart ? fromStart : fromEnd;
    // A point within the tolerance of the kept end would leave a line of almost no length.
    if (std::fabs(kept) <= kExtendTolerance || moved > kept)
        return Acad::eInvalidInput;
    return extendStart ? setStartPoint(toPoint) : setEndPoint(toPoint);
}

// ---- circle --------------------------------------------------------------------------------------

krsPseudoCircle::krsPseudoCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : KrsPseudoEntity(center, normal, radius) {}

// Grip 0 moves the circle, grips 1 to 4 change its radius, and any other index changes nothing but
// still returns eOk.
Acad::ErrorStatus krsPseudoCircle::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                       const AcGeVector3d& offset) {
    assertWriteEnabled(true, true);
    if (indices.empty())
        return Acad::eOk;
    int grip = 0;
    // Searches from the back for the last nonzero index, so {0, 3} acts as grip 3. The centre is
    // moved only if all indices are 0.
    for (size_t i = indices.size(); i-- > 0;)
        if (indices[i] != 0) {
            grip = indices[i];
            break;
        }
    const AcGePoint3d centre = center();
    const double r = radius();
    switch (grip) {
    case 0:
        setCenter(centre + offset);
        break;
    case 1:
    case 2:
    case 3:
    case 4: {
        const AcGeVector3d quadrants[] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}};
        // The new radius is the distance from the unmoved centre to the shifted quadrant point:
        // radius 5, grip 1 and offset (2, 0, 0) give 7.
        const AcGePoint3d moved = centre + quadrants[grip - 1] + offset;
        setRadius(centre.distanceTo(moved));
        break;
    }
    default:
        break;
    }
    return Acad::eOk;
}

// ---- arc -----------------------------------------------------------------------------------------

krsPseudoArc::krsPseudoArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                           double startAngle, double endAngle)
    : KrsPseudoEntity(center, radius, startAngle, endAngle) {
    // The base is built from centre, radius and angles only, so the normal is set afterwards.
    setNormal(normal);
}

Acad::ErrorStatus krsPseudoArc::extend(bool extendStart, const AcGePoint3d& toPoint) {
    assertWriteEnabled(true, true);
    return AcDbArc::extend(extendStart, toPoint);
}

// ---- polyline ------------------------------------------------------------------------------------

void krsPseudoPolyline::saveAs(AcGiWorldDraw* worldDraw, int saveType) {
    AcDbObject::assertReadEnabled();
    // Any save type but this one draws the entity through the same path as normal display.
    if (saveType != kSaveTypeWithoutGraphics)
        subWorldDraw(worldDraw);
}

// ---- ellipse -------------------------------------------------------------------------------------

krsPseudoEllipse::krsPseudoEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle) {
    constexpr double kTurn = 6.283185307179586;
    // Callers give angles from the major axis, while set() takes ellipse parameters, hence the
    // conversion of both.
    const double start = ellipseParameter(startAngle, radiusRatio);
    double end = ellipseParameter(endAngle, radiusRatio);
    // A full turn is recognised from the given angles, since after conversion both ends nearly
    // coincide and rounding could leave a sliver instead of a whole ellipse. Otherwise turns are
    // added until the end follows the start: 0 to 270 degrees converts to 0 and -90, and the end
    // becomes 270.
    if (std::fabs(std::fabs(endAngle - startAngle) - kTurn) < 1e-12)
        end = start + kTurn;
    else
        while (end <= start)
            end += kTurn;
    set(center, unitNormal, majorAxis, radiusRatio, start, end);
}

// ---- hatch ---------------------------------------------------------------------------------------

// A platform hatch of one geometry whose part id is unset (-1) is drawn as part 1, by which the
// drawing finds its part state and the hatch cache its host hatch.
bool krsPseudoHatch::subWorldDraw(AcGiWorldDraw* worldDraw) {
    constexpr int32_t kPartIdProperty = 256;
    // The id is written into the platform's own geometry, so a later draw finds 1 and leaves it.
    // It has to be set before the base class draws.
    if (inDatabase())
        if (IKrEntity* sink = platformEntity())
            if (sink->m_Geometry.GetSize() == 1 && sink->m_Geometry[0].getIProperty(kPartIdProperty) == -1)
                sink->m_Geometry[0].setIProperty(kPartIdProperty, 1);
    return KrsPseudoEntity::subWorldDraw(worldDraw);
}

// ---- the exact-class test ------------------------------------------------------------------------

bool IsPseudoEntity(const AcDbEntity* entity) {
    if (!entity)
        return false;
    // isA gives the entity's actual class, and comparing descriptors for equality leaves out
    // classes derived from a pseudo entity as well as the plain host classes. The null test keeps
    // an unregistered class from matching.
    const AcRxClass* cls = entity->isA();
    for (AcRxClass* pseudo : {krsPseudoLine::desc(), krsPseudoCircle::desc(), krsPseudoArc::desc(),
                              krsPseudoPolyline::desc(), krsPseudoEllipse::desc(), krsPseudoHatch::desc()})
        if (pseudo && cls == pseudo)
            return true;
    return false;
}
