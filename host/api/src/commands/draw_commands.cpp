// The host's drawing and editing commands (group "CADHOST"): CIRCLE, ARC, INSERT, ERASE, EXPLODE, MOVE,
// COPY, ROTATE, SCALE and MIRROR, with the prompts a person answers on the command line (and acedCommand or
// sendStringToExecute feed). LINE, ZOOM and REGEN are the screen's (ui/screen_commands.cpp); UNDO in
// undo.cpp; -WSSAVE in workspace_commands.cpp; the later editing commands in their own files.
#include "commands/edit_support.h"
#include "selection/selection_state.h"
#include "ui/ui_state.h"

#include <cmath>
#include <numbers>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

constexpr size_t kDrawAnswer = 1024;

// Asks for a distance: a number, or a second point whose distance from `base` is taken.
int getDistance(const double* base, const wchar_t* prompt, double& distance) {
    ACHAR answer[kDrawAnswer];
    for (;;) {
        if (acedGetString(0, prompt, answer, kDrawAnswer) != RTNORM)
            return RTCAN;
        wchar_t* end = nullptr;
        const double value = std::wcstod(answer, &end);
        if (answer[0] && end && !*end && std::isfinite(value) && value > 0) {
            distance = value;
            return RTNORM;
        }
        // Not a number: a point is the other end of the distance.
        double point[3] = {base[0], base[1], base[2]};
        std::wstring text = answer;
        if (std::swscanf(text.c_str(), L"%lf,%lf", &point[0], &point[1]) == 2) {
            distance = std::hypot(point[0] - base[0], point[1] - base[1]);
            if (distance > 0)
                return RTNORM;
        }
        writeLine(L"Requires a distance greater than 0 or a second point.\n");
        cadhost::noteError(std::wstring(L"answer refused: ") + answer);
    }
}

// ---- CIRCLE -------------------------------------------------------------------------------------------

void circleCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    double center[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Specify center point for circle: ", center) != RTNORM)
        return;
    double radius = 0;
    if (getDistance(center, L"Specify radius of circle: ", radius) != RTNORM)
        return;
    auto* circle =
        new AcDbCircle(AcGePoint3d(center[0], center[1], center[2]), AcGeVector3d(0, 0, 1), radius);
    circle->transformBy(currentUcs());
    addToCurrentSpace(document->database(), circle);
}

// ---- ARC (three points) -----------------------------------------------------------------------------------

// The circle through three points: false when they lie on one line.
bool circleThrough(const double* a, const double* b, const double* c, double* center, double& radius) {
    const double d = 2 * (a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]));
    if (std::fabs(d) < 1e-12)
        return false;
    const double a2 = a[0] * a[0] + a[1] * a[1], b2 = b[0] * b[0] + b[1] * b[1],
                 c2 = c[0] * c[0] + c[1] * c[1];
    center[0] = (a2 * (b[1] - c[1]) + b2 * (c[1] - a[1]) + c2 * (a[1] - b[1])) / d;
    center[1] = (a2 * (c[0] - b[0]) + b2 * (a[0] - c[0]) + c2 * (b[0] - a[0])) / d;
    center[2] = a[2];
    radius = std::hypot(a[0] - center[0], a[1] - center[1]);
    return std::isfinite(radius);
}

void arcCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    double start[3], second[3], end[3];
    if (acedGetPoint(nullptr, L"Specify start point of arc: ", start) != RTNORM ||
        acedGetPoint(start, L"Specify second point of arc: ", second) != RTNORM ||
        acedGetPoint(second, L"Specify end point of arc: ", end) != RTNORM)
        return;
    double center[3];
    double radius = 0;
    if (!circleThrough(start, second, end, center, radius)) {
        refuse(L"The three points lie on one line: no arc passes through them.");
        return;
    }
    const auto angle = [&](const double* p) { return std::atan2(p[1] - center[1], p[0] - center[0]); };
    // Arcs run counterclockwise: from the start when the second point lies on that way, else from the end.
    const double cross =
        (second[0] - start[0]) * (end[1] - start[1]) - (second[1] - start[1]) * (end[0] - start[0]);
    const bool counterclockwise = cross > 0;
    const double from = counterclockwise ? angle(start) : angle(end);
    const double to = counterclockwise ? angle(end) : angle(start);
    const AcGeMatrix3d ucs = currentUcs();
    auto* arc = new AcDbArc(AcGePoint3d(center[0], center[1], center[2]), radius,
                            std::fmod(from + 2 * std::numbers::pi, 2 * std::numbers::pi),
                            std::fmod(to + 2 * std::numbers::pi, 2 * std::numbers::pi));
    arc->transformBy(ucs);
    addToCurrentSpace(document->database(), arc);
}

// ---- INSERT
// ------------------------------------------------------------------------------------------------

void insertCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcDbObjectId block;
    for (;;) {
        ACHAR name[kDrawAnswer];
        if (acedGetString(1, L"Enter block name: ", name, kDrawAnswer) != RTNORM || !name[0])
            return;
        AcDbBlockTable* table = nullptr;
        if (db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
            return refuse(L"The block table cannot be read now.");
        const Acad::ErrorStatus status = table->getAt(name, block);
        table->close();
        if (status == Acad::eOk && name[0] != L'*')
            break;
        // A name that is no block of the drawing may name a drawing file: it becomes the block.
        if (status != Acad::eOk && name[0] != L'*' && isDrawingFileName(name)) {
            block = insertDrawingFile(db, name);
            if (block.isNull())
                return;
            break;
        }
        refuse(std::wstring(L"Block \"") + name + L"\" not found."); // asked again
    }
    double position[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Specify insertion point: ", position) != RTNORM)
        return;
    double scale = 1, rotation = 0;
    acedInitGet(RSG_NOZERO, nullptr);
    int rc = acedGetReal(L"Enter scale factor <1>: ", &scale);
    if (rc == RTNONE)
        scale = 1;
    else if (rc != RTNORM)
        return;
    rc = acedGetReal(L"Specify rotation angle <0>: ", &rotation);
    if (rc == RTNONE)
        rotation = 0;
    else if (rc != RTNORM)
        return;
    auto* reference = new AcDbBlockReference(world(position), block);
    reference->setScaleFactors(AcGeVector3d(scale, scale, scale));
    reference->setRotation(rotation * std::numbers::pi / 180);
    addToCurrentSpace(db, reference);
}

// ---- ERASE, EXPLODE ---------------------------------------------------------------------------------------

void eraseCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcAxDocLock lock(document->database());
    int erased = 0;
    for (const AcDbObjectId& id : chosenObjects(document)) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        erased += entity->erase() == Acad::eOk;
        entity->close();
    }
    writeLine(L"\n" + std::to_wstring(erased) + L" erased.\n");
}

// Transforms the chosen objects, or places transformed copies of them and keeps the originals.
void transformObjects(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform,
                      bool copying) {
    AcAxDocLock lock(db);
    std::vector<AcDbObjectId> moved = ids;
    if (copying) {
        // The copies are deep clones in the current space: what the objects own (attributes, extension
        // dictionaries) is copied with them, and references among them go to the copies.
        AcDbIdMapping map;
        AcDbObjectIdArray sources;
        for (const AcDbObjectId& id : ids)
            sources.append(id);
        moved.clear();
        if (db->deepCloneObjects(sources, currentSpaceBlock(db), map) != Acad::eOk) {
            refuse(L"The objects cannot be copied now.");
            return;
        }
        for (AcDbIdMappingIter it(map); !it.done(); it.next()) {
            AcDbIdPair pair;
            if (it.getMap(pair) && pair.isPrimary() && pair.isCloned())
                moved.push_back(pair.value());
        }
    }
    for (const AcDbObjectId& id : moved) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        entity->transformBy(transform);
        entity->close();
    }
}

// MOVE and COPY: the objects chosen, a base point and a second point; COPY places copies.
void moveOrCopy(bool copying) {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    double base[3], to[3];
    if (acedGetPoint(nullptr, L"Specify base point: ", base) != RTNORM ||
        acedGetPoint(base, L"Specify second point: ", to) != RTNORM)
        return;
    transformObjects(document->database(), ids, AcGeMatrix3d::translation(world(to) - world(base)), copying);
}

// ROTATE and SCALE: the objects chosen, a base point, then an angle in degrees (about the UCS's Z axis)
// or a factor greater than 0.
void rotateOrScale(bool rotating) {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    double base[3];
    if (acedGetPoint(nullptr, L"Specify base point: ", base) != RTNORM)
        return;
    double value = 0;
    if (rotating) {
        if (acedGetReal(L"Specify rotation angle: ", &value) != RTNORM)
            return;
    } else {
        acedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
        if (acedGetReal(L"Specify scale factor: ", &value) != RTNORM)
            return;
    }
    const AcGeMatrix3d transform =
        rotating ? AcGeMatrix3d::rotation(value * std::numbers::pi / 180, currentUcs() * AcGeVector3d::kZAxis,
                                          world(base))
                 : AcGeMatrix3d::scaling(value, world(base));
    transformObjects(document->database(), ids, transform, false);
}

// MIRROR: the objects chosen, two points of the mirror line (in the UCS's XY plane), and whether the
// originals are erased (No keeps them beside their mirror images).
void mirrorCommand() {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    double first[3], second[3];
    if (acedGetPoint(nullptr, L"Specify first point of mirror line: ", first) != RTNORM ||
        acedGetPoint(first, L"Specify second point of mirror line: ", second) != RTNORM)
        return;
    const AcGeVector3d along = world(second) - world(first);
    const AcGeVector3d normal = along.crossProduct(currentUcs() * AcGeVector3d::kZAxis);
    if (normal.isZeroLength())
        return refuse(L"The mirror line needs two different points.");
    acedInitGet(0, L"Yes No");
    ACHAR answer[kDrawAnswer];
    const int rc = acedGetKword(L"Erase source objects? [Yes/No] <No>: ", answer, kDrawAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    const bool eraseSource = rc == RTNORM && std::wstring(answer) == L"Yes";
    transformObjects(document->database(), ids, AcGeMatrix3d::mirroring(AcGePlane(world(first), normal)),
                     !eraseSource);
}

// Each entity that explodes becomes what it explodes into (AcDbEntity::explode), in its own block: a
// block reference the entities of its block, a polyline its lines and arcs, a multiline text its texts.
void explodeCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcAxDocLock lock(db);
    int exploded = 0, refused = 0;
    for (const AcDbObjectId& id : chosenObjects(document)) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) {
            ++refused;
            continue;
        }
        AcDbVoidPtrArray parts;
        if (entity->explode(parts) != Acad::eOk) {
            for (void* part : parts)
                delete static_cast<AcDbEntity*>(part);
            entity->close();
            ++refused;
            continue;
        }
        const AcDbObjectId block = entity->blockId();
        for (void* part : parts)
            addToBlock(db, block, static_cast<AcDbEntity*>(part), false);
        entity->erase();
        entity->close();
        ++exploded;
    }
    if (refused > 0)
        writeLine(L"\n" + std::to_wstring(refused) + L" could not be exploded.\n");
    writeLine(L"\n" + std::to_wstring(exploded) + L" exploded.\n");
}

} // namespace

namespace cadhost::detail {

void registerDrawCommands() {
    addHostCommands({
        {L"CIRCLE", circleCommand},
        {L"ARC", arcCommand},
        {L"INSERT", insertCommand},
        {L"ERASE", eraseCommand},
        {L"EXPLODE", explodeCommand},
        {L"MOVE", [] { moveOrCopy(false); }},
        {L"COPY", [] { moveOrCopy(true); }},
        {L"ROTATE", [] { rotateOrScale(true); }},
        {L"SCALE", [] { rotateOrScale(false); }},
        {L"MIRROR", mirrorCommand},
    });
}

} // namespace cadhost::detail
