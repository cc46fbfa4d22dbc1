// AcEdJig: the drag reads the command line's input as a prompt does; the cursor's moves in between
// ("@move x,y") are its samples, told to the jig through the device lines while it drags.
#include "commands/edit_support.h"
#include "input/input_state.h"
#include "jig.h"
#include "ui/ui_state.h"

#include <cmath>
#include <numbers>
#include <optional>

using namespace cadhost::detail;

// Runs a jig's drag: drag() keeps this state on its stack, points cursor_ at it and reads input
// until an answer ends the loop. Cursor moves and typed answers both change the state and then
// call sampler(), followed by update() when the sample is kNormal. The acquire methods answer from
// the same state and compare with the last value they gave, so an unmoved cursor yields kNoChange.
// append() is separate and puts the dragged entity into the current space.
struct AcEdJig::Cursor {
    AcGePoint3d point;           // where the cursor is
    std::optional<double> typed; // a distance or angle typed as a number
    std::optional<AcGePoint3d> lastPoint;
    std::optional<double> lastValue;
};

namespace {

// Zero-based position of the typed keyword in the space-separated list, or -1. The word keywordOf
// answers must equal the list's word exactly.
int keywordIndex(const std::wstring& typed, const std::wstring& keywords) {
    const std::wstring keyword = keywordOf(typed, keywords);
    if (keyword.empty())
        return -1;
    int index = 0;
    size_t start = 0;
    while (start < keywords.size()) {
        size_t end = keywords.find(L' ', start);
        if (end == std::wstring::npos)
            end = keywords.size();
        // Empty words between repeated spaces are not counted: in "Base  Undo", Undo has index 1.
        if (end > start) {
            if (keywords.compare(start, end - start, keyword) == 0)
                return index;
            ++index;
        }
        start = end + 1;
    }
    return -1;
}

} // namespace

AcEdJig::DragStatus AcEdJig::drag() {
    Cursor cursor;
    // Must be set before the first sample, since acquire refuses to work without it, and cleared
    // before cursor dies on return.
    cursor_ = &cursor;
    samples_ = 0;
    const auto sample = [&]() {
        ++samples_;
        const DragStatus status = sampler();
        // An unchanged or refused sample does not update the entity.
        if (status == kNormal)
            update();
        return status;
    };
    tellInputContext([&](AcEdInputContextReactor* r) { r->beginDragSequence(prompt_.c_str()); });
    DragStatus result = kCancel;
    {
        PointPromptScope picks;
        // The handler refers to locals of this method, so its scope closes before they go, and
        // also before the end event: no move is sampled after that. The status of a move is
        // dropped; only an answer ends the drag.
        DragScope moves([&](const AcGePoint3d& at) {
            cursor.point = at;
            sample();
        });
        for (;;) {
            writeEcho(prompt_);
            InputItem item = readItem(true);
            if (item.kind == ItemKind::Malformed)
                continue; // said: asked again
            // Any other kind of item, not just an explicit cancel, ends the drag as cancelled.
            if (item.kind != ItemKind::Text) {
                writeLine(L"*Cancel*\n");
                markCancelled();
                result = kCancel;
                break;
            }
            echoAnswer(item);
            if (item.text.empty()) {
                if (controls_ & kNullResponseAccepted) {
                    result = kNull;
                    break;
                }
                writeLine(L"A value is required.\n");
                continue;
            }
            // The text as typed is kept first, so it is what remains after kOther; a matched
            // keyword replaces it with the list's spelling.
            setLastKeyword(item.text);
            // Keywords are tried before numbers and points, so a keyword that reads as a number
            // wins.
            if (const int index = keywordIndex(item.text, keywords_); index >= 0) {
                setLastKeyword(keywordOf(item.text, keywords_));
                // Keyword statuses follow each other from kKW1: the third keyword, index 2, gives
                // kKW1 + 2.
                result = static_cast<DragStatus>(kKW1 + index);
                break;
            }
            double point[3];
            double value = 0;
            // A lone number leaves cursor.point where the last move put it.
            if (parseRealAnswer(item.text, value)) {
                cursor.typed = value;
            } else if (parsePointAnswer(item.text, nullptr, point)) {
                cursor.point.set(point[0], point[1], point[2]);
            } else if (controls_ & kAcceptOtherInputString) {
                result = kOther;
                break;
            } else {
                writeLine(L"Requires a point, a value or a keyword.\n");
                cadhost::noteError(L"answer refused: " + item.text);
                continue;
            }
            // The answer is the last sample: the jig takes it even when it equals the one before.
            cursor.lastPoint.reset();
            cursor.lastValue.reset();
            result = sample();
            // The sampler may report no change by its own judgement; an accepted answer still ends
            // the drag as normal. Other statuses pass through.
            if (result == kNoChange)
                result = kNormal;
            break;
        }
    }
    // Reactors receive this by non-const reference, so a copy keeps their changes out of the drag.
    AcGePoint3d at = cursor.point;
    tellInputContext([&](AcEdInputContextReactor* r) {
        r->endDragSequence(static_cast<Acad::PromptStatus>(result == kNormal   ? RTNORM
                                                           : result == kCancel ? RTCAN
                                                           : result == kNull   ? RTNONE
                                                                               : RTKWORD),
                           at, at);
    });
    cursor_ = nullptr;
    return result;
}

// A null value pointer asks for a point; otherwise a distance or, with angle set, an angle in
// radians. On any status but kNormal the output is not written.
AcEdJig::DragStatus AcEdJig::acquire(AcGePoint3d& point, double* value, bool angle,
                                     const AcGePoint3d* basePoint) {
    if (!cursor_)
        return kOther; // outside a drag
    Cursor& c = *cursor_;
    if (value) {
        double measured = 0;
        if (c.typed) {
            // Typed angles are degrees: 90 becomes about 1.5708. A typed value is taken as it is,
            // without the base point.
            measured = angle ? *c.typed * std::numbers::pi / 180 : *c.typed;
        } else {
            const AcGePoint3d from = basePoint ? *basePoint : AcGePoint3d();
            const AcGeVector3d to = c.point - from;
            measured = angle ? std::atan2(to.y, to.x) : to.length();
            // atan2 answers negative angles below the x axis; a full turn is added, so straight
            // down gives 3π/2 rather than -π/2.
            if (angle && measured < 0)
                measured += 2 * std::numbers::pi;
        }
        if (c.lastValue && *c.lastValue == measured)
            return kNoChange;
        c.lastValue = measured;
        *value = measured;
        return kNormal;
    }
    // Without that control flag the number is passed over and the cursor's point is answered.
    if (c.typed && (controls_ & kAcceptOtherInputString))
        return kOther; // a lone number where a point is asked: other input
    if (c.lastPoint && c.lastPoint->isEqualTo(c.point))
        return kNoChange;
    c.lastPoint = c.point;
    point = c.point;
    return kNormal;
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point) {
    return acquire(point, nullptr, false, nullptr);
}
AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d&) {
    return acquire(point, nullptr, false, nullptr);
}
// With no base point the distance is measured from the origin.
AcEdJig::DragStatus AcEdJig::acquireDist(double& distance) {
    AcGePoint3d unused;
    return acquire(unused, &distance, false, nullptr);
}
AcEdJig::DragStatus AcEdJig::acquireDist(double& distance, const AcGePoint3d& basePoint) {
    AcGePoint3d unused;
    return acquire(unused, &distance, false, &basePoint);
}
AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle) {
    AcGePoint3d unused;
    return acquire(unused, &angle, true, nullptr);
}
AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle, const AcGePoint3d& basePoint) {
    AcGePoint3d unused;
    return acquire(unused, &angle, true, &basePoint);
}

AcDbObjectId AcEdJig::append() {
    AcDbEntity* dragged = entity();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!dragged || !db)
        return {};
    // The lock is taken before the space is opened for writing and held until return.
    AcAxDocLock lock(db);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, currentSpaceBlock(db), AcDb::kForWrite) != Acad::eOk)
        return {};
    AcDbObjectId id;
    const bool added = space->appendAcDbEntity(id, dragged) == Acad::eOk;
    space->close();
    // Once added, the entity belongs to the database and is closed here, so the jig must reopen it
    // by id to change it.
    if (added)
        dragged->close();
    return id; // null when not added: the entity stays the jig's
}
