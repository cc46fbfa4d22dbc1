// The host's drawing and editing commands as applications run them (acedCommand, sendStringToExecute)
// and undo over them; the drawing variables SETVAR and acedSetVar reach; input read line by line; the
// editing commands applications start on the pickfirst set, and expressions queued for the host.
#include "common/host_fixture.h"
#include "database/custom_entity.h"
#include "match_properties.h"

#include <map>

namespace {

using krs::test::HostTest;

// Starts each test with an empty new drawing and offers two views of model space: the ids in
// drawing order, and the number of entities by class. Text sent through run is read as at the
// command line, where a blank acts as Enter.
class HostCommands : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        cadhost::newDocument();
    }
    // Asks for the current document on each call, so it follows a change of document. It needs a
    // document to be open.
    AcDbDatabase* db() { return acDocManager->curDocument()->database(); }
    // Entities of model space that are not erased, by class name.
    // The entities of model space that are not erased, in order.
    std::vector<AcDbObjectId> entityIds() {
        std::vector<AcDbObjectId> ids;
        AcDbBlockTable* table = nullptr;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(db()->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead), Acad::eOk);
        table->close();
        // Erased entities stay in the block's list, for example after ERASE or an undo, and have
        // to be filtered out here.
        for (const AcDbObjectId& id : space->entityIds())
            if (!id.isErased())
                ids.push_back(id);
        space->close();
        return ids;
    }
    // Makes the last entity the pickfirst set, as a person's click before a command does.
    void pickLast() {
        // The set from "_L" holds the entity drawn last. It is freed at the end, but the pickfirst
        // choice made from it stays for the next command.
        ads_name last;
        ASSERT_EQ(acedSSGet(L"_L", nullptr, nullptr, nullptr, last), RTNORM);
        ASSERT_EQ(acedSSSetFirst(last, nullptr), RTNORM);
        acedSSFree(last);
    }
    // Queues the text for the current document and runs it at once. The result of the run is not
    // checked, so a caller has to look at the drawing or the transcript for its effect.
    void run(const wchar_t* text) {
        ASSERT_EQ(acDocManager->sendStringToExecute(acDocManager->curDocument(), text), Acad::eOk);
        cadhost::runPendingInput();
    }
    std::map<std::string, int> entities() {
        std::map<std::string, int> kinds;
        AcDbBlockTable* table = nullptr;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(db()->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead), Acad::eOk);
        table->close();
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbEntity* entity = nullptr;
            // Erased entities fail to open for reading and so drop out of the count, without a
            // separate test.
            if (acdbOpenObject(entity, id, AcDb::kForRead) == Acad::eOk) {
                ++kinds[KrsWinToUtf8(entity->isA()->name())];
                entity->close();
            }
        }
        space->close();
        return kinds;
    }
};

TEST_F(HostCommands, ApplicationsDrawThroughCommandCalls) {
    const double center[3] = {1, 2, 0}, a[3] = {0, 0, 0}, b[3] = {1, 1, 0}, c[3] = {2, 0, 0};
    EXPECT_EQ(acedCommand(RTSTR, L"_.CIRCLE", RTPOINT, center, RTREAL, 2.5, RTNONE), RTNORM);
    EXPECT_EQ(acedCommand(RTSTR, L"_ARC", RT3DPOINT, a, RT3DPOINT, b, RT3DPOINT, c, RTNONE), RTNORM);
    // The empty string stands for Enter and ends LINE, which would otherwise go on asking for the
    // next point.
    EXPECT_EQ(acedCommand(RTSTR, L"_LINE", RTPOINT, a, RTPOINT, c, RTSTR, L"", RTNONE), RTNORM);
    EXPECT_EQ(entities(), (std::map<std::string, int>{{"AcDbArc", 1}, {"AcDbCircle", 1}, {"AcDbLine", 1}}));
    // Three points on one line make no arc, and the call says so.
    EXPECT_EQ(acedCommand(RTSTR, L"_ARC", RTPOINT, a, RTPOINT, c, RTSTR, L"4,0", RTNONE), RTNORM);
    // The call above returns RTNORM although nothing was drawn, so the message in the transcript
    // is what tells the caller.
    EXPECT_NE(cadhost::transcript().find(L"The three points lie on one line"), std::wstring::npos);
    EXPECT_EQ(entities().size(), 3u);
}

TEST_F(HostCommands, QueuedTextErasesAndUndoBringsBack) {
    // Rows build on one another: each text runs on the drawing and undo history the previous row
    // left, and the map is what must remain afterwards.
    struct Row {
        const char* step;
        const wchar_t* text;
        std::map<std::string, int> left;
    };
    // Blanks are answers here. In "ERASE L  " the first blank after L ends the word and the second
    // is an empty answer that ends the selection. "UNDO 2" takes back both circles, since each
    // command is a step of its own and the erasure was already undone.
    const Row rows[] = {
        {"two circles", L"CIRCLE 0,0 1 CIRCLE 5,5 2 ", {{"AcDbCircle", 2}}},
        {"erase the last", L"ERASE L  ", {{"AcDbCircle", 1}}},
        {"undo the erase", L"U ", {{"AcDbCircle", 2}}},
        {"undo two more", L"UNDO 2 ", {}},
        {"nothing left to undo", L"U ", {}},
        {"redo one", L"REDO 1 ", {{"AcDbCircle", 1}}},
        {"a new command ends redo", L"LINE 0,0 1,1  REDO  ", {{"AcDbCircle", 1}, {"AcDbLine", 1}}},
        {"copy the line", L"COPY L  0,0 5,0 ", {{"AcDbCircle", 1}, {"AcDbLine", 2}}},
        {"move everything", L"MOVE ALL  0,0 0,5 ", {{"AcDbCircle", 1}, {"AcDbLine", 2}}},
        {"undo the move (the objects stay)", L"U ", {{"AcDbCircle", 1}, {"AcDbLine", 2}}},
        {"undo the copy", L"U ", {{"AcDbCircle", 1}, {"AcDbLine", 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        ASSERT_EQ(acDocManager->sendStringToExecute(acDocManager->curDocument(), row.text), Acad::eOk);
        cadhost::runPendingInput();
        EXPECT_EQ(entities(), row.left);
    }
    // These two messages belong to the "U" with no steps left and to the REDO that follows a new
    // LINE, which discards the steps that could be redone.
    EXPECT_NE(cadhost::transcript().find(L"Everything has been undone."), std::wstring::npos);
    EXPECT_NE(cadhost::transcript().find(L"Nothing to redo."), std::wstring::npos);
}

TEST_F(HostCommands, RotateScaleAndMirrorTransformTheChosenObjects) {
    // The expected centre and radius are totals, since each row transforms what the row before it
    // left.
    struct Row {
        const char* step;
        const wchar_t* text;
        AcGePoint3d firstCenter;
        double firstRadius;
        int circles;
    };
    // One circle at (2,0) of radius 1; each row acts on the first circle drawn (the only one until MIRROR
    // keeps its source).
    const Row rows[] = {
        {"rotate a quarter turn about the origin", L"ROTATE ALL  0,0 90 ", {0, 2, 0}, 1, 1},
        {"scale by 3 about (0,1)", L"SCALE ALL  0,1 3 ", {0, 4, 0}, 3, 1},
        {"a scale factor of 0 is refused, then 0.5", L"SCALE ALL  0,0 0 0.5 ", {0, 2, 0}, 1.5, 1},
        {"mirror about the X axis, erasing the source", L"MIRROR ALL  0,0 1,0 Y ", {0, -2, 0}, 1.5, 1},
        {"mirror about the Y axis, keeping the source", L"MIRROR ALL  0,0 0,1  ", {0, -2, 0}, 1.5, 2},
    };
    const double center[3] = {2, 0, 0};
    ASSERT_EQ(acedCommand(RTSTR, L"_.CIRCLE", RTPOINT, center, RTREAL, 1.0, RTNONE), RTNORM);
    AcDbObjectId first;
    {
        AcDbBlockTable* table = nullptr;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead), Acad::eOk);
        table->close();
        // Taken before the rows run, because the test follows this one object. The mirror that
        // erases its source must leave this id usable, as opening an erased object would fail.
        first = space->entityIds()[0];
        space->close();
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        ASSERT_EQ(acDocManager->sendStringToExecute(acDocManager->curDocument(), row.text), Acad::eOk);
        cadhost::runPendingInput();
        EXPECT_EQ(entities(), (std::map<std::string, int>{{"AcDbCircle", row.circles}}));
        AcDbCircle* circle = nullptr;
        ASSERT_EQ(acdbOpenObject(circle, first, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(circle->center().isEqualTo(row.firstCenter))
            << circle->center().x << "," << circle->center().y;
        EXPECT_NEAR(circle->radius(), row.firstRadius, 1e-9);
        circle->close();
    }
    EXPECT_NE(cadhost::transcript().find(L"Specify rotation angle: "), std::wstring::npos);
}

TEST_F(HostCommands, InsertAndExplodeABlock) {
    {
        // The drawing is changed directly and not from a command, so the document is locked while
        // the block is built.
        AcAxDocLock lock(db());
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        // The record gets its name before it is added, since the table files it by name. Entities
        // follow once the record belongs to the drawing.
        block->setName(L"MARK");
        AcDbObjectId id;
        ASSERT_EQ(table->add(id, block), Acad::eOk);
        block->appendAcDbEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
        block->appendAcDbEntity(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1));
        block->close();
        table->close();
    }
    // The answers are the block name, the insertion point, one scale for all directions and the
    // rotation in degrees.
    cadhost::typeScript("INSERT\nMARK\n10,0\n2\n90\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_EQ(entities(), (std::map<std::string, int>{{"AcDbBlockReference", 1}}));
    // L picks the reference just inserted and the empty line ends the selection. The reference
    // must go and its two parts take its place in model space.
    cadhost::typeScript("EXPLODE\nL\n\n");
    EXPECT_TRUE(cadhost::runPendingInput());
    EXPECT_EQ(entities(), (std::map<std::string, int>{{"AcDbCircle", 1}, {"AcDbLine", 1}}));
    // The line of the block, scaled by 2 and turned by 90 degrees at (10,0): from (10,0) to (10,2).
    AcDbBlockTable* table = nullptr;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead), Acad::eOk);
    table->close();
    // Guards the checks in the loop: without a line in model space they would not run at all and
    // the test would pass.
    bool found = false;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbLine* line = nullptr;
        // Opening the circle as an AcDbLine fails on its class, which is how the loop passes over
        // it.
        if (acdbOpenObject(line, id, AcDb::kForRead) != Acad::eOk)
            continue;
        found = true;
        EXPECT_NEAR(line->startPoint().x, 10, 1e-9);
        EXPECT_NEAR(line->endPoint().x, 10, 1e-9);
        EXPECT_NEAR(line->endPoint().y, 2, 1e-9);
        line->close();
    }
    space->close();
    EXPECT_TRUE(found);
    // An unknown block name makes the run report failure.
    cadhost::typeScript("INSERT\nNOSUCH\n");
    EXPECT_FALSE(cadhost::runPendingInput());
}

TEST_F(HostCommands, DrawingVariablesReachTheDrawingWithinTheirRange) {
    struct Row {
        const wchar_t* name;
        short type;
        // Kept as a double for both types; the loop stores it in the member of the union that the
        // type calls for.
        double value;
        int status;
    };
    // A refused value leaves the earlier one in place, which the checks after the loop rely on:
    // LTSCALE goes to 2.5, refuses 0 and -1, then takes 3. A short is accepted for a real
    // variable, but a real is refused for the integer variable PSLTSCALE.
    const Row rows[] = {
        {L"LTSCALE", RTREAL, 2.5, RTNORM},   {L"LTSCALE", RTREAL, 0, RTERROR},
        {L"LTSCALE", RTREAL, -1, RTERROR},   {L"LTSCALE", RTSHORT, 3, RTNORM},
        {L"CELTSCALE", RTREAL, 0.5, RTNORM}, {L"TEXTSIZE", RTREAL, 0.125, RTNORM},
        {L"TEXTSIZE", RTREAL, -2, RTERROR},  {L"ORTHOMODE", RTSHORT, 1, RTNORM},
        {L"ORTHOMODE", RTSHORT, 2, RTERROR}, {L"PSLTSCALE", RTSHORT, 0, RTNORM},
        {L"PSLTSCALE", RTREAL, 1, RTERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.name) + " = " + std::to_string(row.value));
        resbuf rb{};
        rb.restype = row.type;
        if (row.type == RTREAL)
            rb.resval.rreal = row.value;
        else
            rb.resval.rint = static_cast<short>(row.value);
        EXPECT_EQ(acedSetVar(row.name, &rb), row.status);
    }
    EXPECT_EQ(db()->ltscale(), 3);
    EXPECT_EQ(db()->celtscale(), 0.5);
    EXPECT_EQ(db()->textsize(), 0.125);
    EXPECT_TRUE(db()->orthomode());
    EXPECT_FALSE(db()->psltscale());
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"LTSCALE", &rb), RTNORM);
    // The value was set as a short but is read back as a real, the variable's own type.
    EXPECT_EQ(rb.resval.rreal, 3);
}

// Lines must be fetched when a prompt needs them, not collected in advance, so that a person or
// program at the other end sees the effect of one line before giving the next. The reader notes
// the state of the drawing at each request.
TEST_F(HostCommands, InputIsReadALineAtATimeAsThePromptsAsk) {
    std::vector<std::string> lines = {"CIRCLE", "0,0", "4", "ERASE", "L", ""};
    std::vector<size_t> circlesWhenRead; // the circles drawn when each line was asked for
    size_t next = 0;
    cadhost::setLineReader(
        [&]() -> std::optional<std::string> {
            circlesWhenRead.push_back(static_cast<size_t>(entities()["AcDbCircle"]));
            // An empty optional marks the end of the input, unlike the empty string in the list,
            // which is an Enter that ends ERASE's selection.
            if (next == lines.size())
                return std::nullopt;
            return lines[next++];
        },
        true);
    EXPECT_TRUE(cadhost::runPendingInput());
    // The circle exists before ERASE is read, and is gone before the end of the input is asked for.
    EXPECT_EQ(circlesWhenRead, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 0}));
    // rfind with position 0 tests whether the transcript starts with this text.
    EXPECT_EQ(cadhost::transcript().rfind(L"Command: CIRCLE\n", 0), 0u);
}

TEST_F(HostCommands, UndoPutsChangedEntitiesBackAndRedoChangesThemAgain) {
    // The circle starts at (1,1) with radius 2. The move by (5,0) takes it to (6,1), and scaling
    // by 3 about that same point leaves the centre and makes the radius 6, so the two steps can be
    // told apart when undone.
    run(L"CIRCLE 1,1 2 MOVE L  0,0 5,0 SCALE L  6,1 3 ");
    // Opens the circle anew on each call, so it reads the state after the latest undo or redo. A
    // failed open does not stop the test here, hence the null checks and the default values.
    const auto centre = [&] {
        AcDbCircle* circle = nullptr;
        EXPECT_EQ(acdbOpenObject(circle, entityIds().at(0), AcDb::kForRead), Acad::eOk);
        const AcGePoint3d c = circle ? circle->center() : AcGePoint3d();
        const double r = circle ? circle->radius() : 0;
        if (circle)
            circle->close();
        return std::make_pair(c, r);
    };
    EXPECT_TRUE(centre().first.isEqualTo(AcGePoint3d(6, 1, 0)));
    EXPECT_NEAR(centre().second, 6, 1e-9);
    run(L"U ");
    EXPECT_NEAR(centre().second, 2, 1e-9);
    run(L"U ");
    EXPECT_TRUE(centre().first.isEqualTo(AcGePoint3d(1, 1, 0)));
    // Repeats the move and the scaling in their first order, giving the same centre and radius as
    // before the two undos.
    run(L"REDO 2 ");
    EXPECT_TRUE(centre().first.isEqualTo(AcGePoint3d(6, 1, 0)));
    EXPECT_NEAR(centre().second, 6, 1e-9);
}

// A double click on a polyline or a hatch leaves it the pickfirst set and sends "_.pedit" or
// "_.hatchedit": the command takes it without asking which.
TEST_F(HostCommands, PolylineAndHatchEditTakeThePickfirstSet) {
    run(L"LINE 0,0 10,0 10,10  ");
    ASSERT_EQ(entityIds().size(), 2u);
    // Remembers the line that the join will absorb, to check below that undo revives this same
    // object and not a copy.
    const AcDbObjectId first = entityIds().front();
    pickLast();
    // No selection is answered here: _Yes agrees to turn the picked line into a polyline, ALL and
    // an empty answer choose what to join, and the last empty answer leaves the command after
    // Close.
    run(L"_.pedit _Yes _Join ALL  Close  ");
    // The picked line became a polyline, the first line joined it, and it was closed.
    ASSERT_EQ(entities(), (std::map<std::string, int>{{"AcDbPolyline", 1}}));
    AcDbPolyline* polyline = nullptr;
    ASSERT_EQ(acdbOpenObject(polyline, entityIds().front(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(polyline->numVerts(), 3u);
    EXPECT_TRUE(polyline->isClosed());
    polyline->close();
    // A single U takes back the conversion, the join and the closing, since they belong to one
    // command.
    run(L"U ");
    EXPECT_EQ(entities(), (std::map<std::string, int>{{"AcDbLine", 2}}));
    EXPECT_FALSE(first.isErased());

    run(L"CIRCLE 0,0 5 HATCH 1,1  ");
    ASSERT_EQ(entities()["AcDbHatch"], 1);
    pickLast();
    // The answers are the pattern, its scale and its angle in degrees. The hatch stores the angle
    // in radians, so 30 is read back as pi / 6.
    run(L"_.hatchedit _Properties ANSI31 4 30 ");
    AcDbHatch* hatch = nullptr;
    ASSERT_EQ(acdbOpenObject(hatch, entityIds().back(), AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(hatch->patternName(), L"ANSI31");
    EXPECT_NEAR(hatch->patternScale(), 4, 1e-9);
    EXPECT_NEAR(hatch->patternAngle(), 3.14159265358979 / 6, 1e-9);
    hatch->close();
    // If either command had ignored the pickfirst set, its question would stand in the transcript.
    EXPECT_EQ(cadhost::transcript().find(L"Select hatch object: "), std::wstring::npos);
    EXPECT_EQ(cadhost::transcript().find(L"Select polyline: "), std::wstring::npos);
}

TEST_F(HostCommands, QueuedCommandExpressionsRunWhenTheHostIsReady) {
    // The status is what the queueing call answers at once, from the form of the expression. The
    // count is checked after the queued text has run.
    struct Row {
        const wchar_t* expression;
        int status;
        int circles; // after the host ran what was queued
    };
    // Rows add up: a circle, a refused expression, a second circle, then the erasure of the last
    // one, which leaves 1. The refused rows keep it at 1, so an expression with two calls or an
    // open bracket is turned down whole and not run in part.
    const Row rows[] = {
        {L"(command \"_.circle\" \"0,0\" \"5\")\n", RTNORM, 1},
        {L"(COMMAND \"_circle\" 3,0 2)", RTERROR, 1}, // 3,0 is no number
        {L"  ( command \"_circle\" \"3,0\" 2.5 )  ", RTNORM, 2},
        {L"(command \"_erase\" \"L\" \"\")", RTNORM, 1},
        {L"(setq a 1)", RTERROR, 1},
        {L"(command)", RTERROR, 1},
        {L"(command \"_circle\" \"0,0\"", RTERROR, 1},
        {L"(command \"_circle\" \"0,0\" \"1\") (command \"_circle\")", RTERROR, 1},
        {L"(command \"_circle\" \"0,0\n1\")", RTERROR, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.expression));
        EXPECT_EQ(ads_queueexpr(row.expression), row.status);
        cadhost::runPendingInput();
        EXPECT_EQ(entities()["AcDbCircle"], row.circles);
    }
    EXPECT_EQ(ads_queueexpr(nullptr), RTERROR);
    EXPECT_NE(cadhost::transcript().find(L"The host evaluates only (command ...) calls, not (setq a 1)"),
              std::wstring::npos);
    // With its only document closed, the host has nowhere to run the expression, so even a
    // well-formed call is refused.
    cadhost::closeDocument(acDocManager->curDocument());
    EXPECT_EQ(ads_queueexpr(L"(command \"_circle\" \"0,0\" \"1\")"), RTERROR);
}

// MATCHPROP copies through the match-properties extension of the destination's class when it has one
// (as the gate's platform entities do), with the settings chosen, and by itself otherwise.
TEST_F(HostCommands, MatchPropUsesTheClassExtension) {
    // Stands in for an application's extension: it notes the flags it is given and sets a linetype
    // scale of 7, a value the host's own copying would not produce here. The method is const in
    // the interface, hence the cast to record the call.
    struct Recording : AcDbMatchProperties {
        std::vector<unsigned int> calls;
        void copyProperties(AcDbEntity*, AcDbEntity* target, unsigned int flags) const override {
            const_cast<Recording*>(this)->calls.push_back(flags);
            target->setLinetypeScale(7);
        }
    } extension;
    // The extension is attached to the class AcDbLine itself, so it applies to lines in general
    // and not to one entity.
    AcDbLine::desc()->addX(AcDbMatchProperties::desc(), &extension);
    // Leaves the source circle with linetype scale 3 and the line and the second circle with 1.
    run(L"SETVAR CELTSCALE 3 CIRCLE 0,0 1 SETVAR CELTSCALE 1 LINE 5,0 6,0  CIRCLE 9,0 1 ");
    run(L"MATCHPROP 19 Settings Color  ALL  ");
    // Detached before the checks: the class description outlives this test while the extension is
    // a local object, and an assertion that returns early must not leave its address behind.
    AcDbLine::desc()->delX(AcDbMatchProperties::desc());
    // One call, for the one line. The flags hold layer, linetype, linetype scale and lineweight;
    // colour is absent after the Settings answer.
    EXPECT_EQ(extension.calls,
              (std::vector<unsigned int>{kLayerFlag | kLtypeFlag | kLtscaleFlag | kLweightFlag}));
    std::vector<double> scales;
    for (const AcDbObjectId& id : entityIds()) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        scales.push_back(entity->linetypeScale());
        entity->close();
    }
    // The source keeps 3, the line got 7 from its extension, and the second circle, whose class
    // has none, got 3 from the host itself.
    EXPECT_EQ(scales, (std::vector<double>{3, 7, 3}));
}

// The clipboard keeps what it copied: an application's entity is pasted with its own fields while its
// class is registered, and left out (not made through a class that is gone) once it is not.
TEST_F(HostCommands, PastedApplicationEntitiesNeedTheirClass) {
    krs::test::TestMarker::registerClass();
    {
        // The lock is held for this block alone and released before the clipboard commands run.
        AcAxDocLock lock(db());
        auto* marker = new krs::test::TestMarker;
        // Values that differ from what a freshly made marker would be expected to hold, so the
        // paste has to carry the fields and not just the class.
        marker->count = 5;
        marker->label = L"kept";
        AcDbBlockTable* table = nullptr;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
        table->close();
        ASSERT_EQ(space->appendAcDbEntity(marker), Acad::eOk);
        marker->close();
        space->close();
    }
    run(L"COPYCLIP L  PASTECLIP 10,0 ");
    ASSERT_EQ(entityIds().size(), 2u);
    krs::test::TestMarker* pasted = nullptr;
    ASSERT_EQ(acdbOpenObject(pasted, entityIds().back(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(pasted->count, 5);
    EXPECT_EQ(pasted->label, L"kept");
    // Closed before the class is unregistered, so no marker is open through this pointer when its
    // class goes.
    pasted->close();
    krs::test::TestMarker::unregister();
    run(L"PASTECLIP 20,0 ");
    // Still two entities: the clipboard holds the marker, but the second paste adds nothing and
    // reports what it left out.
    EXPECT_EQ(entityIds().size(), 2u);
    EXPECT_NE(cadhost::transcript().find(L"1 object of a class no longer loaded is left out."),
              std::wstring::npos);
}

// REFCLOSE files the working set back in the block's own coordinates, whatever the reference's scale
// and rotation; a drawing closed while one of its blocks is edited ends that editing.
TEST_F(HostCommands, ReferenceEditingSavesInTheBlocksCoordinates) {
    {
        AcAxDocLock lock(db());
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        block->setName(L"MARK");
        AcDbObjectId id;
        ASSERT_EQ(table->add(id, block), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        ASSERT_EQ(block->appendAcDbEntity(line), Acad::eOk);
        line->close();
        block->close();
        table->close();
    }
    // Scale 2, a quarter turn, at (10,0): the block's line shows from (10,0) to (10,2).
    run(L"INSERT\nMARK\n10,0\n2\n90\nREFEDIT\nL\n");
    // The reference and the working copy of its one line; the copy is the newest entity, so it
    // stands at the back.
    ASSERT_EQ(entityIds().size(), 2u) << KrsWinToUtf8(cadhost::transcript());
    const AcDbObjectId working = entityIds().back();
    // The working line runs from (10,0) to (10,2). The move by (0,2) takes it to (10,2) and
    // (10,4), and Save then files it back into the block.
    run(L"MOVE L  10,2 10,4 REFCLOSE Save ");
    EXPECT_TRUE(working.isErased());
    AcDbBlockTable* table = nullptr;
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(db()->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(table->getAt(L"MARK", block, AcDb::kForRead), Acad::eOk);
    table->close();
    // The block must end up with one live line: the saved one replaces the old, and erased entries
    // that are still listed are not counted.
    std::vector<AcDbObjectId> parts;
    for (const AcDbObjectId& id : block->entityIds())
        if (!id.isErased())
            parts.push_back(id);
    block->close();
    ASSERT_EQ(parts.size(), 1u);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, parts[0], AcDb::kForRead), Acad::eOk);
    // Moved by 2 along the drawing's Y is moved by 1 along the block's X.
    EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d(1, 0, 0)));
    // Taken back through the reference, (10,4) less the insertion point is (0,4), turned back by
    // 90 degrees is (4,0), and halved is (2,0).
    EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(2, 0, 0)))
        << line->endPoint().x << "," << line->endPoint().y;
    line->close();

    // Leaves the editing open on purpose, then closes the drawing. REFCLOSE in the new drawing
    // must find nothing to save, so the state of the editing may not outlive its document.
    run(L"REFEDIT L ");
    cadhost::closeDocument(acDocManager->curDocument());
    cadhost::newDocument();
    run(L"REFCLOSE ");
    EXPECT_NE(cadhost::transcript().find(L"No block is being edited."), std::wstring::npos);
}

// STRETCH moves the vertices of a polyline that its crossing window holds, and an arc whose centre it
// holds; the rest stays.
TEST_F(HostCommands, StretchMovesPolylineVerticesInsideTheWindow) {
    // The polyline is joined before the arcs are drawn, so ALL picks just the two lines. The arcs,
    // each of radius 1, have their centres at (10,1) and (1,4).
    run(L"LINE 0,0 10,0 10,5  PEDIT L Yes Join ALL  eXit ARC 9,1 10,2 11,1 ARC 0,4 1,5 2,4 ");
    ASSERT_EQ(entities(), (std::map<std::string, int>{{"AcDbArc", 2}, {"AcDbPolyline", 1}}));
    // The crossing window from (8,-1) to (12,7) holds the vertices (10,0) and (10,5) and the
    // centre (10,1), which move by (3,0). The vertex (0,0) and the centre (1,4) lie outside and
    // stay.
    run(L"STRETCH C 8,-1 12,7  0,0 3,0 ");
    std::vector<AcGePoint2d> vertices;
    std::vector<AcGePoint3d> centres;
    for (const AcDbObjectId& id : entityIds()) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        // cast gives null for another class, so one pass over the entities can collect the
        // vertices and the centres.
        if (auto* polyline = AcDbPolyline::cast(entity))
            for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
                AcGePoint2d p;
                polyline->getPointAt(i, p);
                vertices.push_back(p);
            }
        if (auto* arc = AcDbArc::cast(entity))
            centres.push_back(arc->center());
        entity->close();
    }
    EXPECT_EQ(vertices, (std::vector<AcGePoint2d>{{0, 0}, {13, 0}, {13, 5}}));
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_TRUE(centres[0].isEqualTo(AcGePoint3d(13, 1, 0)));
    EXPECT_TRUE(centres[1].isEqualTo(AcGePoint3d(1, 4, 0)));
}

} // namespace
