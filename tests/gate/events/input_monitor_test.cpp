// The input service: keyword definitions and the prompts built from them, each prompt kind (point,
// keyword, distance, angle, object) answered with each kind of answer by script lines, the direction
// modes of its input point filter with hand-computed points, and its analysis of the cursor over a
// line, a platform entity and empty space.
#include "input_fixture.h"

#include "events/CEventsCaller.h"
#include "events/KrDbGraphicsContainer.h"
#include "events/KrsEntityMonitor.h"
#include "events/KrsInputState.h"

#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "common/host_fixture.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDocumentManager.h"
#include "entities/KrsAppendPlatformObject.h"
#include "entities/KrsPlatformEntityServicesImpl.h"
#include "entities/krsDbObject.h"
#include "geometry/KrsProjectPoint.h"
#include "kernel/KrsGripInputServices.h"
#include "db_viewport.h"
#include "krplatform_control.h"
#include "support/trace_capture.h"
#include "../entities/line_platform_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace krs::test {
namespace {

// These tests compare an input monitor's results with tables of expected values, most of them
// folded into short strings so that one comparison covers result code, point and kind. Prompts
// read their answers from script lines queued beforehand, so the script is typed before each
// prompt call. Keywords, snap options and the sink are set on the monitor first and shape the next
// prompt or analysis. The point filter is tested on its own, while the cursor analysis is called
// directly with made-up points and reports to a counting sink. Host variables, sinks and installed
// services outlive a call, so the tests that change them put them back at the end.
constexpr GUID kMonitoredType{0x6D1A4E22, 0x3B5C, 0x4F71, {0x9A, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x50, 0x61}};
using MonitoredLine = LinePlatformObject<IKrEntity, kMonitoredType>;

// Each wide character is cut to a single char, so this suits ASCII text only. A null pointer gives
// an empty string.
std::string narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A keyword answer has a success code of its own, apart from S_OK, and the tables rely on that
// difference. No row expects "other", so an unforeseen code fails the comparison.
std::string code(HRESULT hr) {
    switch (hr) {
    case S_OK:
        return "ok";
    case S_FALSE:
        return "empty";
    case KRS_S_KEYWORD:
        return "keyword";
    case E_FAIL:
        return "cancelled";
    default:
        return "other";
    }
}

// Rounding residue below 1e-9, and a negative zero, print as "0". The six significant digits of %g
// hide small errors elsewhere, so an angle of 89.99999999 reads "90".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", std::fabs(value) < 1e-9 ? 0.0 : value);
    return text;
}

class InputMonitorTest : public InputServiceTest {
protected:
    // The Nearest snap imposed for every pass.
    void imposeNearest() {
        KrEntityMonitorOptions options;
        options.m_nFlags = KrEntityMonitorOptions::kSetSnapModes;
        options.m_nOsnapModes = 0x200;
        monitor->SetSink(nullptr, &options);
    }
    // A paper-space viewport centred at (100, 50), 40 by 20, showing model space around the origin at
    // a quarter of its size (view height 80).
    AcDbObjectId addPaperViewport() {
        AcDbDatabase* database = document->database();
        // The lock covers the whole write and is released on return, after both objects have been
        // closed.
        AcAxDocLock lock(database);
        AcDbBlockTableRecord* paper = nullptr;
        EXPECT_EQ(acdbOpenObject(paper, database->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* viewport = new AcDbViewport;
        viewport->setDatabaseDefaults(database);
        AcDbObjectId id;
        // Once appended, the viewport belongs to the database, so it is closed below and not
        // deleted.
        EXPECT_EQ(paper->appendAcDbEntity(id, viewport), Acad::eOk);
        viewport->setCenterPoint(AcGePoint3d(100, 50, 0));
        viewport->setWidth(40);
        viewport->setHeight(20);
        // A view 80 high shown in a frame 20 high gives the scale 1/4: model point (10,0) appears
        // at (100 + 10/4, 50) = (102.5, 50).
        viewport->setViewHeight(80);
        viewport->setViewCenter(AcGePoint2d(0, 0));
        viewport->close();
        paper->close();
        return id;
    }
    std::string keyword() {
        // The id starts at -2, which no row expects, so a call that fails to set it shows up in
        // the compared text. -1 is not usable for this, as it already means "no keyword" in the
        // definition tests.
        int32_t id = -2;
        KrsStringW text;
        monitor->GetLastKeyword(id, &text);
        return narrow(text) + " " + std::to_string(id);
    }
};

// ---- keyword definitions ---------------------------------------------------------------------------

TEST_F(InputMonitorTest, KeywordDefinitionsGiveTablesPromptAndKeywordList) {
    // One definition string with everything the monitor derives from it. An id of -1 means that
    // there is no default or no marked keyword.
    struct Row {
        const wchar_t* definition;
        HRESULT result;
        std::string globals;
        int32_t defaultId, markedId;
        std::string prompt, list;
    };
    // In the first row the second field, 2, picks Arc as default, hence "<Arc>"; in the next row 5
    // matches no keyword, so the default is -1 and the angle brackets vanish. "eXit" yields the
    // global name X from its capital. Names with blanks are joined in the keyword list
    // ("showallS"), where blanks separate entries, and the marked keyword moves to round brackets
    // in the prompt. Zero, with third field 0, is missing from the prompt but can still be typed.
    const Row rows[] = {
        {L"1;2;1\nLine\nLINE;2\nArc\nARC", S_OK, "LINE ARC", 2, -1,
         "\nSpecify point [Line/Arc]<Arc>:", "Line Arc Cancel _ LINE ARC Cancel"},
        {L"1;5;1\nLine\nLINE;2\nArc\nARC", S_OK, "LINE ARC", -1, -1,
         "\nSpecify point [Line/Arc]:", "Line Arc Cancel _ LINE ARC Cancel"},
        {L"2;1;-1;1/eXit", S_OK, "X", 1, -1, "\nSpecify point [eXit]<eXit>:", "eXit Cancel _ X Cancel"},
        {L"2;500;501;500/Show all/S;501/Hide all/H", S_OK, "S H", 500, 501,
         "\nSpecify point [show all S](hide all H)<show all S>:", "showallS hideallH Cancel _ S H Cancel"},
        {L"1;1;0\nZero\nZERO;1\nOne\nONE", S_OK, "ZERO ONE", 1, -1,
         "\nSpecify point [One]<One>:", "Zero One Cancel _ ZERO ONE Cancel"},
        {L"3;1", E_FAIL, "", -1, -1, "\nSpecify point:", "Cancel _ Cancel"},
        {L"1;5", E_INVALIDARG, "", -1, -1, "\nSpecify point:", "Cancel _ Cancel"},
        {L"1;1;-1\nBad\nBAD", E_INVALIDARG, "", -1, -1, "\nSpecify point:", "Cancel _ Cancel"},
        {L"", S_OK, "", -1, -1, "\nSpecify point:", "Cancel _ Cancel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(row.definition));
        // The same monitor serves all rows, so a refused definition must also clear the tables:
        // "3;1" follows a row that left ZERO and ONE, yet expects no names.
        EXPECT_EQ(monitor->SetKeywords(0, row.definition), row.result);
        std::string globals;
        for (int i = 0; i < monitor->globalNames().GetSize(); ++i)
            globals += (i ? " " : "") + narrow(monitor->globalNames()[i]);
        EXPECT_EQ(globals, row.globals);
        EXPECT_EQ(monitor->defaultKeyword(), row.defaultId);
        EXPECT_EQ(monitor->markedKeyword(), row.markedId);
        // The given text has a surplus newline in front and a surplus colon behind. The result
        // keeps one of each, with the keywords placed before the colon: "\nSpecify point
        // [Line/Arc]<Arc>:".
        monitor->BuildPromptAndKeywords(L"\n\nSpecify point::", false);
        EXPECT_EQ(narrow(monitor->promptText()), row.prompt);
        EXPECT_EQ(narrow(monitor->keywordList()), row.list);
    }
}

TEST_F(InputMonitorTest, DirectionKeywordsFollowCancelWhenOffered) {
    // The platform's global command prefix ("kr") comes first.
    monitor->SetKeywords(0, L"1;1;1\nLine\nLINE");
    // Passing true adds the four direction words; the table above passes false and gets none. They
    // stand after Cancel in both halves of the list, spelled the same as local and as global
    // names.
    monitor->BuildPromptAndKeywords(L"Specify point", true);
    EXPECT_EQ(narrow(monitor->keywordList()),
              "Line Cancel krfree kralong krparal krperp _ LINE Cancel krfree kralong krparal krperp");
}

// ---- each prompt kind with each kind of answer ------------------------------------------------------

TEST_F(InputMonitorTest, PromptKindsTakeEachKindOfAnswer) {
    enum Kind { kPoint, kKeyword, kDistance, kAngle, kObject };
    // The expected text starts with the word for the result code. What follows depends on the
    // prompt: point and kind, keyword and id, a number, or the object and the point where it was
    // picked.
    struct Row {
        Kind kind;
        const char* answer; // script lines
        std::string expected;
    };
    // A line runs from (0,0) to (10,0); the Nearest snap is imposed; keywords Line and Arc, no default.
    const Row rows[] = {
        {kPoint, "@pick 3,4\n", "ok 3,4 point"},
        {kPoint, "Arc\n", "keyword ARC 2"},
        {kPoint, "\n", "empty"},
        {kPoint, "@key Esc\n", "cancelled"},
        {kPoint, "@pick 5,0.01\n", "ok 5,0 line"}, // snapped to the line, which is under the cursor
        {kPoint, "Cancel\n", "cancelled"},
        {kKeyword, "3,4\nArc\n", "ok Arc 2"}, // no keyword: said, asked again; the answer as typed
        {kKeyword, "Arc\n", "ok Arc 2"},
        {kKeyword, "\n", "empty"},
        {kKeyword, "@key Esc\n", "cancelled"},
        {kKeyword, "@pick 5,0.01\nLine\n", "ok Line 1"}, // a pick is refused at a keyword prompt
        {kDistance, "@pick 3,4\n", "ok 5"},
        {kDistance, "Arc\n", "keyword ARC 2"},
        {kDistance, "\n", "empty"},
        {kDistance, "@key Esc\n", "cancelled"},
        {kDistance, "@pick 5,0.01\n", "ok 5"},
        {kDistance, "7.5\n", "ok 7.5"},
        {kAngle, "@pick 0,3\n", "ok 90"},
        {kAngle, "Arc\n", "keyword ARC 2"},
        {kAngle, "\n", "empty"},
        {kAngle, "@key Esc\n", "cancelled"},
        {kAngle, "@pick 5,0.01\n", "ok 0"},
        {kAngle, "45\n", "ok 45"},
        {kObject, "@pick 3,4\n", "empty"}, // nothing there
        {kObject, "Arc\n", "keyword ARC 2"},
        {kObject, "\n", "empty"},
        {kObject, "@key Esc\n", "cancelled"},
        {kObject, "@pick 5,0.01\n", "ok line 5,0.01"},
        {kObject, "@pick 5,0\n", "ok line 5,0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.answer);
        // Options and keywords are set anew for each row, because a prompt run with keyword flags
        // 0 drops its keywords when it ends.
        imposeNearest();
        ASSERT_EQ(monitor->SetKeywords(0, L"1;0;1\nLine\nLINE;2\nArc\nARC"), S_OK);
        cadhost::typeScript(row.answer);
        std::string got;
        HRESULT hr = E_UNEXPECTED;
        switch (row.kind) {
        case kPoint: {
            KrsPickedGeometry pick;
            // The point compared is the snapped one, so a pick at (5,0.01) comes back as (5,0)
            // with the line's kind 0x100, while a pick in empty space gives kind 0x1.
            hr = monitor->GetEntity(L"Specify point", 0, &pick, 0, nullptr);
            got = code(hr);
            if (hr == S_OK)
                got += " " + number(pick.m_snapPoint.x) + "," + number(pick.m_snapPoint.y) +
                       (pick.m_nKind == 0x100 ? " line"
                        : pick.m_nKind == 0x1 ? " point"
                                              : " other");
            break;
        }
        case kKeyword:
            // Here the keyword is the wanted answer, so the result is S_OK instead of
            // KRS_S_KEYWORD, and the text read back is the name as typed ("Arc") and not the
            // global name ("ARC").
            hr = monitor->GetKeyword(L"Choose");
            got = code(hr);
            if (hr == S_OK)
                got += " " + keyword();
            break;
        case kDistance:
        case kAngle: {
            double value = -1;
            // Both measure from the base point (0,0,0): a pick at (3,4) is 5 away, and a pick at
            // (0,3) lies at a quarter turn. The angle comes back in radians, so it is turned into
            // degrees for the table; a typed 45 makes the round trip to 45.
            hr = row.kind == kDistance ? monitor->GetDistance(L"Distance", value, KrGePoint3d(0, 0, 0))
                                       : monitor->GetAngle(L"Angle", value, KrGePoint3d(0, 0, 0));
            got = code(hr);
            if (hr == S_OK)
                got += " " + number(row.kind == kAngle ? value * 180 / std::numbers::pi : value);
            break;
        }
        case kObject: {
            krsWorkID id;
            KrGePoint3d at;
            KrsEntityGeometry geometry;
            // The point handed back is the raw pick: (5,0.01) stays (5,0.01) although Nearest is
            // imposed, unlike at the point prompt. A pick that hits nothing returns S_FALSE, the
            // same as Enter.
            hr = monitor->SelectEntity(L"Pick", id, &at, &geometry);
            got = code(hr);
            if (hr == S_OK)
                got += std::string(gpIdsManager->getIdByKrsId(id) == line ? " line " : " ? ") + number(at.x) +
                       "," + number(at.y);
            break;
        }
        }
        // At the other prompt kinds a keyword ends the prompt early, so its text and id are read
        // here once for all of them.
        if (hr == KRS_S_KEYWORD)
            got += " " + keyword();
        EXPECT_EQ(got, row.expected);
        // The count of running prompts must be back at zero however the prompt ended, by cancel
        // and keyword as well as by a plain answer.
        EXPECT_EQ(krsRunningPromptCount(), 0);
    }
    // Every pass put the snap variables back.
    resbuf value{};
    ASSERT_EQ(acedGetVar(L"OSMODE", &value), RTNORM);
    EXPECT_EQ(value.resval.rint, 0);
}

TEST_F(InputMonitorTest, KeywordsAreKeptForTheNextPromptOnlyWhenAsked) {
    // Flag 0x400 keeps the keywords after a prompt, so the second prompt accepts Line without
    // another SetKeywords call.
    monitor->SetKeywords(0x400, L"1;0;1\nLine\nLINE");
    cadhost::typeScript("Line\nLine\n");
    KrsPickedGeometry pick;
    EXPECT_EQ(monitor->GetEntity(L"First", 0, &pick, 0, nullptr), KRS_S_KEYWORD);
    EXPECT_EQ(monitor->GetEntity(L"Second", 0, &pick, 0, nullptr), KRS_S_KEYWORD);
    EXPECT_EQ(keyword(), "LINE 1");
    monitor->SetKeywords(0, L"1;0;1\nLine\nLINE");
    cadhost::typeScript("Line\n@pick 1,1\n");
    EXPECT_EQ(monitor->GetEntity(L"First", 0, &pick, 0, nullptr), KRS_S_KEYWORD);
    // With flags 0 the names are gone as soon as the first prompt has returned.
    EXPECT_EQ(monitor->globalNames().GetSize(), 0);
}

// ---- snap settings of a pass -----------------------------------------------------------------------

TEST_F(InputMonitorTest, SnapSettingsAreImposedForAPassAndPutBack) {
    // Each row sets the user's variables, imposes the options, may change AUTOSNAP midway and then
    // restores. The options offer the same modes in every row, 0x200 for OSMODE and 7 for
    // AUTOSNAP, so only the flags and the user's own values decide the outcome.
    struct Row {
        const char* name;
        int32_t flags;
        int autosnap, osmode; // the user's
        int during[2];        // AUTOSNAP, OSMODE while the pass runs
        int userAutosnap;     // the user's change during the pass (-1: none)
        int after[2];         // after the pass
    };
    // In the merged row AUTOSNAP 1 joins with 7 and 0x10 to 0x17, and OSMODE 0x4001 gains 0x200
    // but loses the suspending bit 0x4000, giving 0x201. With flag 0x2 the user's bit 0x10
    // decides: without it the offered modes replace his, with it OSMODE 33 stays and AUTOSNAP only
    // gains the magnet bit, 0x10 + 4 = 0x14.
    const Row rows[] = {
        {"no flags: the magnet is added", 0, 0, 0, {4, 0}, -1, {0, 0}},
        {"no flags: the user's own change stays", 0, 0, 0, {4, 0}, 0, {0, 0}},
        {"no flags: a magnet already on stays", 0, 4, 0, {4, 0}, -1, {4, 0}},
        {"imposed", 0x1, 0, 33, {7, 0x200}, -1, {0, 33}},
        {"merged: running snaps never suspended", 0x8, 1, 0x4001, {0x17, 0x201}, -1, {1, 0x4001}},
        {"imposed unless tracking: not tracking", 0x2, 0, 33, {0x17, 0x200}, -1, {0, 33}},
        {"imposed unless tracking: tracking with running snaps", 0x2, 0x10, 33, {0x14, 33}, -1, {0x10, 33}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetShortVariable(L"AUTOSNAP", row.autosnap);
        SetShortVariable(L"OSMODE", row.osmode);
        KrEntityMonitorOptions options;
        options.m_nFlags = row.flags;
        options.m_nOsnapModes = 0x200;
        options.m_nAutosnapModes = 7;
        monitor->SetSink(nullptr, &options);
        // Imposing has to come after the user's values are set, since these are what the restore
        // must bring back.
        monitor->ImposeSnapSettings();
        resbuf value{};
        ASSERT_EQ(acedGetVar(L"AUTOSNAP", &value), RTNORM);
        EXPECT_EQ(value.resval.rint, row.during[0]);
        ASSERT_EQ(acedGetVar(L"OSMODE", &value), RTNORM);
        EXPECT_EQ(value.resval.rint, row.during[1]);
        // This stands for the user switching AUTOSNAP while the pass runs; -1 leaves it alone.
        if (row.userAutosnap >= 0)
            SetShortVariable(L"AUTOSNAP", row.userAutosnap);
        // The restore may take back only what the pass added: where the magnet bit 4 was on
        // beforehand, it must still be on afterwards.
        monitor->RestoreSnapSettings();
        ASSERT_EQ(acedGetVar(L"AUTOSNAP", &value), RTNORM);
        EXPECT_EQ(value.resval.rint, row.after[0]);
        ASSERT_EQ(acedGetVar(L"OSMODE", &value), RTNORM);
        EXPECT_EQ(value.resval.rint, row.after[1]);
    }
}

// ---- direction modes -------------------------------------------------------------------------------

TEST(InputDirectionModes, FilterBindsPointsToThePickedLine) {
    // The cursor is the raw point handed to the filter. When changed is false, the expected point
    // is that cursor untouched.
    struct Row {
        const char* name;
        int mode;
        bool base;
        KrGePoint3d start, end, cursor;
        bool changed;
        KrGePoint3d expected;
    };
    // One component of the unit vector along the diagonal line.
    const double r = 1 / std::sqrt(2.0);
    const KrGePoint3d base(0, 5, 0);
    // Along projects onto the line itself: (4,0) falls on the diagonal at (2,2), and Z stays the
    // cursor's. Parallel and perpendicular go through the base point (0,5): the cursor (3,5) is
    // (3,0) away from it, which projects to (1.5,1.5) along the line and (1.5,-1.5) across it,
    // giving (1.5,6.5) and (1.5,3.5). A cursor exactly on the base point gives a point one unit
    // back along the line, (-r, 5 - r), and not the base point itself. Without a base point, mode
    // 2 changes nothing.
    const Row rows[] = {
        {"along a diagonal", 1, false, {0, 0, 0}, {10, 10, 0}, {4, 0, 0}, true, {2, 2, 0}},
        {"along a horizontal line", 1, false, {0, 0, 0}, {10, 0, 0}, {3, 7, 2}, true, {3, 0, 2}},
        {"along a vertical line", 1, false, {2, 0, 0}, {2, 10, 0}, {5, 7, 0}, true, {2, 7, 0}},
        {"parallel through the base point", 2, true, {0, 0, 0}, {10, 10, 0}, {3, 5, 0}, true, {1.5, 6.5, 0}},
        {"perpendicular through the base point",
         3,
         true,
         {0, 0, 0},
         {10, 10, 0},
         {3, 5, 0},
         true,
         {1.5, 3.5, 0}},
        {"parallel at the base point", 2, true, {0, 0, 0}, {10, 10, 0}, {0, 5, 0}, true, {-r, 5 - r, 0}},
        {"parallel without a base point", 2, false, {0, 0, 0}, {10, 10, 0}, {3, 5, 0}, false, {3, 5, 0}},
        {"free", 0, true, {0, 0, 0}, {10, 10, 0}, {3, 5, 0}, false, {3, 5, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh filter per row keeps the filtered-point flag of one row from passing for the
        // result of the next.
        CUniInputPointFilter filter;
        filter.m_nDirectionMode = row.mode;
        filter.m_bHasBasePoint = row.base;
        filter.m_basePoint = base;
        filter.m_lineStart = row.start;
        filter.m_lineEnd = row.end;
        bool changed = false, glyph = false;
        AcGePoint3d point(row.cursor.x, row.cursor.y, row.cursor.z);
        const AcGePoint3d raw = point;
        // The history is 0, so the snapped point (99,99,99) must be ignored; if it were used, the
        // result would be far off the expected one.
        EXPECT_EQ(filter.processInputPoint(changed, point, glyph, true, 0, raw, AcGePoint3d(99, 99, 99)),
                  Acad::eOk);
        EXPECT_EQ(changed, row.changed);
        EXPECT_EQ(filter.m_bHasFilteredPoint, row.changed);
        // The glyph flag comes back true on every call, even when the point is left as it was.
        EXPECT_TRUE(glyph);
        EXPECT_NEAR(point.x, row.expected.x, 1e-9);
        EXPECT_NEAR(point.y, row.expected.y, 1e-9);
        EXPECT_NEAR(point.z, row.expected.z, 1e-9);
    }
}

TEST(InputDirectionModes, OsnappedPointIsTheOneBoundAndUncomputedPointsStay) {
    CUniInputPointFilter filter;
    filter.m_nDirectionMode = CUniInputPointFilter::kAlong;
    filter.m_lineStart = KrGePoint3d(0, 0, 0);
    filter.m_lineEnd = KrGePoint3d(10, 0, 0);
    bool changed = false, glyph = false;
    AcGePoint3d point;
    // With the snap flag in the history the snapped point (4,3) is projected, giving x = 4; the
    // raw point (1,1) would give 1.
    filter.processInputPoint(changed, point, glyph, true, krs_history::kOsnapped, AcGePoint3d(1, 1, 0),
                             AcGePoint3d(4, 3, 0));
    EXPECT_TRUE(changed);
    EXPECT_NEAR(point.x, 4, 1e-12);
    changed = false;
    // The fourth argument now says that the point was not computed. The filter must leave changed
    // alone and also clear the filtered-point flag that the call before had set.
    filter.processInputPoint(changed, point, glyph, false, 0, AcGePoint3d(1, 1, 0), AcGePoint3d());
    EXPECT_FALSE(changed);
    EXPECT_FALSE(filter.m_bHasFilteredPoint);
}

TEST(InputDirectionModes, ProjectionOfCoincidentEndsKeepsXAndLeavesZ) {
    KrGePoint3d foot(0, 0, 42);
    // Both ends coincide in plan at (1,2), so there is no direction to project on: X is taken from
    // the point (3) and Y from the line (2). The foot's own Z of 42 shows that Z is never written.
    krsProjectPointToLine2d(foot, KrGePoint3d(3, 4, 5), KrGePoint3d(1, 2, 7), KrGePoint3d(1, 2, 7));
    EXPECT_EQ(foot.x, 3);
    EXPECT_EQ(foot.y, 2);
    EXPECT_EQ(foot.z, 42);
    AcGePoint3d acFoot(0, 0, -1);
    // The overload for host points follows the same rule: (0,2) falls on the diagonal at (1,1),
    // and Z stays -1 in spite of the line's height 3.
    krsProjectPointToLine2d(acFoot, AcGePoint3d(0, 2, 0), AcGePoint3d(0, 0, 3), AcGePoint3d(2, 2, 3));
    EXPECT_NEAR(acFoot.x, 1, 1e-12);
    EXPECT_NEAR(acFoot.y, 1, 1e-12);
    EXPECT_EQ(acFoot.z, -1);
}

// ---- the cursor ------------------------------------------------------------------------------------

// Counts what the client hears.
struct CountingSink : IUniEntMonitorSink {
    // The pick is copied, so a test can look at it after the analysis has returned. The highlight
    // flag must arrive as true and is not changed here.
    void onPicked(const KrsPickedGeometry& pick, bool* highlight) override {
        last = pick;
        ++calls;
        EXPECT_TRUE(*highlight);
    }
    KrsPickedGeometry last;
    // A skipped report leaves the last pick standing, so only this count can show that nothing was
    // reported.
    int calls = 0;
};

TEST_F(InputMonitorTest, CursorAnalysisReportsALineAPlatformEntityAndEmptySpace) {
    krsDbObject::rxInit();
    // The class has to be registered before an entity of its type is appended to the drawing.
    ASSERT_EQ(gpKrObjManager->RegisterClass(kMonitoredType, &MonitoredLine::create, L"Monitored", -1, 0, 0),
              S_OK);
    auto* platform = new MonitoredLine(KrGePoint3d(0, 5, 0), KrGePoint3d(10, 5, 0));
    AcDbObjectId platformId;
    ASSERT_EQ(krsAppendPlatformObject(platform, document->database(), &platformId), S_OK);
    // The id is read while the test still holds its reference, which it gives up on the next line.
    const krsWorkID platformWorkId = platform->getWorkID();
    platform->Release();

    CountingSink sink;
    monitor->SetSink(&sink, nullptr);
    // The lambda simulates one cursor move. The snap mode 0x200 is passed only together with a
    // snap history, so a history of 0 means a plain, unsnapped point.
    const auto move = [&](int history, AcGePoint3d at, AcDbObjectIdArray under) {
        monitor->analyseInputPoint(document, true, history, AcGePoint3d(), at, at, history ? 0x200 : 0, under,
                                   under, at);
    };
    AcDbObjectIdArray overLine;
    overLine.append(line);
    move(krs_history::kOsnapped, AcGePoint3d(4, 0, 3), overLine);
    EXPECT_EQ(sink.last.m_nKind, 0x100);
    EXPECT_EQ(gpIdsManager->getIdByKrsId(sink.last.m_objectId), line);
    // An object lying directly in the current space is its own owner; compare the nested case in
    // the viewport test below.
    EXPECT_EQ(sink.last.m_ownerId, sink.last.m_objectId);
    EXPECT_EQ(sink.last.m_snapPoint.z, 0); // no Z without the keep-Z option

    AcDbObjectIdArray overPlatform;
    overPlatform.append(platformId);
    move(krs_history::kOsnapped, AcGePoint3d(6, 5, 0), overPlatform);
    EXPECT_EQ(sink.last.m_nKind, 0x100);
    ASSERT_NE(sink.last.m_geometry.line(), nullptr);
    // The height 5 proves that the geometry comes from the platform entity, since the host line
    // lies at 0.
    EXPECT_EQ(sink.last.m_geometry.line()->startPoint().y, 5);
    EXPECT_EQ(sink.last.m_objectId, platformWorkId);

    move(0, AcGePoint3d(3, 4, 0), AcDbObjectIdArray());
    EXPECT_EQ(sink.last.m_nKind, 0);
    EXPECT_TRUE(sink.last.m_objectId.isNull());
    EXPECT_EQ(sink.last.m_snapPoint.x, 3);
    // Empty space is reported too: the client hears of the point, with kind 0 and no object.
    EXPECT_EQ(sink.calls, 3);

    // Without a document nothing is reported, and the pick keeps only the raw point.
    monitor->analyseInputPoint(nullptr, true, 0, AcGePoint3d(), AcGePoint3d(7, 7, 0), AcGePoint3d(), 0,
                               overLine, overLine, AcGePoint3d());
    EXPECT_EQ(sink.calls, 3);
    EXPECT_EQ(monitor->currentPick().m_pickPoint.x, 7);
    EXPECT_EQ(monitor->currentPick().m_nKind, 0);

    // An excluded object is neither snapped to nor reported.
    KrsArray<krsWorkID> excluded;
    excluded.Add(gpIdsManager->getKrsIdByAcadId(line, true));
    monitor->SetExcludedObjects(excluded);
    EXPECT_TRUE(monitor->excludeFromOsnapCalculation(overLine, 0));
    // This is the first move again without its height; the exclusion alone turns the line into
    // empty space.
    move(krs_history::kOsnapped, AcGePoint3d(4, 0, 0), overLine);
    EXPECT_EQ(sink.last.m_nKind, 0);
    EXPECT_TRUE(sink.last.m_objectId.isNull());
    // The sink is a local of this test, so the monitor must let go of it before it is destroyed.
    monitor->SetSink(nullptr, nullptr);
}

// In paper space the cursor's viewport shows model space: a model-space line under the cursor is
// reported in paper coordinates, nested in the viewport (no object id, the line as owner), with the
// viewport as the target of the geometry parameter; outside every viewport no viewport is noted.
TEST_F(InputMonitorTest, CursorAnalysisSeesModelSpaceThroughTheViewportUnderIt) {
    const AcDbObjectId viewport = addPaperViewport();
    monitor->RefreshLayoutViewports();
    EXPECT_EQ(monitor->layoutViewports().length(), 0) << "model space";
    SetShortVariable(L"TILEMODE", 0);
    // The list is refreshed again after the switch to paper space, because the viewports count
    // only there.
    monitor->RefreshLayoutViewports();
    ASSERT_EQ(monitor->layoutViewports().length(), 1);
    EXPECT_EQ(monitor->layoutViewports()[0], viewport);

    CountingSink sink;
    monitor->SetSink(&sink, nullptr);
    AcDbObjectIdArray overLine;
    overLine.append(line);
    const krsWorkID lineId = gpIdsManager->getKrsIdByAcadId(line, true);
    struct Row {
        AcGePoint3d cursor;
        bool inViewport;
        double startX, endX, y; // the reported line
    };
    const Row rows[] = {
        {AcGePoint3d(101, 50, 0), true, 100, 102.5, 50}, // (0,0)-(10,0) at a quarter, centred at (100,50)
        {AcGePoint3d(5, 0, 0), false, 0, 10, 0},         // outside every viewport: no viewport transform
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cursor.x);
        // The line is handed in as lying under the cursor in both rows, so only the cursor's
        // position decides whether the viewport's transform applies.
        monitor->analyseInputPoint(document, true, krs_history::kOsnapped, AcGePoint3d(), row.cursor,
                                   row.cursor, 0x200, overLine, overLine, row.cursor);
        ASSERT_NE(sink.last.m_geometry.line(), nullptr);
        EXPECT_NEAR(sink.last.m_geometry.line()->startPoint().x, row.startX, 1e-9);
        EXPECT_NEAR(sink.last.m_geometry.line()->endPoint().x, row.endX, 1e-9);
        EXPECT_NEAR(sink.last.m_geometry.line()->endPoint().y, row.y, 1e-9);
        EXPECT_TRUE(sink.last.m_objectId.isNull()) << "a model-space object in paper space is nested";
        EXPECT_EQ(sink.last.m_ownerId, lineId);
        const KrGeometryParam& param = sink.last.m_param;
        ASSERT_EQ(param.m_complexId.path.GetSize(), 1);
        EXPECT_EQ(param.m_complexId.path[0], lineId);
        EXPECT_EQ(param.m_id, lineId);
        // The target is set only when the cursor is inside a viewport; the path and the id name
        // the line in both rows.
        EXPECT_EQ(param.m_targetId.isNull(), !row.inViewport);
        if (row.inViewport) {
            EXPECT_EQ(gpIdsManager->getIdByKrsId(param.m_targetId), viewport);
        }
        EXPECT_EQ(param.m_point.x, row.cursor.x);
        EXPECT_EQ(param.m_nCoordinateSystem, KrGeometryParam::kWorldThroughView);
    }
    // The host goes back to model space, undoing the switch made above.
    SetShortVariable(L"TILEMODE", 1);
    monitor->SetSink(nullptr, nullptr);
}

TEST_F(InputMonitorTest, FifthNestedPromptIsRefused) {
    // The counter is set by hand instead of nesting real prompts. No script is queued, as the
    // fifth prompt must be refused without asking for input.
    krsInputState().nesting = 4; // four prompts running
    KrsPickedGeometry pick;
    EXPECT_EQ(monitor->GetEntity(L"Fifth", 0, &pick, 0, nullptr), E_FAIL);
    // The state is shared with later prompts, which would be refused as well if the count stayed
    // at 4.
    krsInputState().nesting = 0;
}

TEST_F(InputMonitorTest, NativeGateMeasuresAndRefusesOtherKinds) {
    double value = 3;
    // Kind 2 is refused, and the caller's value keeps its 3.
    EXPECT_EQ(gpKrNativeGate->Measure(&value, L"How far", 2), E_INVALIDARG);
    EXPECT_EQ(value, 3);
    cadhost::typeScript("@pick 0,0\n@pick 3,4\n");
    // Kind 1 asks for two points and gives their distance: (0,0) to (3,4) is 5.
    EXPECT_EQ(gpKrNativeGate->Measure(&value, L"How far", 1), S_OK);
    EXPECT_NEAR(value, 5, 1e-9);
    cadhost::typeScript("@pick 1,1\n@pick 1,3\n");
    // Kind 4 gives the direction from the first point to the second. (1,1) to (1,3) points
    // straight up, and the result is 90 in degrees, whereas the monitor's GetAngle answers in
    // radians.
    EXPECT_EQ(gpKrNativeGate->Measure(&value, L"Which way", 4), S_OK);
    EXPECT_NEAR(value, 90, 1e-9);
}

// The input service answers the input points of platform entities' grips: a host line as a simple
// curve in the grip's transform, the platform entity's primitive nearest the point, and the paper-space
// viewport under a point (none in model space, none outside every viewport).
TEST_F(InputMonitorTest, GripInputPointsUseTheInputServicesAnswers) {
    krsInstallGripInputServices();
    krsInstallPlatformEntityServices();
    KrsGripInputServices* services = krsGripInputServices();
    ASSERT_NE(services, nullptr);
    AcGeMatrix3d lift;
    // The shift by 5 in Z makes it visible whether a service applied the transform: both source
    // lines lie at Z 0, so any result must show Z 5.
    lift.setToTranslation(AcGeVector3d(0, 0, 5));

    KrsEntityGeometry geometry;
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, line, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(services->simpleCurveGeometry(entity, lift, geometry));
        entity->close();
    }
    ASSERT_NE(geometry.line(), nullptr);
    EXPECT_EQ(geometry.line()->endPoint().x, 10);
    EXPECT_EQ(geometry.line()->endPoint().z, 5);

    krsDbObject::rxInit();
    ASSERT_EQ(gpKrObjManager->RegisterClass(kMonitoredType, &MonitoredLine::create, L"Monitored", -1, 0, 0),
              S_OK);
    auto* platform = new MonitoredLine(KrGePoint3d(0, 5, 0), KrGePoint3d(10, 5, 0));
    AcDbObjectId platformId;
    ASSERT_EQ(krsAppendPlatformObject(platform, document->database(), &platformId), S_OK);
    platform->Release();
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, platformId, AcDb::kForRead), Acad::eOk);
        // The geometry is emptied so that the host line found above cannot satisfy the checks that
        // follow.
        geometry = KrsEntityGeometry();
        EXPECT_TRUE(services->nearestPlatformPrimitive(entity, AcGePoint3d(6, 5, 0), lift, geometry));
        entity->close();
        ASSERT_EQ(acdbOpenAcDbEntity(entity, line, AcDb::kForRead), Acad::eOk);
        // The refused call must also leave the geometry alone, as the platform line found before
        // it is checked afterwards.
        EXPECT_FALSE(services->nearestPlatformPrimitive(entity, AcGePoint3d(6, 0, 0), lift, geometry))
            << "a host line carries no platform object";
        entity->close();
    }
    ASSERT_NE(geometry.line(), nullptr);
    EXPECT_EQ(geometry.line()->startPoint().y, 5);
    EXPECT_EQ(geometry.line()->startPoint().z, 5);

    AcGeMatrix3d display;
    EXPECT_FALSE(services->viewportUnder(AcGePoint3d(100, 50, 0), display)) << "model space";
    addPaperViewport();
    SetShortVariable(L"TILEMODE", 0);
    // The viewport spans x 80 to 120 and y 40 to 60, so (119,59) is just inside its corner and
    // (121,50) below is just past its right edge.
    EXPECT_TRUE(services->viewportUnder(AcGePoint3d(119, 59, 0), display));
    AcGePoint3d centre(0, 0, 0);
    // The matrix leads from model space to paper space: the view centre (0,0) lands at (100,50).
    centre.transformBy(display);
    EXPECT_NEAR(centre.x, 100, 1e-9) << "the view centre shows at the viewport's centre";
    EXPECT_FALSE(services->viewportUnder(AcGePoint3d(121, 50, 0), display)) << "outside the viewport";
    SetShortVariable(L"TILEMODE", 1);

    // Installed services stay until they are removed, so both are taken out again, in the reverse
    // order of their installation.
    krsRemovePlatformEntityServices();
    krsRemoveGripInputServices();
}

} // namespace
} // namespace krs::test
