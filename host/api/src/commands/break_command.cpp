// BREAK: a curve broken at two points (the part between them goes) or at one point (Enter for the
// second point: the curve becomes two that meet there). The pieces come from the curve's own
// getSplitCurves, so custom curves break as they split themselves; they take the curve's place in
// its space and the curve is erased. A closed curve is refused: which of its two parts between the
// points goes would be a guess.
#include "commands/edit_support.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// The point of the curve nearest a typed point, and its parameter; false when the curve cannot say.
bool pointOnCurve(const AcDbCurve* curve, const double* typed, AcGePoint3d& point, double& param) {
    return curve->getClosestPointTo(world(typed), point) == Acad::eOk &&
           curve->getParamAtPoint(point, param) == Acad::eOk;
}

// The kept pieces added to the space that held the curve and the curve erased; the other pieces are
// deleted. False (said) when a piece cannot be added: the pieces already added are erased again and
// the curve stays as it was.
bool replaceByPieces(AcDbCurve* curve, AcDbVoidPtrArray& pieces, const std::vector<size_t>& kept) {
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, curve->ownerId(), AcDb::kForWrite) != Acad::eOk) {
        for (void* piece : pieces)
            delete static_cast<AcDbEntity*>(piece);
        refuse(L"The pieces cannot be added now.");
        return false;
    }
    std::vector<AcDbEntity*> added;
    bool failed = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        AcDbObjectId id;
        if (!failed && std::find(kept.begin(), kept.end(), i) != kept.end()) {
            if (space->appendAcDbEntity(id, piece) == Acad::eOk) {
                added.push_back(piece);
                continue;
            }
            failed = true;
        }
        delete piece;
    }
    space->close();
    for (AcDbEntity* piece : added) {
        if (failed)
            piece->erase();
        piece->close();
    }
    if (failed) {
        refuse(L"The pieces cannot be added now.");
        return false;
    }
    curve->erase();
    writeLine(L"The curve is broken into " + std::to_wstring(added.size()) + L" piece(s).\n");
    return true;
}

void breakCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    const AcDbObjectId id = pickOne(document, L"Select object: ");
    if (id.isNull())
        return;
    // Only an open curve breaks: said before the points are asked for.
    {
        AcDbCurve* curve = nullptr;
        if (acdbOpenObject(curve, id, AcDb::kForRead) != Acad::eOk || !curve) {
            refuse(L"Only a curve can be broken.");
            return;
        }
        const bool closed = curve->isClosed();
        curve->close();
        if (closed) {
            refuse(L"A closed curve cannot be broken here.");
            return;
        }
    }
    double first[3], second[3];
    if (acedGetPoint(nullptr, L"Specify first break point: ", first) != RTNORM)
        return;
    // Enter (or the first point again) breaks at the first point.
    const int rc = acedGetPoint(first, L"Specify second break point (Enter: at the first): ", second);
    if (rc != RTNORM && rc != RTNONE)
        return;
    const bool atOnePoint = rc == RTNONE || world(first).isEqualTo(world(second));

    AcAxDocLock lock(document->database());
    AcDbCurve* curve = nullptr;
    if (acdbOpenObject(curve, id, AcDb::kForWrite) != Acad::eOk || !curve) {
        refuse(L"The curve cannot be changed now.");
        return;
    }
    AcGePoint3d from, to;
    double fromParam = 0, toParam = 0;
    if (!pointOnCurve(curve, first, from, fromParam) ||
        (!atOnePoint && !pointOnCurve(curve, second, to, toParam))) {
        curve->close();
        refuse(L"The break points cannot be put on the curve.");
        return;
    }
    AcGePoint3dArray at{from};
    if (!atOnePoint) {
        if (toParam < fromParam)
            std::swap(from, to);
        at = {from, to};
    }
    AcDbVoidPtrArray pieces;
    const Acad::ErrorStatus es = curve->getSplitCurves(at, pieces);
    if (es != Acad::eOk || pieces.size() != at.size() + 1) {
        for (void* piece : pieces)
            delete static_cast<AcDbEntity*>(piece);
        curve->close();
        refuse(L"The curve cannot be broken there.");
        return;
    }
    // At two points the middle piece goes.
    replaceByPieces(curve, pieces, atOnePoint ? std::vector<size_t>{0, 1} : std::vector<size_t>{0, 2});
    curve->close();
}

} // namespace

namespace cadhost::detail {

void registerBreakCommand() {
    addHostCommands({{L"BREAK", breakCommand}});
}

} // namespace cadhost::detail
