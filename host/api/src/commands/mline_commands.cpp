// MLINE (group "CADHOST"): a multiline in the drawing's standard multiline style through the points
// given, with its justification and scale as options; the last choices are kept for the next one.
#include "commands/edit_support.h"

#include "db_mline.h"

#include <array>
#include <cmath>
#include <vector>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Draws a multiline from points typed or picked one after another. A first loop offers the
// settings until a start point is given; a second collects further points, with Undo and Close,
// until input ends. The settings live in one global, so a change made at the prompt serves this
// multiline and later ones. The drawing is locked and changed only after all input is done.
constexpr size_t kMlineAnswer = 64;

struct MlineSettings {
    Mline::MlineJustification justification = Mline::kTop;
    double scale = 1;
};
// Changed as soon as an option is answered, so a new value stays even if the command is then
// cancelled.
MlineSettings gMlineSettings;

const wchar_t* justificationName(Mline::MlineJustification justification) {
    switch (justification) {
    case Mline::kZero:
        return L"Zero";
    case Mline::kBottom:
        return L"Bottom";
    default:
        return L"Top";
    }
}

// Asks for the justification; false when cancelled.
bool askJustification() {
    acedInitGet(0, L"Top Zero Bottom");
    ACHAR answer[kMlineAnswer] = L"";
    const std::wstring prompt = L"Enter justification type [Top/Zero/Bottom] <" +
                                std::wstring(justificationName(gMlineSettings.justification)) + L">: ";
    const int rc = acedGetKword(prompt.c_str(), answer, kMlineAnswer);
    // Enter keeps the current justification, the one shown in the prompt.
    if (rc == RTNONE)
        return true;
    if (rc != RTNORM)
        return false;
    const std::wstring choice = answer;
    gMlineSettings.justification = choice == L"Zero"     ? Mline::kZero
                                   : choice == L"Bottom" ? Mline::kBottom
                                                         : Mline::kTop;
    return true;
}

bool askScale() {
    // Zero is refused at the prompt, but a negative scale is allowed.
    acedInitGet(RSG_NOZERO, nullptr);
    double scale = gMlineSettings.scale;
    const std::wstring prompt = L"Enter mline scale <" + formatNumber(gMlineSettings.scale) + L">: ";
    const int rc = acedGetReal(prompt.c_str(), &scale);
    if (rc == RTNONE)
        return true;
    // An infinite or NaN value ends the command like a cancel, so it never gets into the stored
    // settings.
    if (rc != RTNORM || !std::isfinite(scale))
        return false;
    gMlineSettings.scale = scale;
    return true;
}

void mlineCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    double point[3];
    for (;;) {
        writeLine(L"Current settings: Justification = " +
                  std::wstring(justificationName(gMlineSettings.justification)) + L", Scale = " +
                  formatNumber(gMlineSettings.scale) + L", Style = Standard\n");
        // Set anew on each pass because it holds for one prompt only. The capitals are the
        // shortest answers: S means Scale, ST means STyle.
        acedInitGet(0, L"Justification Scale STyle");
        const int rc = acedGetPoint(nullptr, L"Specify start point or [Justification/Scale/STyle]: ", point);
        if (rc == RTNORM)
            break;
        if (rc != RTKWORD)
            return;
        ACHAR keyword[kMlineAnswer] = L"";
        // RTKWORD says only that a keyword was typed; its text has to be fetched separately.
        acedGetInput(keyword, kMlineAnswer);
        const std::wstring option = keyword;
        if (option == L"Justification" && !askJustification())
            return;
        if (option == L"Scale" && !askScale())
            return;
        if (option == L"STyle")
            writeLine(L"The drawing's multilines are drawn in the Standard style.\n");
    }
    // Holds the points in world coordinates for drawing, while the list below keeps them as
    // entered. The two must grow and shrink together, since the last entry of each stands for the
    // same point.
    AcGePoint3dArray points{world(point)};
    std::vector<std::array<double, 3>> typed{{point[0], point[1], point[2]}}; // as given, for the rubber band
    bool closed = false;
    for (;;) {
        // Closing takes at least three points, Undo at least two; with only the start point no
        // keyword is offered.
        const bool canClose = points.size() > 2;
        acedInitGet(0, points.size() < 2 ? nullptr : canClose ? L"Close Undo" : L"Undo");
        const wchar_t* prompt = points.size() < 2 ? L"Specify next point: "
                                : canClose        ? L"Specify next point or [Close/Undo]: "
                                                  : L"Specify next point or [Undo]: ";
        const int rc = acedGetPoint(typed.back().data(), prompt, point);
        if (rc == RTKWORD) {
            ACHAR keyword[kMlineAnswer] = L"";
            acedGetInput(keyword, kMlineAnswer);
            if (std::wstring(keyword) == L"Close") {
                closed = true;
                break;
            }
            // Only Undo is left at this point. As it is offered from two points on, the start
            // point remains: with points A, B and C it leaves A and B, and the next rubber band
            // starts at B.
            points.pop_back();
            typed.pop_back();
            if (points.empty())
                return;
            continue;
        }
        // Anything that is neither a point nor a keyword, such as Enter, ends the input; the
        // points so far are still drawn if there are two or more.
        if (rc != RTNORM)
            break;
        const AcGePoint3d next = world(point);
        // Compared in world coordinates; refusing a repeated point keeps segments of no length out
        // of the multiline.
        if (next.isEqualTo(points.back())) {
            writeLine(L"The point is the last one.\n");
            continue;
        }
        points.push_back(next);
        typed.push_back({point[0], point[1], point[2]});
    }
    if (points.size() < 2)
        return;
    AcAxDocLock lock(db);
    AcDbObjectId id;
    if (Acad::ErrorStatus s =
            acdbDrawMline(db, points, closed, gMlineSettings.justification, gMlineSettings.scale, id);
        s != Acad::eOk)
        return refuse(L"Cannot draw the multiline: error " + std::to_wstring(int(s)) + L".");
}

} // namespace

namespace cadhost::detail {

void registerMlineCommands() {
    addHostCommands({{L"MLINE", mlineCommand}});
}

} // namespace cadhost::detail
