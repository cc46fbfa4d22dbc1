// The dimension commands (group "CADHOST"): DIMLINEAR, DIMALIGNED, DIMRADIUS, DIMDIAMETER, DIMJOGGED,
// DIMANGULAR, DIMORDINATE, DIMARC and QDIM, with their prompts; each dimension takes the current
// dimension style, and the host makes its block when it is added. Each says the text it shows
// ("Dimension text = 10.0000").
#include "commands/edit_support.h"

#include <algorithm>
#include <numbers>
#include <cmath>
#include <memory>

using namespace cadhost::detail;

namespace {

using Point = double[3];

// Picked points pass through here on their way into a dimension, while centers and line ends read
// from entities are used as they are.
AcGePoint3d at(const double* p) {
    return world(p);
}

// Adds the dimension in the current drawing's current style and says its text.
void addDimension(AcDbDatabase* db, AcDbDimension* dimension) {
    // The style comes first, so that the text is formatted and the dimension added with it already
    // set.
    dimension->setDimensionStyle(db->dimstyle());
    double value = 0;
    std::wstring text;
    // Measured and formatted before the dimension is handed to addToCurrentSpace; it is not used
    // after that call. If the measurement fails, the text stays empty.
    const bool measured = dimension->measurement(value) == Acad::eOk;
    if (measured)
        dimension->formatMeasurement(text, value);
    if (!addToCurrentSpace(db, dimension))
        return;
    writeLine(L"Dimension text = " + text + L"\n");
}

// ---- linear -------------------------------------------------------------------------------------------

bool askThreePoints(const wchar_t* third, Point first, Point second, Point location) {
    // The chain stops at the first prompt that does not give RTNORM and leaves the later points
    // unset, so a caller may not read them after false. Each point is the base for the next
    // prompt.
    return acedGetPoint(nullptr, L"Specify first extension line origin: ", first) == RTNORM &&
           acedGetPoint(first, L"Specify second extension line origin: ", second) == RTNORM &&
           acedGetPoint(second, third, location) == RTNORM;
}

void linearCommand(bool aligned) {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    Point first, second, location;
    if (!askThreePoints(L"Specify dimension line location: ", first, second, location))
        return;
    // Only x and y are compared, so points that differ in height alone are refused too. The check
    // stands before the dimension is allocated, so a refusal has nothing to free.
    if (first[0] == second[0] && first[1] == second[1])
        return refuse(L"The extension line origins are one point.");
    AcDbDimension* dimension = nullptr;
    if (aligned) {
        dimension = new AcDbAlignedDimension(at(first), at(second), at(location));
    } else {
        // Horizontal when the line is placed above or below the points, vertical when beside them.
        const double low = std::min(first[0], second[0]), high = std::max(first[0], second[0]);
        const double bottom = std::min(first[1], second[1]), top = std::max(first[1], second[1]);
        // With origins (0,0) and (10,5), a location of (15,3) is right of both and between their
        // heights, so the dimension is vertical and measures 5. At (15,8) it is also above them,
        // so the dimension is horizontal and measures 10.
        const bool beside =
            (location[0] < low || location[0] > high) && location[1] >= bottom && location[1] <= top;
        dimension =
            new AcDbRotatedDimension(beside ? std::numbers::pi / 2 : 0, at(first), at(second), at(location));
    }
    addDimension(document->database(), dimension);
}

// ---- radius, diameter, jogged -------------------------------------------------------------------------

// The circle or arc picked: its center and radius (world coordinates, in its plane).
bool pickCircle(AcApDocument* document, const wchar_t* prompt, AcGePoint3d& center, double& radius,
                AcGeVector3d* normal = nullptr, double* start = nullptr, double* end = nullptr) {
    const AcDbObjectId id = pickOne(document, prompt);
    if (id.isNull())
        return false;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return false;
    bool found = true;
    // `start` also chooses what is accepted: when it is given, a circle fails the next test and is
    // refused, so only arcs pass.
    if (auto* arc = AcDbArc::cast(entity)) {
        center = arc->center(), radius = arc->radius();
        // `end` is written whenever `start` is given, so a caller passes both or neither.
        if (start)
            *start = arc->startAngle(), *end = arc->endAngle();
        if (normal)
            *normal = arc->normal();
    } else if (auto* circle = AcDbCircle::cast(entity); circle && !start) {
        center = circle->center(), radius = circle->radius();
        if (normal)
            *normal = circle->normal();
    } else {
        found = false;
    }
    // Everything needed has been copied out by now, and the entity is closed whether or not its
    // kind fits, before the refusal is written.
    entity->close();
    if (!found)
        refuse(start ? L"The object is not an arc." : L"The object is not a circle or an arc.");
    return found;
}

// The point of the circle in the direction of `toward` (or to the right when it is the center).
AcGePoint3d onCircle(const AcGePoint3d& center, double radius, const AcGePoint3d& toward) {
    // With center (0,0), radius 5 and `toward` (6,8), the direction has length 10, its unit vector
    // is (0.6,0.8), and the result is (3,4).
    AcGeVector3d direction = toward - center;
    // Without this a location at another height would tilt the direction, and the point would
    // leave the plane of the center.
    direction.z = 0;
    // A zero vector has no direction to normalize, so one is chosen for it.
    if (direction.isZeroLength())
        direction = AcGeVector3d(1, 0, 0);
    return center + direction.normal() * radius;
}

void radiusCommand(bool diameter) {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcGePoint3d center;
    double radius = 0;
    if (!pickCircle(document, L"Select arc or circle: ", center, radius))
        return;
    Point location;
    if (acedGetPoint(nullptr, L"Specify dimension line location: ", location) != RTNORM)
        return;
    const AcGePoint3d chord = onCircle(center, radius, at(location));
    // The distance from the circle to the location, negative inside it: with radius 5, a location
    // 8 from the center gives 3 and one 2 from the center gives -3.
    const double leader = center.distanceTo(at(location)) - radius;
    // A diameter needs both ends. The far one is the chord point mirrored through the center:
    // center (0,0) and chord (3,4) give (-3,-4). The cast gives both branches of the conditional
    // one common type.
    AcDbDimension* dimension = diameter ? static_cast<AcDbDimension*>(new AcDbDiametricDimension(
                                              chord, center + (center - chord), leader))
                                        : new AcDbRadialDimension(center, chord, leader);
    addDimension(document->database(), dimension);
}

void joggedCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcGePoint3d center;
    double radius = 0;
    if (!pickCircle(document, L"Select arc or circle: ", center, radius))
        return;
    // Each answer is the base point of the next prompt, and a prompt that is not answered ends the
    // command before anything is created.
    Point override, location, jog;
    if (acedGetPoint(nullptr, L"Specify center location override: ", override) != RTNORM ||
        acedGetPoint(override, L"Specify dimension line location: ", location) != RTNORM ||
        acedGetPoint(location, L"Specify jog location: ", jog) != RTNORM)
        return;
    // The chord point is taken from the true center towards the dimension line location; the
    // override does not move it. The last argument is the jog angle, 45 degrees in radians.
    addDimension(document->database(),
                 new AcDbRadialDimensionLarge(center, onCircle(center, radius, at(location)), at(override),
                                              at(jog), std::numbers::pi / 4));
}

// ---- angular -------------------------------------------------------------------------------------------

bool lineEnds(AcDbObjectId id, AcGePoint3d& start, AcGePoint3d& end) {
    // Opened through an AcDbLine pointer, so an object of another class fails to open.
    // angularCommand relies on this: false for the first pick sends it on to try an arc, and false
    // for the second is refused.
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, id, AcDb::kForRead) != Acad::eOk)
        return false;
    start = line->startPoint(), end = line->endPoint();
    line->close();
    return true;
}

void angularCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    const AcDbObjectId first = pickOne(document, L"Select arc, circle, line, or <specify vertex>: ");
    // Held by a unique_ptr because the measurement below can still refuse the finished dimension,
    // which is then freed on return.
    std::unique_ptr<AcDbDimension> dimension;
    Point location;
    const wchar_t* arcPrompt = L"Specify dimension arc line location: ";
    // Picking nothing chooses the vertex method, in which the angle is given by three points.
    if (first.isNull()) {
        Point vertex, one, two;
        // Both endpoints are asked with the vertex as base, since each is the end of one side of
        // the angle.
        if (acedGetPoint(nullptr, L"Specify angle vertex: ", vertex) != RTNORM ||
            acedGetPoint(vertex, L"Specify first angle endpoint: ", one) != RTNORM ||
            acedGetPoint(vertex, L"Specify second angle endpoint: ", two) != RTNORM ||
            acedGetPoint(vertex, arcPrompt, location) != RTNORM)
            return;
        dimension = std::make_unique<AcDb3PointAngularDimension>(at(vertex), at(one), at(two), at(location));
    } else if (AcGePoint3d s1, e1; lineEnds(first, s1, e1)) {
        // s1 and e1 were copied and the first line closed before this prompt, so no object is held
        // open while the person picks.
        const AcDbObjectId second = pickOne(document, L"Select second line: ");
        AcGePoint3d s2, e2;
        if (second.isNull())
            return;
        if (!lineEnds(second, s2, e2))
            return refuse(L"The object is not a line.");
        if (acedGetPoint(nullptr, arcPrompt, location) != RTNORM)
            return;
        dimension = std::make_unique<AcDb2LineAngularDimension>(s1, e1, s2, e2, at(location));
    } else {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, first, AcDb::kForRead) != Acad::eOk)
            return;
        auto* arc = AcDbArc::cast(entity);
        AcGePoint3d center, from, to;
        if (arc) {
            center = arc->center();
            // The arc's ends become the two sides of the angle. With center (1,1), radius 2 and
            // angles 0 and pi/2, `from` is (3,1) and `to` is (1,3).
            from = center +
                   AcGeVector3d(std::cos(arc->startAngle()), std::sin(arc->startAngle()), 0) * arc->radius();
            to = center +
                 AcGeVector3d(std::cos(arc->endAngle()), std::sin(arc->endAngle()), 0) * arc->radius();
        }
        entity->close();
        // After the close `arc` serves only as a yes or no; the points were worked out while the
        // entity was open.
        if (!arc)
            return refuse(L"The object is not an arc or a line.");
        if (acedGetPoint(nullptr, arcPrompt, location) != RTNORM)
            return;
        dimension = std::make_unique<AcDb3PointAngularDimension>(center, from, to, at(location));
    }
    double value = 0;
    // Must come before the release: parallel lines have no vertex, and here the dimension can
    // still be dropped without having entered the drawing.
    if (dimension->measurement(value) != Acad::eOk)
        return refuse(L"The lines are parallel: they make no angle.");
    // Ownership leaves the unique_ptr here, as addDimension works with a plain pointer.
    addDimension(db, dimension.release());
}

// ---- ordinate, arc length ---------------------------------------------------------------------------------

void ordinateCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    Point feature, leader;
    if (acedGetPoint(nullptr, L"Specify feature location: ", feature) != RTNORM ||
        acedGetPoint(feature, L"Specify leader endpoint location: ", leader) != RTNORM)
        return;
    // A leader drawn more up or down than across shows the X datum.
    const bool xDatum = std::fabs(leader[1] - feature[1]) >= std::fabs(leader[0] - feature[0]);
    // For a feature at (2,3) and a leader end at (3,8), the leader goes 5 up and 1 across, so x is
    // shown. Equal distances count as X too.
    addDimension(document->database(), new AcDbOrdinateDimension(xDatum, at(feature), at(leader)));
}

void arcLengthCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcGePoint3d center;
    double radius = 0, start = 0, end = 0;
    // Passing `start` and `end` makes pickCircle refuse circles.
    if (!pickCircle(document, L"Select arc or polyline arc segment: ", center, radius, nullptr, &start, &end))
        return;
    Point location;
    if (acedGetPoint(nullptr, L"Specify arc length dimension location: ", location) != RTNORM)
        return;
    // Turns an angle in radians into the point of the arc at that angle; it gives the two ends of
    // the measured arc.
    const auto point = [&](double angle) {
        return center + AcGeVector3d(std::cos(angle), std::sin(angle), 0) * radius;
    };
    auto* dimension = new AcDbArcDimension(center, point(start), point(end), at(location));
    // The parameters are the same two angles from which the end points were made, so both
    // descriptions of the arc agree.
    dimension->setArcStartParam(start);
    dimension->setArcEndParam(end);
    addDimension(document->database(), dimension);
}

// ---- QDIM
// ---------------------------------------------------------------------------------------------------

// Continued horizontal dimensions between the ends of the lines and the centers of the circles and arcs
// chosen, from left to right, on one line.
void quickDimensionCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    std::vector<AcGePoint3d> points;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        // An object that does not open is left out, and the rest are still dimensioned.
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // A line gives two points, a circle or an arc one. Other kinds give none but are still
        // closed below.
        if (auto* line = AcDbLine::cast(entity))
            points.insert(points.end(), {line->startPoint(), line->endPoint()});
        else if (auto* circle = AcDbCircle::cast(entity))
            points.push_back(circle->center());
        else if (auto* arc = AcDbArc::cast(entity))
            points.push_back(arc->center());
        entity->close();
    }
    // The sort must come first, since std::unique drops only neighbours that are equal.
    std::sort(points.begin(), points.end(),
              [](const AcGePoint3d& a, const AcGePoint3d& b) { return a.x < b.x; });
    // Points at the same x would make a dimension of zero length. From x values 0, 5, 5 and 12 the
    // points 0, 5 and 12 remain, which give dimensions of 5 and 7.
    points.erase(
        std::unique(points.begin(), points.end(),
                    [](const AcGePoint3d& a, const AcGePoint3d& b) { return std::fabs(a.x - b.x) < 1e-9; }),
        points.end());
    // Counted after the duplicates are gone, so a single vertical line, whose ends share one x, is
    // refused here.
    if (points.size() < 2)
        return refuse(L"The objects give no two points to dimension.");
    Point position;
    if (acedGetPoint(nullptr, L"Specify dimension line position: ", position) != RTNORM)
        return;
    // One dimension for each neighbouring pair, so n points give n - 1. Each starts where the one
    // before it ended, and addDimension says its text.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The y of the picked position is shared by all of them, which puts them on one line; x is
        // the middle of the pair, 2.5 for points at 0 and 5. Rotation 0 measures only the
        // horizontal distance, even if the points differ in y.
        const AcGePoint3d line((points[i].x + points[i + 1].x) / 2, world(position).y, points[i].z);
        addDimension(document->database(), new AcDbRotatedDimension(0, points[i], points[i + 1], line));
    }
}

} // namespace

namespace cadhost::detail {

void registerDimensionCommands() {
    // The entries take no arguments, so small lambdas fix the flag where two commands share one
    // function: linearCommand(true) is the aligned form and radiusCommand(true) the diameter.
    addHostCommands({
        {L"DIMLINEAR", [] { linearCommand(false); }},
        {L"DIMALIGNED", [] { linearCommand(true); }},
        {L"DIMRADIUS", [] { radiusCommand(false); }},
        {L"DIMDIAMETER", [] { radiusCommand(true); }},
        {L"DIMJOGGED", joggedCommand},
        {L"DIMANGULAR", angularCommand},
        {L"DIMORDINATE", ordinateCommand},
        {L"DIMARC", arcLengthCommand},
        {L"QDIM", quickDimensionCommand},
    });
}

} // namespace cadhost::detail
