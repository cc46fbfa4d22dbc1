// HATCH, GRADIENT and HATCHEDIT. HATCH fills areas: each internal point picks the smallest closed
// boundary (a circle or a closed polyline of the current space) around it, with the closed boundaries
// inside that one as islands (those whose first vertex lies inside it); "Select objects" takes closed
// objects as boundaries (the first outer, the others islands); Properties sets the pattern, its scale
// and angle first; Enter makes one hatch of the boundaries. GRADIENT asks for a gradient (name, two
// colours, angle), then for the boundaries as HATCH does, and makes a gradient fill. HATCHEDIT changes
// the pattern, the style or the associativity of a hatch (one picked, or the single object of the
// pickfirst set, as a double click on a hatch leaves it).
#include "commands/edit_support.h"
#include "selection/selection_state.h"

#include "ui/ui_state.h"

#include <cmath>
#include <cwctype>
#include <functional>
#include <numbers>
#include <optional>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

constexpr size_t kHatchAnswer = 256;

// The patterns the host knows (the names of a pattern file it does not read): "?" lists them.
const std::vector<std::wstring> kPatterns{L"SOLID",  L"ANGLE",  L"ANSI31", L"ANSI32", L"ANSI33", L"ANSI34",
                                          L"ANSI35", L"ANSI36", L"ANSI37", L"ANSI38", L"BRICK",  L"CROSS",
                                          L"DOTS",   L"EARTH",  L"GRASS",  L"HONEY",  L"LINE",   L"NET",
                                          L"SQUARE", L"STARS",  L"ZIGZAG"};

struct Pattern {
    AcDbHatch::HatchPatternType type = AcDbHatch::kPreDefined;
    std::wstring name = L"ANSI31";
    double scale = 1;
    double angle = 0; // radians
};

// A closed boundary as a polyline loop: vertices and bulges in the XY plane.
struct Boundary {
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
    double area = 0;
    AcDbObjectId id;
};

std::optional<Boundary> boundaryOf(const AcDbEntity* entity) {
    Boundary b;
    b.id = entity->objectId();
    if (auto* circle = AcDbCircle::cast(entity)) {
        if (circle->normal().z <= 0 || std::fabs(circle->normal().x) > 1e-9 ||
            std::fabs(circle->normal().y) > 1e-9)
            return std::nullopt;
        const AcGePoint3d c = circle->center();
        const double r = circle->radius();
        b.vertices.push_back(AcGePoint2d(c.x + r, c.y));
        b.vertices.push_back(AcGePoint2d(c.x - r, c.y));
        b.bulges.push_back(1);
        b.bulges.push_back(1);
        b.area = std::numbers::pi * r * r;
        return b;
    }
    auto* polyline = AcDbPolyline::cast(entity);
    if (!polyline || !polyline->isClosed() || polyline->numVerts() < 3 || polyline->normal().z <= 0)
        return std::nullopt;
    double area = 0;
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        AcGePoint2d p, q;
        double bulge = 0;
        polyline->getPointAt(i, p);
        polyline->getPointAt((i + 1) % polyline->numVerts(), q);
        polyline->getBulgeAt(i, bulge);
        b.vertices.push_back(p);
        b.bulges.push_back(bulge);
        area += p.x * q.y - q.x * p.y;
        // The segment of circle a bulge adds (or takes away).
        const double chord = p.distanceTo(q), sweep = 4 * std::atan(bulge);
        if (bulge != 0 && chord > 0) {
            const double r = chord / (2 * std::sin(std::fabs(sweep) / 2));
            area += (sweep > 0 ? 1 : -1) * r * r * (std::fabs(sweep) - std::sin(std::fabs(sweep)));
        }
    }
    b.area = std::fabs(area / 2);
    return b;
}

// Whether a point lies inside a boundary: an even-odd test against its outline, arcs drawn as chords
// of 32 steps each.
bool contains(const Boundary& b, const AcGePoint2d& point) {
    std::vector<AcGePoint2d> outline;
    const int n = static_cast<int>(b.vertices.size());
    for (int i = 0; i < n; ++i) {
        const AcGePoint2d p = b.vertices[i], q = b.vertices[(i + 1) % n];
        outline.push_back(p);
        const double bulge = b.bulges[i];
        if (bulge == 0)
            continue;
        const double sweep = 4 * std::atan(bulge), chord = p.distanceTo(q);
        if (chord <= 0)
            continue;
        const double r = chord / (2 * std::sin(sweep / 2));
        // The centre lies on the chord's perpendicular bisector.
        const AcGePoint2d mid((p.x + q.x) / 2, (p.y + q.y) / 2);
        const double h = r * std::cos(sweep / 2);
        const AcGePoint2d c(mid.x - h * (q.y - p.y) / chord, mid.y + h * (q.x - p.x) / chord);
        const double from = std::atan2(p.y - c.y, p.x - c.x);
        const double radius = std::fabs(r);
        for (int k = 1; k < 32; ++k) {
            const double a = from + sweep * k / 32;
            outline.push_back(AcGePoint2d(c.x + radius * std::cos(a), c.y + radius * std::sin(a)));
        }
    }
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const AcGePoint2d& a = outline[i];
        const AcGePoint2d& c = outline[j];
        if ((a.y > point.y) != (c.y > point.y) && point.x < (c.x - a.x) * (point.y - a.y) / (c.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::vector<Boundary> boundariesOf(const std::vector<AcDbObjectId>& ids) {
    std::vector<Boundary> out;
    for (const AcDbObjectId& id : ids)
        if (auto* entity = resident<AcDbEntity>(id); entity && !id.isErased())
            if (auto b = boundaryOf(entity))
                out.push_back(*b);
    return out;
}

std::vector<AcDbObjectId> currentSpace(AcDbDatabase* db) {
    std::vector<AcDbObjectId> ids;
    if (auto* block = resident<AcDbBlockTableRecord>(currentSpaceBlock(db)))
        for (const AcDbObjectId& id : block->entityIds())
            ids.push_back(id);
    return ids;
}

void listPatterns() {
    std::wstring line = L"Patterns:";
    for (const auto& name : kPatterns)
        line += L" " + name;
    writeLine(line + L"\n");
}

// Asks for an angle in degrees (Enter keeps `angle`, in radians); false when cancelled.
bool askAngle(const std::wstring& prompt, double& angle) {
    const double shown = std::round(angle * 180 / std::numbers::pi * 1e6) / 1e6;
    double value = shown;
    const int rc = acedGetReal((prompt + L" <" + formatNumber(shown) + L">: ").c_str(), &value);
    if (rc == RTNORM)
        angle = std::fmod(value, 360) * std::numbers::pi / 180;
    return rc == RTNORM || rc == RTNONE;
}

// Asks for a pattern name (or Solid, User defined, ? to list), then its scale and angle; false when
// cancelled. `pattern` keeps what is not changed (Enter keeps each value).
bool askPattern(Pattern& pattern) {
    for (;;) {
        ACHAR answer[kHatchAnswer];
        const std::wstring prompt =
            L"Enter a pattern name or [?/Solid/User defined] <" + pattern.name + L">: ";
        if (acedGetString(0, prompt.c_str(), answer, kHatchAnswer) != RTNORM)
            return false;
        std::wstring typed = upper(answer);
        if (!typed.empty() && typed[0] == L'_')
            typed.erase(0, 1);
        if (typed.empty())
            break;
        if (typed == L"?") {
            listPatterns();
            continue;
        }
        if (typed == L"S")
            typed = L"SOLID";
        if (typed == L"U" || typed == L"USER" || typed == L"USER DEFINED") {
            pattern.type = AcDbHatch::kUserDefined;
            pattern.name = L"_USER";
            break;
        }
        if (std::find(kPatterns.begin(), kPatterns.end(), typed) == kPatterns.end()) {
            writeLine(L"Unknown pattern name " + typed + L".\n");
            cadhost::noteError(L"answer refused: " + typed);
            continue;
        }
        pattern.type = AcDbHatch::kPreDefined;
        pattern.name = typed;
        break;
    }
    if (pattern.name == L"SOLID")
        return true;
    double value = pattern.scale;
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    const int rc = acedGetReal(
        (L"Specify a scale for the pattern <" + formatNumber(pattern.scale) + L">: ").c_str(), &value);
    if (rc == RTNORM)
        pattern.scale = value;
    else if (rc != RTNONE)
        return false;
    return askAngle(L"Specify an angle for the pattern", pattern.angle);
}

void applyPattern(AcDbHatch* hatch, const Pattern& pattern) {
    hatch->setPattern(pattern.type, pattern.name.c_str());
    if (pattern.name != L"SOLID") {
        hatch->setPatternScale(pattern.scale);
        hatch->setPatternAngle(pattern.angle);
    }
}

// The hatch added to the current space, associative: each loop keeps the id of the object it was made
// from, and that object the hatch as its persistent reactor.
void addAssociative(AcDbDatabase* db, AcDbHatch* hatch, const std::vector<Boundary>& loops) {
    AcAxDocLock lock(db);
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, currentSpaceBlock(db), AcDb::kForWrite) != Acad::eOk ||
        space->appendAcDbEntity(id, hatch) != Acad::eOk) {
        delete hatch;
        if (space)
            space->close();
        return refuse(L"The entity cannot be added now.");
    }
    space->close();
    for (size_t i = 0; i < loops.size(); ++i)
        if (!loops[i].id.isNull())
            hatch->setAssocObjIdsAt(static_cast<int>(i), AcDbObjectIdArray{loops[i].id});
    hatch->setAssociative(true);
    hatch->close();
}

// Asks for the boundaries as HATCH does, until Enter: internal points, selected closed objects, or
// Properties, which calls `properties` (false from it cancels). Then makes one hatch of them, filled
// by `fill`, in the current space. Nothing is made when cancelled or when no boundary was chosen.
void hatchBoundaries(const std::function<bool()>& properties, const std::function<void(AcDbHatch*)>& fill) {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    std::vector<Boundary> loops;
    for (;;) {
        acedInitGet(0, L"Properties Select");
        double at[3];
        const int rc = acedGetPoint(nullptr, L"Specify internal point or [Properties/Select objects]: ", at);
        if (rc == RTNONE)
            break;
        if (rc == RTKWORD) {
            ACHAR keyword[kHatchAnswer];
            acedGetInput(keyword, kHatchAnswer);
            if (std::wstring(keyword) == L"Properties") {
                if (!properties())
                    return;
                continue;
            }
            std::vector<AcDbObjectId> ids;
            if (selectOnCommandLine(ids, false, nullptr) != RTNORM)
                return;
            std::vector<Boundary> found = boundariesOf(ids);
            if (found.size() != ids.size())
                writeLine(std::to_wstring(ids.size() - found.size()) +
                          L" of the objects are not closed boundaries and are left out.\n");
            loops.insert(loops.end(), found.begin(), found.end());
            continue;
        }
        if (rc != RTNORM)
            return;
        const AcGePoint3d p = world(at);
        const Boundary* best = nullptr;
        std::vector<Boundary> around = boundariesOf(currentSpace(db));
        for (const Boundary& b : around)
            if (contains(b, AcGePoint2d(p.x, p.y)) && (!best || b.area < best->area))
                best = &b;
        if (!best) {
            refuse(L"No closed boundary lies around that point.");
            continue;
        }
        loops.push_back(*best);
        // The closed boundaries inside it that do not hold the point are its islands.
        for (const Boundary& b : around)
            if (&b != best && b.area < best->area && !b.vertices.empty() &&
                contains(*best, b.vertices.front()) && !contains(b, AcGePoint2d(p.x, p.y)))
                loops.push_back(b);
    }
    if (loops.empty()) {
        writeLine(L"No boundary was chosen: nothing is hatched.\n");
        return;
    }
    auto* hatch = new AcDbHatch;
    hatch->setDatabaseDefaults(db);
    fill(hatch);
    for (size_t i = 0; i < loops.size(); ++i)
        hatch->appendLoop((i == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault) | AcDbHatch::kPolyline,
                          loops[i].vertices, loops[i].bulges);
    addAssociative(db, hatch, loops);
}

void hatchCommand() {
    Pattern pattern;
    hatchBoundaries([&] { return askPattern(pattern); },
                    [&](AcDbHatch* hatch) { applyPattern(hatch, pattern); });
}

// GRADIENT: a solid fill shaded from one colour to another, asked for first (name, colours, angle),
// then the boundaries as HATCH takes them (Properties asks for the gradient again).
const std::vector<std::wstring> kGradients{L"LINEAR",           L"CYLINDER",     L"INVCYLINDER",
                                           L"SPHERICAL",        L"INVSPHERICAL", L"HEMISPHERICAL",
                                           L"INVHEMISPHERICAL", L"CURVED",       L"INVCURVED"};

struct Gradient {
    std::wstring name = L"LINEAR";
    int from = 5, to = 2; // colour indexes
    double angle = 0;     // radians
};

// Asks for a colour index of 1 to 255 (Enter keeps `index`); false when cancelled.
bool askColorIndex(const std::wstring& prompt, int& index) {
    for (;;) {
        int value = index;
        const int rc = acedGetInt((prompt + L" <" + std::to_wstring(index) + L">: ").c_str(), &value);
        if (rc == RTNONE)
            return true;
        if (rc != RTNORM)
            return false;
        if (value >= 1 && value <= 255) {
            index = value;
            return true;
        }
        refuse(L"A color index is 1 to 255.");
    }
}

bool askGradient(Gradient& gradient) {
    for (;;) {
        ACHAR answer[kHatchAnswer];
        const std::wstring prompt = L"Enter a gradient name or [?] <" + gradient.name + L">: ";
        if (acedGetString(0, prompt.c_str(), answer, kHatchAnswer) != RTNORM)
            return false;
        std::wstring typed = upper(answer);
        if (!typed.empty() && typed[0] == L'_')
            typed.erase(0, 1);
        if (typed.empty())
            break;
        if (typed == L"?") {
            std::wstring line = L"Gradients:";
            for (const auto& name : kGradients)
                line += L" " + name;
            writeLine(line + L"\n");
            continue;
        }
        if (std::find(kGradients.begin(), kGradients.end(), typed) == kGradients.end()) {
            writeLine(L"Unknown gradient name " + typed + L".\n");
            cadhost::noteError(L"answer refused: " + typed);
            continue;
        }
        gradient.name = typed;
        break;
    }
    if (!askColorIndex(L"Specify the first color index", gradient.from) ||
        !askColorIndex(L"Specify the second color index", gradient.to))
        return false;
    return askAngle(L"Specify an angle for the gradient", gradient.angle);
}

// A gradient is a solid fill whose gradient name, colours and angle say how it is shaded.
void applyGradient(AcDbHatch* hatch, const Gradient& gradient) {
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    hatch->setHatchObjectType(AcDbHatch::kGradientObject);
    hatch->setGradient(AcDbHatch::kPreDefinedGradient, gradient.name.c_str());
    AcCmColor from, to;
    from.setColorIndex(static_cast<int16_t>(gradient.from));
    to.setColorIndex(static_cast<int16_t>(gradient.to));
    hatch->setGradientColors({from, to}, {0.0f, 1.0f});
    hatch->setGradientOneColorMode(false);
    hatch->setGradientAngle(gradient.angle);
}

void gradientCommand() {
    if (!documentOrFail())
        return;
    Gradient gradient;
    if (!askGradient(gradient))
        return;
    hatchBoundaries([&] { return askGradient(gradient); },
                    [&](AcDbHatch* hatch) { applyGradient(hatch, gradient); });
}

void hatchEditCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    const AcDbObjectId id = pickOneOf(document, L"Select hatch object: ", {AcDbHatch::desc()},
                                      L"The object selected is not a hatch.");
    if (id.isNull())
        return;
    AcDbHatch* hatch = nullptr;
    if (acdbOpenObject(hatch, id, AcDb::kForRead) != Acad::eOk)
        return refuse(L"The hatch cannot be read now.");
    Pattern pattern{hatch->patternType(), hatch->patternName(), hatch->patternScale(), hatch->patternAngle()};
    if (pattern.type == AcDbHatch::kUserDefined)
        pattern.name = L"_USER";
    hatch->close();
    acedInitGet(0, L"Disassociate Style Properties");
    ACHAR option[kHatchAnswer];
    int rc = acedGetKword(L"Enter hatch option [Disassociate/Style/Properties] <Properties>: ", option,
                          kHatchAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    const std::wstring chosen = rc == RTNONE ? L"Properties" : option;
    AcDbHatch::HatchStyle style = AcDbHatch::kNormal;
    if (chosen == L"Properties") {
        if (!askPattern(pattern))
            return;
    } else if (chosen == L"Style") {
        acedInitGet(0, L"Ignore Outer Normal");
        rc = acedGetKword(L"Enter hatching style [Ignore/Outer/Normal] <Normal>: ", option, kHatchAnswer);
        if (rc != RTNORM && rc != RTNONE)
            return;
        const std::wstring kind = rc == RTNONE ? L"Normal" : option;
        style = kind == L"Ignore"  ? AcDbHatch::kIgnore
                : kind == L"Outer" ? AcDbHatch::kOuter
                                   : AcDbHatch::kNormal;
    }
    AcAxDocLock lock(document->database());
    if (acdbOpenObject(hatch, id, AcDb::kForWrite) != Acad::eOk)
        return refuse(L"The hatch cannot be changed now.");
    if (chosen == L"Properties")
        applyPattern(hatch, pattern);
    else if (chosen == L"Style")
        hatch->setHatchStyle(style);
    else
        hatch->removeAssocObjIds(); // no longer associative; its boundaries forget it
    hatch->close();
}

} // namespace

namespace cadhost::detail {

void registerHatchCommands() {
    addHostCommands({{L"HATCH", hatchCommand},
                     {L"BHATCH", hatchCommand},
                     {L"GRADIENT", gradientCommand},
                     {L"HATCHEDIT", hatchEditCommand}});
}

} // namespace cadhost::detail
