// TRIM and EXTEND for lines. TRIM asks for the cutting edges (Enter alone: every object of the current
// space), then for lines to trim: the part of the picked line between the cutting edges nearest the
// pick on either side goes (one line becomes two when there is an edge on both sides). EXTEND asks for
// the boundary edges likewise, then for lines to extend: the end nearer the pick moves along the line to
// the nearest edge beyond it. Edges are lines, circles, arcs and polylines (their straight and arc
// segments), met in the XY plane.
#include "commands/edit_support.h"

#include "selection/selection_state.h"
#include "ui/ui_state.h"

#include <cmath>
#include <numbers>
#include <optional>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

constexpr double kTiny = 1e-9;

// A piece of an edge: a segment from a to b, or an arc about a of radius r from angle `from` through
// `sweep` (counterclockwise when positive); a whole circle has a sweep of 2 pi.
struct Edge {
    bool arc = false;
    AcGePoint2d a, b;
    double r = 0, from = 0, sweep = 0;
};

void edgesOf(const AcDbEntity* entity, std::vector<Edge>& out) {
    if (auto* line = AcDbLine::cast(entity)) {
        out.push_back(
            {false, {line->startPoint().x, line->startPoint().y}, {line->endPoint().x, line->endPoint().y}});
    } else if (auto* arc = AcDbArc::cast(entity)) {
        double sweep = arc->endAngle() - arc->startAngle();
        while (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        out.push_back(
            {true, {arc->center().x, arc->center().y}, {}, arc->radius(), arc->startAngle(), sweep});
    } else if (auto* circle = AcDbCircle::cast(entity)) {
        out.push_back(
            {true, {circle->center().x, circle->center().y}, {}, circle->radius(), 0, 2 * std::numbers::pi});
    } else if (auto* polyline = AcDbPolyline::cast(entity)) {
        const unsigned int n = polyline->numVerts();
        for (unsigned int i = 0; i + 1 < n || (polyline->isClosed() && i < n && n > 1); ++i) {
            AcGePoint3d p, q;
            double bulge = 0;
            polyline->getPointAt(i, p);
            polyline->getPointAt((i + 1) % n, q);
            polyline->getBulgeAt(i, bulge);
            const AcGePoint2d a(p.x, p.y), b(q.x, q.y);
            const double chord = a.distanceTo(b);
            if (bulge == 0 || chord <= kTiny) {
                out.push_back({false, a, b});
                continue;
            }
            const double sweep = 4 * std::atan(bulge), r = chord / (2 * std::sin(std::fabs(sweep) / 2));
            const double h = r * std::cos(sweep / 2) * (sweep > 0 ? 1 : -1);
            const AcGePoint2d mid((a.x + b.x) / 2, (a.y + b.y) / 2);
            const AcGePoint2d c(mid.x - h * (b.y - a.y) / chord, mid.y + h * (b.x - a.x) / chord);
            out.push_back({true, c, {}, r, std::atan2(a.y - c.y, a.x - c.x), sweep});
        }
    }
}

bool onArc(const Edge& e, const AcGePoint2d& p) {
    if (std::fabs(e.sweep) >= 2 * std::numbers::pi - kTiny)
        return true;
    double along = std::atan2(p.y - e.a.y, p.x - e.a.x) - e.from;
    if (e.sweep < 0)
        along = -along;
    along = std::fmod(along, 2 * std::numbers::pi);
    if (along < 0)
        along += 2 * std::numbers::pi;
    return along <= std::fabs(e.sweep) + kTiny;
}

// Where the line through p0 with direction d (p0 + t d) meets an edge: the values of t.
std::vector<double> meetings(const AcGePoint2d& p0, const AcGeVector2d& d, const Edge& e) {
    std::vector<double> ts;
    if (!e.arc) {
        const AcGeVector2d s = e.b - e.a;
        const double denominator = d.x * s.y - d.y * s.x;
        if (std::fabs(denominator) <= kTiny)
            return ts; // parallel
        const AcGeVector2d w = e.a - p0;
        const double t = (w.x * s.y - w.y * s.x) / denominator;
        const double u = (w.x * d.y - w.y * d.x) / denominator;
        if (u >= -kTiny && u <= 1 + kTiny)
            ts.push_back(t);
        return ts;
    }
    const AcGeVector2d f = p0 - e.a;
    const double a = d.x * d.x + d.y * d.y, b = 2 * (f.x * d.x + f.y * d.y),
                 c = f.x * f.x + f.y * f.y - e.r * e.r;
    const double disc = b * b - 4 * a * c;
    if (a <= kTiny || disc < 0)
        return ts;
    for (const double t : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)})
        if (onArc(e, AcGePoint2d(p0.x + t * d.x, p0.y + t * d.y)))
            ts.push_back(t);
    return ts;
}

double distanceToSegment(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
    const AcGeVector2d s = b - a;
    const double length2 = s.x * s.x + s.y * s.y;
    double t = length2 > 0 ? ((p.x - a.x) * s.x + (p.y - a.y) * s.y) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return p.distanceTo(AcGePoint2d(a.x + t * s.x, a.y + t * s.y));
}

std::vector<AcDbObjectId> spaceEntities(AcDbDatabase* db) {
    std::vector<AcDbObjectId> ids;
    if (auto* block = resident<AcDbBlockTableRecord>(currentSpaceBlock(db)))
        for (const AcDbObjectId& id : block->entityIds())
            if (!id.isErased())
                ids.push_back(id);
    return ids;
}

// The line of the current space nearest a picked point, within the pick box; null when none is.
AcDbObjectId lineAt(AcDbDatabase* db, const AcGePoint2d& picked) {
    const double box = 3 * currentPixelSize();
    AcDbObjectId best;
    double nearest = box;
    for (const AcDbObjectId& id : spaceEntities(db))
        if (auto* line = resident<AcDbLine>(id)) {
            const double distance = distanceToSegment(picked, {line->startPoint().x, line->startPoint().y},
                                                      {line->endPoint().x, line->endPoint().y});
            if (distance <= nearest) {
                nearest = distance;
                best = id;
            }
        }
    return best;
}

// The edges of the chosen objects (Enter alone chooses every object of the current space).
bool chooseEdges(AcDbDatabase* db, const wchar_t* heading, std::vector<AcDbObjectId>& edges) {
    writeLine(heading);
    if (selectOnCommandLine(edges, false, nullptr, L"Select objects or <select all>: ") != RTNORM)
        return false;
    if (edges.empty())
        edges = spaceEntities(db);
    return true;
}

std::vector<double> meetingsWith(const std::vector<AcDbObjectId>& edges, AcDbObjectId self,
                                 const AcGePoint2d& p0, const AcGeVector2d& d) {
    std::vector<double> ts;
    for (const AcDbObjectId& id : edges) {
        auto* entity = resident<AcDbEntity>(id);
        if (id == self || !entity || id.isErased())
            continue;
        std::vector<Edge> pieces;
        edgesOf(entity, pieces);
        for (const Edge& e : pieces)
            for (double t : meetings(p0, d, e))
                ts.push_back(t);
    }
    return ts;
}

// Trims the line at the pick; false (said) when no cutting edge crosses it.
bool trimLine(AcDbDatabase* db, AcDbObjectId id, const std::vector<AcDbObjectId>& edges,
              const AcGePoint2d& picked) {
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    const AcGePoint3d s = line->startPoint(), e = line->endPoint();
    const AcGePoint2d p0(s.x, s.y);
    const AcGeVector2d d(e.x - s.x, e.y - s.y);
    const double length2 = d.x * d.x + d.y * d.y;
    const double tp = length2 > 0 ? ((picked.x - p0.x) * d.x + (picked.y - p0.y) * d.y) / length2 : 0;
    std::optional<double> lower, upper;
    for (double t : meetingsWith(edges, id, p0, d)) {
        if (t <= kTiny || t >= 1 - kTiny)
            continue; // at an end or off the line
        if (t < tp && (!lower || t > *lower))
            lower = t;
        if (t > tp && (!upper || t < *upper))
            upper = t;
    }
    const auto at = [&](double t) { return s + (e - s) * t; };
    if (!lower && !upper) {
        line->close();
        refuse(L"The line does not cross a cutting edge.");
        return false;
    }
    if (lower && upper) {
        // The part beyond the upper edge becomes a line of its own.
        auto* rest = AcDbLine::cast(line->clone());
        if (rest) {
            rest->setStartPoint(at(*upper));
            rest->setEndPoint(e);
        }
        line->setEndPoint(at(*lower));
        line->close();
        if (rest)
            addToCurrentSpace(db, rest, false);
        return true;
    }
    if (lower)
        line->setEndPoint(at(*lower));
    else
        line->setStartPoint(at(*upper));
    line->close();
    return true;
}

// Extends the end of the line nearer the pick to the nearest edge beyond it; false (said) when none is.
bool extendLine(AcDbObjectId id, const std::vector<AcDbObjectId>& edges, const AcGePoint2d& picked) {
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    const AcGePoint3d s = line->startPoint(), e = line->endPoint();
    const bool atEnd = picked.distanceTo({e.x, e.y}) <= picked.distanceTo({s.x, s.y});
    const AcGePoint3d from = atEnd ? s : e, to = atEnd ? e : s; // `to` is the end that moves
    const AcGeVector2d d(to.x - from.x, to.y - from.y);
    std::optional<double> nearest;
    for (double t : meetingsWith(edges, id, {from.x, from.y}, d))
        if (t > 1 + kTiny && (!nearest || t < *nearest))
            nearest = t;
    if (!nearest) {
        line->close();
        refuse(L"No boundary edge lies beyond that end of the line.");
        return false;
    }
    const AcGePoint3d moved = from + (to - from) * *nearest;
    if (atEnd)
        line->setEndPoint(moved);
    else
        line->setStartPoint(moved);
    line->close();
    return true;
}

void trimOrExtend(bool trimming) {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    setPickfirst(document, {});
    std::vector<AcDbObjectId> edges;
    if (!chooseEdges(db, trimming ? L"Select cutting edges ...\n" : L"Select boundary edges ...\n", edges))
        return;
    for (;;) {
        double at[3];
        const int rc =
            acedGetPoint(nullptr, trimming ? L"Select line to trim: " : L"Select line to extend: ", at);
        if (rc != RTNORM)
            return;
        const AcGePoint3d p = world(at);
        const AcDbObjectId id = lineAt(db, AcGePoint2d(p.x, p.y));
        if (id.isNull()) {
            refuse(L"No line at that point.");
            continue;
        }
        AcAxDocLock lock(db);
        if (trimming)
            trimLine(db, id, edges, AcGePoint2d(p.x, p.y));
        else
            extendLine(id, edges, AcGePoint2d(p.x, p.y));
    }
}

} // namespace

namespace cadhost::detail {

void registerTrimExtendCommands() {
    addHostCommands({{L"TRIM", [] { trimOrExtend(true); }}, {L"EXTEND", [] { trimOrExtend(false); }}});
}

} // namespace cadhost::detail
