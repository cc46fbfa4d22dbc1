// Lines: one edge from the start to the end, the parameter the distance from the start. Grips at the
// start, the middle (moves the whole line) and the end; stretch points at the ends.
#include "protocol/native.h"

#include <cmath>

namespace cadhost::db::protocol {

namespace {

// The cast is unchecked, so every entity passed to the protocol below must really be an AcDbLine.
const AcDbLine& lineOf(const AcDbEntity& entity) {
    return static_cast<const AcDbLine&>(entity);
}

// A straight curve's plane: through the point, with the curve's own normal when it is at right angles
// to the direction, else the XY plane's when that is, else any.
AcGeVector3d straightNormal(const AcGeVector3d& direction, const AcGeVector3d& own) {
    // With coinciding ends there is no direction to test against, so the curve's own normal goes
    // back as it is.
    if (direction.isZeroLength())
        return own;
    if (own.isPerpendicularTo(direction))
        return own.normal();
    if (AcGeVector3d::kZAxis.isPerpendicularTo(direction))
        return AcGeVector3d::kZAxis;
    // Reached when neither normal fits: a line from (0,0,0) to (0,0,5) with normal (0,0,1) runs
    // along both candidates, so a perpendicular is derived from the direction itself.
    return direction.perpVector();
}

class LineProtocol : public SinglePieceCurve {
public:
    geo::Pieces edges(const AcDbEntity& entity) const override {
        const AcDbLine& line = lineOf(entity);
        const double length = line.startPoint().distanceTo(line.endPoint());
        return {geo::Piece::segment(line.startPoint(), line.endPoint(), 0, length)};
    }
    // The order of the points fixes the grip indices that moveGripPoints decodes: 0 start, 1
    // middle, 2 end.
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        const AcDbLine& line = lineOf(entity);
        points.push_back(line.startPoint());
        points.push_back(line.startPoint() + (line.endPoint() - line.startPoint()) * 0.5);
        points.push_back(line.endPoint());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        auto& line = static_cast<AcDbLine&>(entity);
        // The indices are first reduced to two flags, so an end moves once however often it is
        // named. With indices 0 and 1 and an offset of (5,0,0), both ends move by 5 and the start
        // does not move by 10.
        bool start = false, end = false;
        for (int index : indices) {
            start = start || index == 0 || index == 1;
            end = end || index == 2 || index == 1;
        }
        if (start)
            line.setStartPoint(line.startPoint() + offset);
        if (end)
            line.setEndPoint(line.endPoint() + offset);
        return Acad::eOk;
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(lineOf(entity).startPoint());
        points.push_back(lineOf(entity).endPoint());
    }
    Acad::ErrorStatus moveStretchPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                        const AcGeVector3d& offset) const override {
        // Stretch points number the ends 0 and 1, while grip 1 is the middle. Passed on unmapped,
        // the end's index would move the whole line.
        AcDbIntArray grips;
        for (int index : indices)
            grips.push_back(index == 0 ? 0 : 2);
        return moveGripPoints(entity, grips, offset);
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbLine& line = lineOf(entity);
        listLine(L"    from " + pointText(line.startPoint()) + L" to " + pointText(line.endPoint()));
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        const AcDbLine& line = lineOf(entity);
        plane.set(line.startPoint(), straightNormal(line.endPoint() - line.startPoint(), line.normal()));
        planarity = AcDb::kLinear;
        return true;
    }
    Acad::ErrorStatus extend(AcDbCurve& curve, const geo::Path& path, bool atStart,
                             double param) const override {
        auto& line = static_cast<AcDbLine&>(curve);
        // The first piece is enough because edges() yields one segment per line. Its parameter is
        // a distance, so on a line of length 10 a param of 12 lies 2 beyond the end.
        const AcGePoint3d to = path.pieces.front().point(param);
        return atStart ? line.setStartPoint(to) : line.setEndPoint(to);
    }
};

// Statics in one file are initialised from top to bottom, so the protocol object has to stand
// before the registration that takes its address.
const LineProtocol kLine;
const bool kLineRegistered = registerNative(L"AcDbLine", &kLine);

} // namespace

AcGeVector3d straightCurveNormal(const AcGeVector3d& direction, const AcGeVector3d& own) {
    return straightNormal(direction, own);
}

} // namespace cadhost::db::protocol
