// PEDIT: edits a polyline (one picked, or the single object of the pickfirst set, as a double click on a
// polyline leaves it). A line or an arc picked instead can be turned into a polyline first. The options
// close or open it, join lines, arcs and polylines whose ends meet its ends, give all its segments one
// width, reverse its direction and undo the options taken in this PEDIT one by one.
#include "commands/edit_support.h"
#include "selection/selection_state.h"

#include <cmath>
#include <memory>
#include <numbers>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

constexpr size_t kPolylineAnswer = 256;
constexpr double kMeet = 1e-9; // ends this close meet

// A piece that can join a polyline: its ends (in the XY plane) and the bulge from start to end.
struct Piece {
    AcGePoint2d start, end;
    double bulge = 0;
    double elevation = 0;
    // A polyline's own vertices (for a polyline piece), start to end.
    std::vector<AcDbPolyline::Vertex> vertices;
    bool closed = false;
};

bool flat(const AcGePoint3d& a, const AcGePoint3d& b) {
    return std::fabs(a.z - b.z) <= kMeet;
}

// The piece of a line, an arc or an open polyline lying parallel to the XY plane; false otherwise.
bool pieceOf(const AcDbEntity* entity, Piece& piece) {
    if (auto* line = AcDbLine::cast(entity)) {
        const AcGePoint3d a = line->startPoint(), b = line->endPoint();
        if (!flat(a, b) || a.distanceTo(b) <= kMeet)
            return false;
        piece.start = AcGePoint2d(a.x, a.y);
        piece.end = AcGePoint2d(b.x, b.y);
        piece.elevation = a.z;
        return true;
    }
    if (auto* arc = AcDbArc::cast(entity)) {
        const AcGeVector3d normal = arc->normal();
        if (std::fabs(normal.x) > kMeet || std::fabs(normal.y) > kMeet || normal.z <= 0)
            return false;
        double sweep = arc->endAngle() - arc->startAngle();
        while (sweep <= 0)
            sweep += 2 * std::numbers::pi;
        const AcGePoint3d c = arc->center();
        const double r = arc->radius();
        piece.start =
            AcGePoint2d(c.x + r * std::cos(arc->startAngle()), c.y + r * std::sin(arc->startAngle()));
        piece.end = AcGePoint2d(c.x + r * std::cos(arc->endAngle()), c.y + r * std::sin(arc->endAngle()));
        piece.bulge = std::tan(sweep / 4);
        piece.elevation = c.z;
        return true;
    }
    if (auto* polyline = AcDbPolyline::cast(entity)) {
        if (polyline->numVerts() < 2 || polyline->normal().z <= 0 ||
            std::fabs(polyline->normal().x) > kMeet || std::fabs(polyline->normal().y) > kMeet)
            return false;
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcDbPolyline::Vertex v;
            polyline->getPointAt(i, v.point);
            polyline->getBulgeAt(i, v.bulge);
            polyline->getWidthsAt(i, v.startWidth, v.endWidth);
            piece.vertices.push_back(v);
        }
        piece.start = piece.vertices.front().point;
        piece.end = piece.vertices.back().point;
        piece.elevation = polyline->elevation();
        piece.closed = polyline->isClosed();
        return true;
    }
    return false;
}

// The vertices of a piece from start to end, or from end to start (bulges turn with the direction).
std::vector<AcDbPolyline::Vertex> verticesOf(const Piece& piece, bool reversed) {
    std::vector<AcDbPolyline::Vertex> out = piece.vertices;
    if (out.empty()) {
        out.push_back({piece.start, piece.bulge, 0, 0});
        out.push_back({piece.end, 0, 0, 0});
    }
    if (!reversed)
        return out;
    std::vector<AcDbPolyline::Vertex> back(out.rbegin(), out.rend());
    for (size_t i = 0; i < back.size(); ++i) {
        // The segment from back[i] to back[i+1] was the segment from out[n-2-i] to out[n-1-i].
        const size_t n = out.size();
        back[i].bulge = i + 1 < n ? -out[n - 2 - i].bulge : 0;
        back[i].startWidth = i + 1 < n ? out[n - 2 - i].endWidth : 0;
        back[i].endWidth = i + 1 < n ? out[n - 2 - i].startWidth : 0;
    }
    return back;
}

std::vector<AcDbPolyline::Vertex> verticesOf(const AcDbPolyline* polyline) {
    Piece piece;
    pieceOf(polyline, piece);
    return piece.vertices;
}

void setVertices(AcDbPolyline* polyline, const std::vector<AcDbPolyline::Vertex>& vertices) {
    while (polyline->numVerts() > 0)
        polyline->removeVertexAt(polyline->numVerts() - 1);
    for (const auto& v : vertices)
        polyline->addVertexAt(polyline->numVerts(), v.point, v.bulge, v.startWidth, v.endWidth);
}

// A line or an arc becomes a polyline of one segment with its properties, added to the space that held
// it; the line or arc is erased. The polyline's id, or null (said) when it cannot be.
AcDbObjectId turnIntoPolyline(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
        return {};
    Piece piece;
    if (!pieceOf(entity, piece)) {
        entity->close();
        refuse(L"Only a line or an arc parallel to the XY plane can be turned into a polyline.");
        return {};
    }
    auto* polyline = new AcDbPolyline;
    polyline->setPropertiesFrom(entity);
    setVertices(polyline, verticesOf(piece, false));
    polyline->setElevation(piece.elevation);
    const AcDbObjectId owner = entity->ownerId();
    entity->erase();
    entity->close();
    AcDbObjectId made;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, owner, AcDb::kForWrite) != Acad::eOk ||
        space->appendAcDbEntity(made, polyline) != Acad::eOk) {
        delete polyline;
        if (space)
            space->close();
        refuse(L"The polyline cannot be added now.");
        return {};
    }
    polyline->close();
    space->close();
    return made;
}

// The state of the polyline before an option, and the objects the option erased (Join), so that the
// option can be undone inside PEDIT.
struct Mark {
    std::vector<AcDbPolyline::Vertex> vertices;
    bool closed = false;
    double constantWidth = 0;
    std::vector<AcDbObjectId> erased;
};

// Joins to the polyline the pieces whose ends meet its open ends, as long as any does; answers how
// many were joined and lists the erased pieces in `erased`.
int join(AcDbPolyline* polyline, std::vector<AcDbObjectId> candidates, std::vector<AcDbObjectId>& erased) {
    std::vector<AcDbPolyline::Vertex> vertices = verticesOf(polyline);
    int joined = 0;
    for (bool found = true; found && !polyline->isClosed();) {
        found = false;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            if (*it == polyline->objectId())
                continue;
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, *it, AcDb::kForWrite) != Acad::eOk)
                continue;
            Piece piece;
            const bool usable = pieceOf(entity, piece) && !piece.closed &&
                                std::fabs(piece.elevation - polyline->elevation()) <= kMeet;
            const AcGePoint2d head = vertices.front().point, tail = vertices.back().point;
            const auto meet = [](const AcGePoint2d& a, const AcGePoint2d& b) {
                return a.distanceTo(b) <= kMeet;
            };
            bool taken = true;
            if (usable && meet(tail, piece.start)) {
                auto more = verticesOf(piece, false);
                vertices.back().bulge = more.front().bulge;
                vertices.insert(vertices.end(), more.begin() + 1, more.end());
            } else if (usable && meet(tail, piece.end)) {
                auto more = verticesOf(piece, true);
                vertices.back().bulge = more.front().bulge;
                vertices.insert(vertices.end(), more.begin() + 1, more.end());
            } else if (usable && meet(head, piece.end)) {
                auto more = verticesOf(piece, false);
                more.pop_back();
                vertices.insert(vertices.begin(), more.begin(), more.end());
            } else if (usable && meet(head, piece.start)) {
                auto more = verticesOf(piece, true);
                more.pop_back();
                vertices.insert(vertices.begin(), more.begin(), more.end());
            } else {
                taken = false;
            }
            if (taken) {
                entity->erase();
                erased.push_back(*it);
                ++joined;
            }
            entity->close();
            if (taken) {
                candidates.erase(it);
                found = true;
                break;
            }
        }
    }
    // A polyline whose ends now meet is closed, without a vertex doubling its start.
    if (joined > 0 && vertices.size() > 2 &&
        vertices.front().point.distanceTo(vertices.back().point) <= kMeet) {
        vertices.pop_back();
        setVertices(polyline, vertices);
        polyline->setClosed(true);
    } else if (joined > 0) {
        setVertices(polyline, vertices);
    }
    return joined;
}

void reverse(AcDbPolyline* polyline) {
    std::vector<AcDbPolyline::Vertex> vertices = verticesOf(polyline);
    if (polyline->isClosed() && !vertices.empty()) {
        // The closing segment runs from the last vertex to the first: reversed, from the first to the
        // last, so the first vertex stays first.
        Piece piece;
        piece.vertices = vertices;
        piece.vertices.push_back({vertices.front().point, 0, 0, 0});
        auto back = verticesOf(piece, true);
        back.pop_back();
        setVertices(polyline, back);
        return;
    }
    Piece piece;
    piece.vertices = vertices;
    setVertices(polyline, verticesOf(piece, true));
}

void restore(AcDbPolyline* polyline, const Mark& mark) {
    setVertices(polyline, mark.vertices);
    polyline->setClosed(mark.closed);
    for (const AcDbObjectId& id : mark.erased) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite, true) == Acad::eOk) {
            object->erase(false);
            object->close();
        }
    }
}

// Runs the options on the polyline until Enter or eXit.
void editPolyline(AcApDocument* document, AcDbObjectId id) {
    std::vector<Mark> marks;
    for (;;) {
        AcDbPolyline* polyline = nullptr;
        if (acdbOpenObject(polyline, id, AcDb::kForRead) != Acad::eOk)
            return;
        const bool closed = polyline->isClosed();
        polyline->close();
        acedInitGet(0, closed ? L"Open Join Width Reverse Undo eXit" : L"Close Join Width Reverse Undo eXit");
        ACHAR option[kPolylineAnswer];
        const int rc = acedGetKword(closed ? L"Enter an option [Open/Join/Width/Reverse/Undo/eXit] <eXit>: "
                                           : L"Enter an option [Close/Join/Width/Reverse/Undo/eXit] <eXit>: ",
                                    option, kPolylineAnswer);
        if (rc != RTNORM || std::wstring(option) == L"eXit")
            return;
        const std::wstring chosen = option;
        // What the option needs from the person comes before the polyline is opened for write.
        std::vector<AcDbObjectId> toJoin;
        double width = 0;
        if (chosen == L"Join") {
            if (selectOnCommandLine(toJoin, false, nullptr) != RTNORM)
                return;
        } else if (chosen == L"Width") {
            acedInitGet(RSG_NONULL | RSG_NONEG, nullptr);
            if (acedGetReal(L"Specify new width for all segments: ", &width) != RTNORM)
                return;
        } else if (chosen == L"Undo" && marks.empty()) {
            writeLine(L"All options of this PEDIT have been undone.\n");
            continue;
        }
        AcAxDocLock lock(document->database());
        if (acdbOpenObject(polyline, id, AcDb::kForWrite) != Acad::eOk)
            return refuse(L"The polyline cannot be changed now.");
        Mark mark{verticesOf(polyline), polyline->isClosed(), polyline->constantWidth(), {}};
        if (chosen == L"Close" || chosen == L"Open") {
            polyline->setClosed(chosen == L"Close");
        } else if (chosen == L"Join") {
            const int joined = join(polyline, toJoin, mark.erased);
            writeLine(std::to_wstring(joined) + (joined == 1 ? L" segment" : L" segments") +
                      L" added to polyline\n");
        } else if (chosen == L"Width") {
            polyline->setConstantWidth(width);
        } else if (chosen == L"Reverse") {
            reverse(polyline);
            writeLine(L"Polyline direction has been reversed.\n");
        } else if (chosen == L"Undo") {
            restore(polyline, marks.back());
            polyline->setConstantWidth(marks.back().constantWidth);
            setVertices(polyline, marks.back().vertices); // the widths of each vertex as they were
            marks.pop_back();
            polyline->close();
            continue;
        }
        polyline->close();
        marks.push_back(std::move(mark));
    }
}

void peditCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbObjectId id =
        pickOneOf(document, L"Select polyline: ", {AcDbPolyline::desc(), AcDbLine::desc(), AcDbArc::desc()},
                  L"The object selected is not a polyline, a line or an arc.");
    if (id.isNull())
        return;
    const bool isPolyline = id.isDerivedFrom(AcDbPolyline::desc());
    if (!isPolyline) {
        writeLine(L"Object selected is not a polyline.\n");
        acedInitGet(0, L"Yes No");
        ACHAR answer[kPolylineAnswer];
        const int rc =
            acedGetKword(L"Do you want to turn it into one? [Yes/No] <Yes>: ", answer, kPolylineAnswer);
        if (rc != RTNORM && rc != RTNONE)
            return;
        if (rc == RTNORM && std::wstring(answer) == L"No")
            return;
        AcAxDocLock lock(document->database());
        id = turnIntoPolyline(id);
        if (id.isNull())
            return;
    }
    editPolyline(document, id);
}

} // namespace

namespace cadhost::detail {

void registerPolylineCommands() {
    addHostCommands({{L"PEDIT", peditCommand}});
}

} // namespace cadhost::detail
