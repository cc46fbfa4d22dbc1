// Prompts for distances, angles and one entity, a jig driven by the script's cursor moves and picks,
// a selection with a keyword callback, acedTrans and acedGrText.
#include "common/host_fixture.h"

#include "jig.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using krs::test::HostTest;

// Commands are registered as plain function pointers, which can't carry captures, so ask() parks
// the test's lambda here and promptBody() calls it when ASK runs.
std::function<void()> gPromptBody;
void promptBody() {
    gPromptBody();
}

class InputPrompts : public HostTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then a new document is opened for the prompts and entities,
        // and ASK is registered so that the typed script can start it.
        HostTest::SetUp();
        cadhost::newDocument();
        acedRegCmds()->addCommand(L"TEST", L"ASK", L"ASK", 0, promptBody);
    }
    void TearDown() override {
        // The stored lambda captures locals of a finished test by reference, so it is dropped
        // before the base class tears down.
        gPromptBody = nullptr;
        HostTest::TearDown();
    }
    // Types ASK followed by the answers, then runs the input, during which promptBody() calls
    // `run`. The lambdas write rc and value by reference, so callers read them only after this
    // returns. The result is false when an answer was refused on the way, even if a later one
    // succeeded.
    bool ask(std::function<void()> run, const std::string& answers) {
        gPromptBody = std::move(run);
        cadhost::typeScript("ASK\n" + answers);
        return cadhost::runPendingInput();
    }
    AcDbObjectId addLine() {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        AcAxDocLock lock(db); // outside a command the document is locked before it is changed
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // Once appended, the line belongs to the database, so it is closed rather than deleted.
        // Both objects must be closed here, since one left open for write can't be opened again by
        // the code under test.
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        AcDbObjectId id;
        space->appendAcDbEntity(id, line);
        line->close();
        space->close();
        return id;
    }
};

TEST_F(InputPrompts, DistancesAndAnglesFromNumbersAndPoints) {
    struct Row {
        const char* name;
        bool angle;
        bool withBase;
        const char* answers;
        int rc;
        double value;
        bool clean;
    };
    const double pi = std::numbers::pi;
    // With the base at (1,1), the point 4,5 is 3 across and 4 up, hence 5, and 1,2 lies straight
    // above, hence pi/2. Rows without a base give two points in the script. Typed angles are
    // degrees while results are radians. The 0 in the keyword and cancel rows is filler that isn't
    // compared.
    const Row rows[] = {
        {"distance typed", false, true, "2.5\n", RTNORM, 2.5, true},
        {"distance to a point", false, true, "4,5\n", RTNORM, 5, true},
        {"distance picked", false, true, "@pick 4,5\n", RTNORM, 5, true},
        {"distance of two points", false, false, "0,0\n0,3\n", RTNORM, 3, true},
        {"distance refused, asked again", false, true, "far\n1\n", RTNORM, 1, false},
        {"angle in degrees", true, true, "90\n", RTNORM, pi / 2, true},
        {"angle to a point", true, true, "1,2\n", RTNORM, pi / 2, true},
        {"angle of two points", true, false, "0,0\n-1,0\n", RTNORM, pi, true},
        {"keyword", true, true, "Exit\n", RTKWORD, 0, true},
        {"cancelled", false, true, "^C\n", RTCAN, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int rc = 0;
        double value = 0;
        const bool clean = ask(
            [&] {
                ads_point base = {1, 1, 0};
                // Keywords set by acedInitGet hold for the next prompt only, so the call sits
                // inside the body, right before the prompt.
                acedInitGet(0, L"Exit");
                rc = row.angle ? acedGetAngle(row.withBase ? base : nullptr, L"Value: ", &value)
                               : acedGetDist(row.withBase ? base : nullptr, L"Value: ", &value);
            },
            row.answers);
        EXPECT_EQ(rc, row.rc);
        if (rc == RTNORM) {
            EXPECT_NEAR(value, row.value, 1e-9);
        }
        EXPECT_EQ(clean, row.clean);
    }
}

// The line runs from (0,0) to (10,0), so 5,0 lies on it while 50,50 hits nothing and gives
// RTERROR. A cursor move is consumed without ending the prompt.
TEST_F(InputPrompts, EntSelPicksTheEntityUnderThePoint) {
    const AcDbObjectId line = addLine();
    struct Row {
        const char* name;
        const char* answers;
        int rc;
    };
    const Row rows[] = {
        {"picked", "@pick 5,0\n", RTNORM},    {"typed", "5,0\n", RTNORM},
        {"missed", "@pick 50,50\n", RTERROR}, {"a move is no answer", "@move 1,1\n@pick 5,0\n", RTNORM},
        {"keyword", "Skip\n", RTKWORD},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int rc = 0;
        ads_name entity = {0, 0};
        ads_point at = {0, 0, 0};
        ask(
            [&] {
                acedInitGet(0, L"Skip");
                rc = acedEntSel(nullptr, entity, at);
            },
            row.answers);
        EXPECT_EQ(rc, row.rc);
        if (rc == RTNORM) {
            AcDbObjectId id;
            // A failed conversion stops the test here, because comparing an unset id would tell
            // nothing.
            ASSERT_EQ(acdbGetObjectId(id, entity), Acad::eOk);
            EXPECT_EQ(id, line);
            EXPECT_DOUBLE_EQ(at[0], 5);
        }
    }
}

// A jig that follows the cursor with a point, or measures a distance from the origin.
class PointJig : public AcEdJig {
public:
    explicit PointJig(bool distance) : distance_(distance) {}
    // The drag takes a sample here for each move or answer, and the returned status decides
    // whether update() follows. In distance mode the value is measured from the origin, the
    // default AcGePoint3d.
    DragStatus sampler() override {
        if (distance_)
            return acquireDist(value, AcGePoint3d());
        return acquirePoint(point);
    }
    bool update() override {
        // Counting the calls lets the test tell samples that changed something from those that
        // didn't.
        ++updates;
        return true;
    }
    AcGePoint3d point;
    double value = 0;
    int updates = 0;

private:
    bool distance_;
};

TEST_F(InputPrompts, AJigTakesTheScriptsMovesAsSamples) {
    struct Row {
        const char* name;
        bool distance;
        const char* answers;
        AcEdJig::DragStatus status;
        int samples;
        int updates;
        AcGePoint3d point;
        double value;
    };
    // Samples and updates differ where the cursor stays put: the moves 1,1 then 2,2 twice and the
    // pick 3,4 make four samples but three updates. Keywords, Enter, ESC and refused text add no
    // sample, so the point keeps its last sampled position, or the origin if there was none.
    const Row rows[] = {
        {"moves then a pick", false, "@move 1,1\n@move 2,2\n@move 2,2\n@pick 3,4\n", AcEdJig::kNormal, 4, 3,
         AcGePoint3d(3, 4, 0), 0},
        {"a typed point", false, "7,8\n", AcEdJig::kNormal, 1, 1, AcGePoint3d(7, 8, 0), 0},
        {"a distance picked", true, "@move 3,4\n@pick 0,2\n", AcEdJig::kNormal, 2, 2, AcGePoint3d(), 2},
        {"a distance typed", true, "6\n", AcEdJig::kNormal, 1, 1, AcGePoint3d(), 6},
        {"the second keyword", false, "@move 1,1\nBack\n", AcEdJig::kKW2, 1, 1, AcGePoint3d(1, 1, 0), 0},
        {"Enter accepted", false, "\n", AcEdJig::kNull, 0, 0, AcGePoint3d(), 0},
        {"ESC", false, "@move 1,1\n^C\n", AcEdJig::kCancel, 1, 1, AcGePoint3d(1, 1, 0), 0},
        {"a refused answer asks again", false, "here\n1,2\n", AcEdJig::kNormal, 1, 1, AcGePoint3d(1, 2, 0),
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new jig for each row starts the counters, the point and the value from zero.
        PointJig jig(row.distance);
        jig.setDispPrompt(L"Where: ");
        // The order of the words matters: Undo is the first keyword and Back the second, so Back
        // ends the drag with kKW2.
        jig.setKeywordList(L"Undo Back");
        // With this control set, a bare Enter ends the drag with kNull.
        jig.setUserInputControls(AcEdJig::kNullResponseAccepted);
        // No row expects kOther, so a drag that didn't run at all fails the comparison.
        AcEdJig::DragStatus status = AcEdJig::kOther;
        ask([&] { status = jig.drag(); }, row.answers);
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(jig.sampleCount(), row.samples);
        EXPECT_EQ(jig.updates, row.updates);
        // Only the member that this jig's mode fills is compared.
        if (row.distance) {
            EXPECT_DOUBLE_EQ(jig.value, row.value);
        } else {
            EXPECT_TRUE(jig.point.isEqualTo(row.point));
        }
    }
    // Outside a drag there is no cursor to sample.
    PointJig idle(false);
    AcGePoint3d unused;
    EXPECT_EQ(idle.acquirePoint(unused), AcEdJig::kOther);
}

// Turns the keyword All into a selection of the whole drawing. For other keywords, or when nothing
// could be selected, it returns null and so adds nothing.
resbuf* addEverything(const ACHAR* keyword) {
    if (std::wstring(keyword) != L"All")
        return nullptr;
    ads_name everything;
    if (acedSSGet(L"_X", nullptr, nullptr, nullptr, everything) != RTNORM)
        return nullptr;
    // A selection set name is a pair of integers, and both halves must go into the RTPICKS buffer.
    // The set is not freed here because the returned buffer still refers to it.
    resbuf* answer = acutNewRb(RTPICKS);
    answer->resval.rlname[0] = everything[0];
    answer->resval.rlname[1] = everything[1];
    return answer;
}

TEST_F(InputPrompts, AKeywordAtSelectObjectsCallsTheKeywordCallback) {
    addLine();
    addLine();
    ASSERT_EQ(acedSSSetKwordCallbackPtr(addEverything), RTNORM);
    resbuf* (*callback)(const ACHAR*) = nullptr;
    ASSERT_EQ(acedSSGetKwordCallbackPtr(&callback), RTNORM);
    EXPECT_EQ(callback, &addEverything);
    int rc = 0;
    int32_t length = 0;
    // Emptying the journal first leaves only this selection's callback calls for the check below.
    cadhost::clearJournal();
    // The first line of the script gives the keyword and the empty line ends the selection. Both
    // lines drawn above arrive through the callback, hence a length of 2.
    ask(
        [&] {
            acedInitGet(0, L"All None");
            ads_name set;
            // The :K option makes the selection hand keywords from acedInitGet to the registered
            // callback.
            rc = acedSSGet(L":K", nullptr, nullptr, nullptr, set);
            if (rc == RTNORM) {
                acedSSLength(set, &length);
                acedSSFree(set);
            }
        },
        "All\n\n");
    EXPECT_EQ(rc, RTNORM);
    EXPECT_EQ(length, 2);
    EXPECT_JOURNAL(hostJournal({"keywordCallback"}), {"keywordCallback(All)"});
    // Unregisters the callback so that it doesn't stay set after this test.
    acedSSSetKwordCallbackPtr(nullptr);
}

TEST_F(InputPrompts, TransBetweenCoordinateSystemsAndTheStatusLine) {
    resbuf world{}, ucs{}, extrusion{}, bad{};
    world.restype = ucs.restype = RTSHORT;
    // As an RTSHORT, 0 names the world system and 1 the current UCS. An RT3DPOINT buffer instead
    // gives the extrusion direction of an entity's own system.
    world.resval.rint = 0;
    ucs.resval.rint = 1;
    extrusion.restype = RT3DPOINT;
    extrusion.resval.rpoint[0] = 0;
    extrusion.resval.rpoint[1] = 0;
    extrusion.resval.rpoint[2] = -1;
    bad.restype = RTSHORT;
    bad.resval.rint = 7;
    ads_point in = {1, 2, 3}, out = {0, 0, 0};
    // The 0 before the result says that `in` is a point, not a displacement.
    ASSERT_EQ(acedTrans(in, &ucs, &world, 0, out), RTNORM);
    EXPECT_DOUBLE_EQ(out[0], 1); // the UCS of a new drawing is the world
    // An ECS of the negative Z axis mirrors X (the arbitrary-axis rule).
    ASSERT_EQ(acedTrans(in, &world, &extrusion, 0, out), RTNORM);
    // For the normal (0,0,-1) the X axis is world Y cross normal, (-1,0,0), and Y stays (0,1,0).
    // So (1,2,3) becomes (-1,2,-3).
    EXPECT_NEAR(out[0], -1, 1e-12);
    EXPECT_NEAR(out[1], 2, 1e-12);
    EXPECT_NEAR(out[2], -3, 1e-12);
    // The code 7 names no coordinate system, so the call is refused.
    EXPECT_EQ(acedTrans(in, &bad, &world, 0, out), RTERROR);
    EXPECT_EQ(acedGrText(-1, L"Busy", 0), RTNORM);
    EXPECT_EQ(acedGrText(4, L"Menu", 0), RTERROR);
    // Only the accepted call is in the journal; the refused one for box 4 leaves no entry.
    EXPECT_JOURNAL(hostJournal({"grText"}), {"grText(-1, Busy, 0)"});
    EXPECT_EQ(acedPrompt(L"\nHello."), RTNORM);
    // The transcript can hold other text as well, so the prompt is searched for rather than
    // compared whole.
    EXPECT_NE(cadhost::transcript().find(L"Hello."), std::wstring::npos);
}

} // namespace
