// Arrow entities.
#include "geometry/KrsArrowEntities.h"

#include "geometry/KrsDocumentScale.h"

#include <cmath>

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;
constexpr double kCos10 = 0.984808;
constexpr double kCos30 = 0.866025;
constexpr double kCos45 = 0.707107;

AcGePoint3d polar(const AcGePoint3d& q, double angle, double distance) {
    return AcGePoint3d(q.x + distance * std::cos(angle), q.y + distance * std::sin(angle), q.z);
}
AcGePoint2d flat(const AcGePoint3d& p) {
    return AcGePoint2d(p.x, p.y);
}
AcDbPolyline* polyline(std::initializer_list<AcGePoint3d> points, double bulge, bool closed, double width) {
    auto* p = new AcDbPolyline;
    unsigned int i = 0;
    for (const AcGePoint3d& point : points)
        p->addVertexAt(i++, flat(point), bulge);
    p->setClosed(closed);
    if (width > 0)
        p->setConstantWidth(width);
    return p;
}

} // namespace

AcDbEntity* krsCreateArrowEntity(const krsArrow& arrow, AcDbDatabase* database, int standard) {
    const AcGePoint3d p(arrow.tip.x, arrow.tip.y, arrow.tip.z);
    // The angle leads from the tip back into the arrow, so the corners below lie at positive
    // distances along it.
    double phi = std::atan2(arrow.direction.y, arrow.direction.x);
    const double s = arrow.size;
    const double w = arrow.lineWidth;
    switch (arrow.arrowType) {
    case 1:
        return new AcDbSolid(p, polar(p, phi + 0.165806, s / kCos10), polar(p, phi - 0.165806, s / kCos10));
    case 2:
        // A bulge of 1 is a half circle, so two vertices s / 2 apart close into a circle of radius
        // s / 4 round the tip. The arrow's direction plays no part.
        return polyline({AcGePoint3d(p.x + s / 4, p.y, p.z), AcGePoint3d(p.x - s / 4, p.y, p.z)}, 1.0, true,
                        s);
    case 4:
        // The base runs through the tip and the apex lies s away. For s = 3 each half of the base
        // is 1.732, which makes an equilateral triangle of side 3.464.
        return new AcDbSolid(polar(p, phi + kHalfTurn / 2, s / kCos30 * 0.5), polar(p, phi, s),
                             polar(p, phi - kHalfTurn / 2, s / kCos30 * 0.5));
    case 6:
        // Half an arrowhead, on one side of the axis; type 9 is its mirror image.
        return new AcDbSolid(p, polar(p, phi + 0.174533, s / kCos10), polar(p, phi, s));
    case 9:
        return new AcDbSolid(p, polar(p, phi - 0.174533, s / kCos10), polar(p, phi, s));
    case 8: {
        AcGePoint3d apex = p;
        double leg = s / kCos45;
        // A wide line would reach past the tip, so the apex moves in until the line's outer corner
        // lies on it, and the legs shorten to match. For s = 3 and w = 0.2 the apex moves 0.141
        // and a leg goes from 4.243 to 4.143.
        if (w > 1e-4) {
            apex = polar(p, phi, w * 0.5 / kCos45);
            leg = (s - w * 0.5 * kCos45) / kCos45;
        }
        return polyline({polar(apex, phi + kHalfTurn / 4, leg), apex, polar(apex, phi - kHalfTurn / 4, leg)},
                        0.0, false, w);
    }
    case 13: {
        const double length =
            std::sqrt(arrow.direction.x * arrow.direction.x + arrow.direction.y * arrow.direction.y +
                      arrow.direction.z * arrow.direction.z);
        // Puts the bar 1.5 line widths from the tip; a zero direction leaves it at the tip instead
        // of dividing by zero.
        const double k = length > 0 ? w * 1.5 / length : 0.0;
        const AcGePoint3d base(p.x + arrow.direction.x * k, p.y + arrow.direction.y * k,
                               p.z + arrow.direction.z * k);
        return polyline({polar(base, phi - kHalfTurn / 2, s / 2), polar(base, phi + kHalfTurn / 2, s / 2)},
                        0.0, false, w);
    }
    case 17:
        return polyline({polar(p, phi + 0.165806, s / kCos10), p, polar(p, phi - 0.165806, s / kCos10)}, 0.0,
                        false, 0.0);
    case 23: {
        const KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(database, standard);
        if (info && info->param6244)
            phi += kHalfTurn / 2;
        // A slanted stroke centred on the tip: s = 3 puts its ends 2.121 away, at opposite corners
        // of a square of side 3.
        return polyline(
            {polar(p, phi - 3 * kHalfTurn / 4, s * kCos45), polar(p, phi + kHalfTurn / 4, s * kCos45)}, 0.0,
            false, w);
    }
    default:
        return nullptr;
    }
}
