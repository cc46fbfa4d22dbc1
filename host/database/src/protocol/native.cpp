// The registry of the native classes' protocols, and what their protocols share: new curves made from
// pieces, offsets, listing.
#include "protocol/native.h"

#include "protocol/nurbs.h"

#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>

namespace cadhost::db::protocol {

namespace {

std::map<std::wstring, const Native*>& registry() {
    // Created on the first call, so protocols can register while other files' constants are still
    // being initialised, in whatever order that happens.
    static auto& natives = *new std::map<std::wstring, const Native*>; // lives as long as the process
    return natives;
}

} // namespace

// Only the pointer is stored, so the protocol must outlive every lookup. A second registration
// under the same name replaces the first. The constant true lets a namespace-scope variable make
// the call from its initializer.
bool registerNative(const wchar_t* className, const Native* native) {
    registry()[className] = native;
    return true;
}

const Native* nativeOf(const AcRxObject* object) {
    if (!object)
        return nullptr;
    const auto& natives = registry();
    // The search starts at the object's own class and goes up through its parents, so a class
    // without an entry uses that of its nearest registered ancestor. A null object, or a class
    // with no registered ancestor, gives null.
    for (const AcRxClass* cls = object->isA(); cls; cls = cls->myParent())
        if (auto found = natives.find(cls->name()); found != natives.end())
            return found->second;
    return nullptr;
}

// Matches the exact name only; unlike nativeOf it does not try parent classes.
const Native* nativeNamed(const wchar_t* className) {
    const auto& natives = registry();
    auto found = natives.find(className);
    return found != natives.end() ? found->second : nullptr;
}

Acad::ErrorStatus Native::transformedCopy(const AcDbEntity& entity, const AcGeMatrix3d& matrix,
                                          AcDbEntity*& copy) const {
    copy = AcDbEntity::cast(entity.clone());
    if (!copy)
        return Acad::eNotApplicable;
    // On failure the clone is deleted and copy is set back to null, so the caller has something to
    // own only when the result is eOk.
    if (Acad::ErrorStatus status = copy->transformBy(matrix); status != Acad::eOk) {
        delete copy;
        copy = nullptr;
        return status;
    }
    return Acad::eOk;
}

// Checks the whole list, so a caller can refuse it before changing anything. An empty list passes.
bool validIndices(const AcDbIntArray& indices, size_t count) {
    for (int index : indices)
        if (index < 0 || static_cast<size_t>(index) >= count)
            return false;
    return true;
}

AcGeVector2d inPlane(const AcGeVector3d& offset, const AcGeVector3d& normal) {
    // The part of the offset along the normal is dropped. With x and y along the world axes,
    // (3,4,5) becomes (3,4). The normal may have any length, as it is brought to unit length for
    // y.
    const AcGeVector3d x = geo::planeXAxis(normal), y = normal.normal().crossProduct(x);
    return AcGeVector2d(offset.dotProduct(x), offset.dotProduct(y));
}

namespace {

// Hands back the pointer it was given, so a new curve can be created and returned in one
// expression. Without an entity to copy from, the curve keeps its defaults.
template <class T> T* withPropertiesOf(T* entity, const AcDbEntity* like) {
    if (like) {
        entity->setPropertiesFrom(like);
    }
    return entity;
}

// The angle of a point about a centre in the arbitrary-axis frame of `normal`.
double nativeFrameAngle(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p) {
    // The normal must have unit length, since y takes its length from it and the angle would be
    // off otherwise. The result lies between -pi and pi.
    const AcGeVector3d x = geo::planeXAxis(normal), y = normal.crossProduct(x);
    return std::atan2((p - center).dotProduct(y), (p - center).dotProduct(x));
}

// Counts turns in either direction; the small slack accepts a full circle whose ends miss by
// rounding.
bool isWholeTurn(const geo::Piece& piece) {
    return std::fabs(piece.sweep()) >= 2 * kPi - 1e-10;
}

} // namespace

AcDbCurve* ellipticalCurveOf(const geo::Piece& piece, bool closed, const AcDbEntity* like) {
    const AcGeVector3d n = piece.normal();
    if (piece.isCircular()) {
        // When closed, the piece's own ends play no part: the result is the full circle.
        if (closed)
            return withPropertiesOf(new AcDbCircle(piece.origin, n, piece.radius()), like);
        // An arc runs counterclockwise about its normal: a clockwise piece runs from its end.
        const AcGePoint3d a = piece.rate > 0 ? piece.startPoint() : piece.endPoint();
        const AcGePoint3d b = piece.rate > 0 ? piece.endPoint() : piece.startPoint();
        auto* arc = new AcDbArc(piece.origin, piece.radius(), 0, 0);
        // The normal goes first because both angles are measured in its frame. A clockwise piece
        // from 90 to 0 degrees becomes an arc from 0 to 90.
        arc->setNormal(n);
        arc->setStartAngle(nativeFrameAngle(piece.origin, n, a));
        arc->setEndAngle(nativeFrameAngle(piece.origin, n, b));
        return withPropertiesOf(arc, like);
    }
    // The ellipse's parameter is the piece's angle (less a quarter turn when v is the longer axis).
    const bool uMajor = piece.u.length() >= piece.v.length();
    const AcGeVector3d major = uMajor ? piece.u : piece.v;
    const double ratio = (uMajor ? piece.v.length() : piece.u.length()) / major.length();
    const double shift = uMajor ? 0 : kPi / 2;
    // A piece that runs backwards starts from its far end, so together with the absolute sweep the
    // parameters always increase.
    double t0 = piece.angleAt(piece.rate > 0 ? piece.from : piece.to) - shift;
    double sweep = std::fabs(piece.sweep());
    if (closed)
        t0 = 0, sweep = 2 * kPi;
    auto* ellipse = new AcDbEllipse;
    if (ellipse->set(piece.origin, n, major, ratio, t0, t0 + sweep) != Acad::eOk) {
        delete ellipse;
        return nullptr;
    }
    return withPropertiesOf(ellipse, like);
}

// Gives a new curve that the caller owns, or null if the piece is too short or cannot be built;
// callers have to expect null.
AcDbCurve* curveOfPiece(const geo::Piece& piece, const AcDbEntity* like) {
    switch (piece.kind) {
    case geo::Piece::kLine: {
        const AcGePoint3d a = piece.startPoint(), b = piece.endPoint();
        if (a.distanceTo(b) <= geo::kPointTol)
            return nullptr;
        return withPropertiesOf(new AcDbLine(a, b), like);
    }
    case geo::Piece::kRay:
    case geo::Piece::kXline: {
        // The finite ends decide the result, not the kind: a construction line cut at one end
        // becomes a ray.
        const bool fromFinite = std::isfinite(piece.from), toFinite = std::isfinite(piece.to);
        if (fromFinite || toFinite) {
            auto* ray = new AcDbRay;
            ray->setBasePoint(piece.point(fromFinite ? piece.from : piece.to));
            // A ray runs away from its base point, so when only the far end is finite it starts
            // there and points against u.
            ray->setUnitDir(fromFinite ? piece.u.normal() : -piece.u.normal());
            return withPropertiesOf(ray, like);
        }
        auto* xline = new AcDbXline;
        // Neither end is finite, so the piece's anchor provides a point that can be computed.
        xline->setBasePoint(piece.point(piece.anchor));
        xline->setUnitDir(piece.u.normal());
        return withPropertiesOf(xline, like);
    }
    case geo::Piece::kArc:
        // Sweep times radius is the arc's length, so this compares a distance with the tolerance
        // just as the line case does.
        if (std::fabs(piece.sweep()) * piece.radius() <= geo::kPointTol)
            return nullptr;
        return ellipticalCurveOf(piece, isWholeTurn(piece), like);
    case geo::Piece::kSpline: {
        const auto part = nurbsPart(*piece.spline, piece.from, piece.to);
        return part ? withPropertiesOf(splineOf(*part), like) : nullptr;
    }
    }
    return nullptr;
}

bool offsetPiece(const geo::Piece& piece, const AcGeVector3d& normal, double distance, geo::Piece& out) {
    // out starts as a copy and stays an unmoved one when the result is false, so it may be used
    // only after true.
    out = piece;
    if (piece.isLinear()) {
        // Travelling along X with the normal along Z, right is -Y, and a positive distance moves
        // the line that way.
        const AcGeVector3d right = piece.u.normal().crossProduct(normal).normal();
        out.origin = piece.origin + right * distance;
        return true;
    }
    if (!piece.isCircular())
        return false;
    // To the right of the direction of travel: outward on an arc that turns counterclockwise about the
    // plane's normal.
    const bool counterclockwise = (piece.u.crossProduct(piece.v).dotProduct(normal) > 0) == (piece.rate > 0);
    const double radius = piece.radius() + (counterclockwise ? distance : -distance);
    // An inward offset that uses up the whole radius leaves no arc.
    if (radius <= geo::kPointTol)
        return false;
    // Both axes are scaled by the same ratio, so the centre and the angles of the ends stay as
    // they were.
    out.u = piece.u * (radius / piece.radius());
    out.v = piece.v * (radius / piece.radius());
    return true;
}

AcDbCurve* offsetSplineOf(const geo::Path& path, const AcGeVector3d& normal, double distance,
                          const AcDbEntity* like) {
    AcGePoint3dArray points;
    // About 96 steps are shared among the pieces, with at least 8 for each: one piece gets 96,
    // four get 24 each, and twenty get 8 rather than 4. The path must hold at least one piece, as
    // its count is the divisor.
    const int perPiece = std::max(8, 96 / static_cast<int>(path.pieces.size()));
    for (const geo::Piece& piece : path.pieces) {
        if (!piece.bounded())
            return nullptr;
        // Later pieces skip their first sample, which would repeat the last point of the piece
        // before.
        for (int i = points.empty() ? 0 : 1; i <= perPiece; ++i) {
            const double p = piece.from + (piece.to - piece.from) * i / perPiece;
            const AcGeVector3d right = piece.deriv1(p).crossProduct(normal);
            // Where the curve has no direction there is no side to move to, so that sample is left
            // out.
            if (right.isZeroLength())
                continue;
            points.push_back(piece.point(p) + right.normal() * distance);
        }
    }
    if (points.size() < 2)
        return nullptr;
    return withPropertiesOf(new AcDbSpline(points, AcGeVector3d(), AcGeVector3d()), like);
}

bool SinglePieceCurve::path(const AcDbEntity& entity, geo::Path& path) const {
    // Only the pieces are filled in here; the path's closed flag stays as it came.
    path.pieces = edges(entity);
    return true;
}

// Between consecutive split parameters (of a closed curve round past its start: it needs two).
Acad::ErrorStatus SinglePieceCurve::split(const AcDbCurve& curve, const geo::Path& path,
                                          const std::vector<double>& at, AcDbVoidPtrArray& pieces) const {
    const geo::Piece& whole = path.pieces.front();
    if (path.closed && at.size() < 2)
        return Acad::eInvalidInput;
    // An open curve with n parameters gives n - 1 pieces, so its ends must be among them and the
    // list must not be empty. A closed one gives n.
    const size_t count = path.closed ? at.size() : at.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        // The last piece of a closed curve runs on to the first parameter plus a full period. On a
        // range of 0 to 2 pi split at 1 and 4, the pieces are 1 to 4 and 4 to about 7.28.
        const double a = at[i], b = i + 1 < at.size() ? at[i + 1] : at.front() + (whole.to - whole.from);
        // Pieces too short to make a curve come back null and are left out without an error.
        if (AcDbCurve* piece = curveOfPiece(whole.part(a, b), &curve))
            pieces.push_back(piece);
    }
    return Acad::eOk;
}

// A line moved aside, an arc larger or smaller, else a spline through offset points.
Acad::ErrorStatus SinglePieceCurve::offset(const AcDbCurve& curve, const geo::Path& path,
                                           const AcGeVector3d& normal, double distance,
                                           AcDbVoidPtrArray& curves) const {
    const geo::Piece& whole = path.pieces.front();
    AcDbCurve* moved = nullptr;
    if (whole.isLinear() || whole.isCircular()) {
        geo::Piece piece;
        // An arc whose radius would vanish leaves moved null, and the call then ends in
        // eInvalidInput with curves untouched.
        if (offsetPiece(whole, normal, distance, piece))
            moved = curveOfPiece(piece, &curve);
    } else {
        moved = offsetSplineOf(path, normal, distance, &curve);
    }
    if (!moved)
        return Acad::eInvalidInput;
    curves.push_back(moved);
    return Acad::eOk;
}

bool planeOfPoints(const std::vector<AcGePoint3d>& points, const AcGeVector3d& side, AcGePlane& plane,
                   AcDb::Planarity& planarity) {
    if (points.empty())
        return false;
    AcGeVector3d normal;
    // Looks for two points that are not in line with the first one; both loops stop as soon as a
    // normal is found.
    for (size_t i = 1; i + 1 < points.size() && normal.isZeroLength(); ++i)
        for (size_t j = i + 1; j < points.size() && normal.isZeroLength(); ++j) {
            const AcGeVector3d n = (points[i] - points[0]).crossProduct(points[j] - points[0]);
            if (n.length() > 1e-12)
                normal = n.normal();
        }
    // The points all lie on one line or coincide, so many planes would do. A line gets a normal
    // chosen with Z as the preference, and a single spot gets Z itself.
    if (normal.isZeroLength()) {
        const AcGeVector3d along = points.back() - points.front();
        plane.set(points.front(), along.isZeroLength() ? AcGeVector3d::kZAxis
                                                       : straightCurveNormal(along, AcGeVector3d::kZAxis));
        planarity = AcDb::kLinear;
        return true;
    }
    // The order of the points decides which way the cross product faces, so it is turned to agree
    // with side.
    if (normal.dotProduct(side) < 0)
        normal = -normal;
    plane.set(points.front(), normal);
    planarity = AcDb::kPlanar;
    // The tolerance grows with the distance from the origin, where coordinates are less exact: at
    // 1000 units out it is 1001 times kPointTol. A point off the plane changes only the planarity;
    // the plane is still set and the result is still true.
    for (const AcGePoint3d& p : points)
        if (plane.distanceTo(p) > geo::kPointTol * (1 + p.asVector().length()))
            planarity = AcDb::kNonPlanar;
    return true;
}

AcDbPolyline* polylineOfPieces(const geo::Pieces& pieces, const AcGeVector3d& normal, bool closed,
                               const AcDbEntity* like) {
    const AcGeVector3d n = normal.normal(), x = geo::planeXAxis(n), y = n.crossProduct(x);
    auto* polyline = new AcDbPolyline;
    if (like)
        polyline->setPropertiesFrom(like);
    polyline->setNormal(n);
    // Plane coordinates are measured from the world origin, not from the first vertex; the height
    // along the normal is lost here and goes into the elevation instead.
    const auto flat = [&](const AcGePoint3d& p) {
        return AcGePoint2d(p.asVector().dotProduct(x), p.asVector().dotProduct(y));
    };
    unsigned int index = 0;
    for (const geo::Piece& piece : pieces) {
        double bulge = 0;
        if (piece.isArc()) {
            // A bulge is the tangent of a quarter of the sweep, positive for counterclockwise: a
            // half turn gives 1 and a quarter turn about 0.414. The factor flips the sign when u
            // turns to v clockwise about this normal.
            const double about = piece.u.crossProduct(piece.v).dotProduct(n) > 0 ? 1 : -1;
            bulge = std::tan(piece.sweep() * about / 4);
        }
        // Each vertex carries the bulge of the segment that leaves it, so one vertex per piece is
        // enough up to the last end point.
        polyline->addVertexAt(index++, flat(piece.startPoint()), bulge);
    }
    if (!pieces.empty()) {
        // One elevation serves the whole polyline and comes from the first piece, so the pieces
        // must lie in one plane square to the normal.
        polyline->setElevation(pieces.front().startPoint().asVector().dotProduct(n));
        // A closed polyline returns to its first vertex by itself; adding the end point would
        // double that vertex.
        if (!closed)
            polyline->addVertexAt(index, flat(pieces.back().endPoint()));
    }
    polyline->setClosed(closed);
    if (auto* source = AcDbPolyline::cast(like))
        polyline->setConstantWidth(source->constantWidth());
    return polyline;
}

// ---- listing
// -------------------------------------------------------------------------------------------------
std::wstring number(double value) {
    // Six decimals hide the noise of arithmetic: 0.1 + 0.2 is listed as 0.3.
    double rounded = std::round(value * 1e6) / 1e6;
    if (rounded == 0)
        rounded = 0; // no "-0"
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same value, with a point whatever
    // the locale. It adds no terminator, so the string is built up to result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return std::wstring(buffer, result.ptr);
}

std::wstring pointText(const AcGePoint3d& p) {
    return L"(" + number(p.x) + L"," + number(p.y) + L"," + number(p.z) + L")";
}

std::wstring pointText(const AcGePoint2d& p) {
    return L"(" + number(p.x) + L"," + number(p.y) + L")";
}

std::wstring degrees(double radians) {
    return number(radians * 180 / kPi);
}

std::wstring handleText(AcDbObjectId id) {
    // A handle has at most 16 hexadecimal digits, and the last place is for the terminator.
    wchar_t text[17] = {};
    id.handle().getIntoAsciiBuffer(text, 17);
    return text;
}

void listLine(const std::wstring& text) {
    // The text is passed as an argument and not as the format, so percent signs in a drawing's
    // texts are printed as they stand.
    acutPrintf(L"%s\n", text.c_str());
}

} // namespace cadhost::db::protocol
