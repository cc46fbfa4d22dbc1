// Selection sets: by window and crossing window, by filter lists, the whole drawing, the last
// entity, the pickfirst and previous sets, and the person's answers to "Select objects: ".
#include "common/screen_fixture.h"

#include <algorithm>
#include <array>

namespace {

using krs::test::membersOf;
using SelectionSets = krs::test::ScreenTest;

// The helper runs acedSSGet, copies the members' ids and frees the set, so most tests compare
// plain id lists, order included. Any result other than RTNORM becomes an empty list; tests that
// care about the code call acedSSGet themselves and free what they get. Entities come from the
// screen fixture's line and circle, and a person's answers are queued with cadhost::type before
// the call that reads them. Two tests end by checking that no selection set is left alive. The
// wildcard table at the end needs no drawing and uses no fixture.
std::vector<AcDbObjectId> selected(const ACHAR* mode, const double* a = nullptr, const double* b = nullptr,
                                   const resbuf* filter = nullptr) {
    ads_name set{};
    std::vector<AcDbObjectId> ids;
    if (acedSSGet(mode, a, b, filter, set) == RTNORM) {
        // The ids are copied first, as the set's name is no longer valid once it is freed.
        ids = membersOf(set);
        acedSSFree(set);
    }
    return ids;
}

TEST_F(SelectionSets, AWindowTakesWhatLiesInsideACrossingAlsoWhatItTouches) {
    // Against the window from 0,0 to 10,10, the first line fits, the second starts inside but
    // leaves at x = 10 on its way to x = 20, and the third starts at 30,30.
    const AcDbObjectId inside = line(1, 1, 4, 4);
    const AcDbObjectId across = line(3, 3, 20, 3);
    const AcDbObjectId outside = line(30, 30, 40, 40);
    const double a[3] = {0, 0, 0}, b[3] = {10, 10, 0};
    EXPECT_EQ(selected(L"_W", a, b), std::vector<AcDbObjectId>{inside});
    EXPECT_EQ(selected(L"C", a, b), (std::vector<AcDbObjectId>{inside, across}));
    // Corners in any order; nothing inside answers RTERROR.
    EXPECT_EQ(selected(L"W", b, a), std::vector<AcDbObjectId>{inside});
    const double far[3] = {100, 100, 0}, farther[3] = {110, 110, 0};
    ads_name none{};
    // Called directly because selected() would turn the error code into an empty list.
    EXPECT_EQ(acedSSGet(L"_W", far, farther, nullptr, none), RTERROR);
    EXPECT_EQ(selected(L"_X"), (std::vector<AcDbObjectId>{inside, across, outside}));
    // The last entity is the newest one in the drawing, whatever the window calls before it found.
    EXPECT_EQ(selected(L"_L"), std::vector<AcDbObjectId>{outside});
    EXPECT_EQ(cadhost::liveSelectionSets(), 0);
    // 5100 is the value of RTNORM, and the number in brackets is the count of entities found.
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"acedSSGet"}),
                            {"acedSSGet(_W) = 5100 (1)", "acedSSGet(C) = 5100 (2)"});
}

TEST_F(SelectionSets, FilterListsSelectByTypeLayerAndValues) {
    AcDbLayerTable* layers = nullptr;
    {
        // The lock covers the change to the layer table, and its block ends before any entity is
        // drawn. The new layer has to be there before a line is put on it.
        AcAxDocLock lock(db);
        ASSERT_EQ(acdbOpenObject(layers, db->layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* walls = new AcDbLayerTableRecord;
        walls->setName(L"Walls");
        AcDbObjectId id;
        // Once added, the record belongs to the database, so it is closed and not deleted.
        layers->add(id, walls);
        walls->close();
        layers->close();
    }
    const AcDbObjectId wall = line(0, 0, 10, 0, {}, L"Walls");
    const AcDbObjectId plain = line(0, 5, 10, 5);
    // The radii 1 and 3 lie on either side of the 2.0 in the radius filter, and the small one
    // equals the 1.0 in the "or" filter.
    const AcDbObjectId small = circle(5, 5, 1);
    const AcDbObjectId big = circle(5, 5, 3);
    struct Row {
        const char* what;
        resbuf* filter;
        std::vector<AcDbObjectId> expected;
    };
    // Group -4 carries operators, either comparing the next value or bracketing a group. In the
    // "or" row the wall passes by its layer and the small circle by the inner AND, since it is a
    // circle of radius 1.0. The plain line fails both branches, and so does the big circle with
    // radius 3. The closing 0 ends each argument list.
    Row rows[] = {
        {"type", acutBuildList(RTDXF0, L"LINE", 0), {wall, plain}},
        {"type list", acutBuildList(RTDXF0, L"CIRCLE,LINE", 0), {wall, plain, small, big}},
        {"layer wildcard", acutBuildList(8, L"W*", 0), {wall}},
        {"not on layer 0", acutBuildList(8, L"~0", 0), {wall}},
        {"radius above 2", acutBuildList(RTDXF0, L"CIRCLE", -4, L">", 40, 2.0, 0), {big}},
        {"or",
         acutBuildList(-4, L"<OR", 8, L"Walls", -4, L"<AND", RTDXF0, L"CIRCLE", 40, 1.0, -4, L"AND>", -4,
                       L"OR>", 0),
         {wall, small}},
        {"not", acutBuildList(-4, L"<NOT", RTDXF0, L"LINE", -4, L"NOT>", 0), {small, big}},
        {"model space", acutBuildList(410, L"Model", 67, 0, 0), {wall, plain, small, big}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(selected(L"_X", nullptr, nullptr, row.filter), row.expected);
        // Each row owns its filter. EXPECT_EQ does not leave the loop on a failure, so the release
        // is reached for every row.
        acutRelRb(row.filter);
    }
    // Malformed filters are refused.
    for (resbuf* bad : {acutBuildList(-4, L"<OR", RTDXF0, L"LINE", 0),
                        acutBuildList(-4, L"<NOT", RTDXF0, L"LINE", RTDXF0, L"ARC", -4, L"NOT>", 0),
                        acutBuildList(-4, L"<SOMETIMES", RTDXF0, L"LINE", -4, L"SOMETIMES>", 0)}) {
        // The three lists fail for different reasons: an <OR that is not closed, a <NOT around two
        // conditions, and an operator name that does not exist.
        ads_name set{};
        EXPECT_EQ(acedSSGet(L"_X", nullptr, nullptr, bad, set), RTERROR);
        acutRelRb(bad);
    }
}

TEST_F(SelectionSets, ThePickfirstSetIsSetReadBackAndCleared) {
    const AcDbObjectId a = line(0, 0, 1, 1);
    const AcDbObjectId b = line(2, 2, 3, 3);
    ads_name set{}, entity{};
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM); // a new empty set
    ASSERT_EQ(acdbGetAdsName(entity, a), Acad::eOk);
    // The same name is given as input and output, so the entity is added to this set in place.
    ASSERT_EQ(acedSSAdd(entity, set, set), RTNORM);
    // Adding a member again succeeds but does not store it twice; the lists read back below hold
    // it once.
    ASSERT_EQ(acedSSAdd(entity, set, set), RTNORM); // once
    ASSERT_EQ(acdbGetAdsName(entity, b), Acad::eOk);
    ASSERT_EQ(acedSSAdd(entity, set, set), RTNORM);
    EXPECT_EQ(acedSSMemb(entity, set), RTNORM);
    ASSERT_EQ(acedSSSetFirst(set, nullptr), RTNORM);
    // The caller's set can go at once: the pickfirst set still has both lines afterwards, so it
    // does not depend on this one.
    EXPECT_EQ(acedSSFree(set), RTNORM);

    EXPECT_EQ(selected(L"_I"), (std::vector<AcDbObjectId>{a, b}));
    resbuf* grips = nullptr;
    resbuf* pickfirst = nullptr;
    // Both buffers come back owned by the caller, and so do the sets named in them. The sets are
    // freed first, while the buffers still hold their names.
    ASSERT_EQ(acedSSGetFirst(&grips, &pickfirst), RTNORM);
    ASSERT_NE(pickfirst, nullptr);
    EXPECT_EQ(pickfirst->restype, RTPICKS);
    EXPECT_EQ(membersOf(pickfirst->resval.rlname), (std::vector<AcDbObjectId>{a, b}));
    acedSSFree(pickfirst->resval.rlname);
    acedSSFree(grips->resval.rlname);
    acutRelRb(pickfirst);
    acutRelRb(grips);

    // Clearing it: "_I" then finds nothing.
    EXPECT_EQ(acedSSSetFirst(nullptr, nullptr), RTNORM);
    ads_name none{};
    EXPECT_EQ(acedSSGet(L"_I", nullptr, nullptr, nullptr, none), RTERROR);
    EXPECT_EQ(cadhost::liveSelectionSets(), 0);
    // One notification came from setting the set and one from clearing it; the reads in between
    // caused none.
    EXPECT_EQ(hostJournal({"pickfirstModified"}).entries().size(), 2u);
}

TEST_F(SelectionSets, SetsRefuseBadNamesAndIndexes) {
    const AcDbObjectId a = line(0, 0, 1, 1);
    // The forged name was not handed out by the host, so it stands for a stale or corrupted name
    // in a caller's hands.
    ads_name set{}, entity{}, forged{12345, 0x5353};
    ASSERT_EQ(acdbGetAdsName(entity, a), Acad::eOk);
    // An entity with a null set creates a new set that holds just that entity.
    ASSERT_EQ(acedSSAdd(entity, nullptr, set), RTNORM);
    int32_t length = -1;
    EXPECT_EQ(acedSSLength(set, &length), RTNORM);
    EXPECT_EQ(length, 1);
    ads_name out{};
    // Indexes start at 0, so with one member 1 is already past the end.
    EXPECT_EQ(acedSSName(set, 1, out), RTERROR);
    EXPECT_EQ(acedSSName(set, -1, out), RTERROR);
    EXPECT_EQ(acedSSLength(forged, &length), RTERROR);
    EXPECT_EQ(acedSSFree(forged), RTERROR);
    EXPECT_EQ(acedSSDel(entity, set), RTNORM);
    // Removing an entity that is not a member is an error, unlike adding one that already is.
    EXPECT_EQ(acedSSDel(entity, set), RTERROR);
    EXPECT_EQ(acedSSFree(set), RTNORM);
    EXPECT_EQ(acedSSFree(set), RTERROR); // freed already
    EXPECT_EQ(acedSSGet(L"_Q", nullptr, nullptr, nullptr, out), RTERROR);
    // The fault's name includes the mode, and the injected code reaches the caller unchanged.
    cadhost::injectFault("acedSSGet:_X", RTCAN);
    EXPECT_EQ(acedSSGet(L"_X", nullptr, nullptr, nullptr, out), RTCAN);
}

TEST_F(SelectionSets, ThePersonSelectsWithPointsWindowsHandlesAndOptions) {
    const AcDbObjectId a = line(1, 1, 4, 4);
    const AcDbObjectId b = line(3, 3, 20, 3);
    const AcDbObjectId c = line(30, 30, 40, 40);
    struct Row {
        const char* what;
        std::wstring answers;
        std::vector<AcDbObjectId> expected;
    };
    // The first two points decide the kind of window: left to right takes what lies inside, right
    // to left also what is touched. An empty answer ends a selection, hence the double line break
    // at the end of each row. After R, picks take entities out, so ALL minus b leaves a and c. In
    // the handles row c is given twice but kept once, and the result follows the order of picking,
    // c before a.
    const Row rows[] = {
        {"a window dragged to the right", L"0,0\n10,10\n\n", {a}},
        {"a crossing window dragged to the left", L"10,10\n0,0\n\n", {a, b}},
        {"a point on an entity", L"2.5,2.5\n\n", {a}},
        {"the Window option", L"W\n0,0\n10,10\n\n", {a}},
        {"everything, then one removed", L"ALL\nR\n" + handleOf(b) + L"\n\n", {a, c}},
        {"handles", handleOf(c) + L"\n" + handleOf(a) + L"\n" + handleOf(c) + L"\n\n", {c, a}},
        {"the last entity", L"L\n\n", {c}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cadhost::type(row.answers);
        ads_name set{};
        // A null mode with no points makes the host ask, and the prompts read the answers queued
        // above.
        ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, set), RTNORM);
        EXPECT_EQ(membersOf(set), row.expected);
        acedSSFree(set);
    }
    // The last selection is the previous one; ":S" ends with its first selection.
    EXPECT_EQ(selected(L"_P"), std::vector<AcDbObjectId>{c});
    // No empty answer is needed here: the first handle already ends the selection, so the second
    // does not join it.
    cadhost::type(handleOf(b) + L"\n" + handleOf(c) + L"\n");
    EXPECT_EQ(selected(L":S"), std::vector<AcDbObjectId>{b});
    EXPECT_EQ(cadhost::errorCount(), 0);
}

TEST_F(SelectionSets, AnswersThatSelectNothingKnownAreRefusedAndAskedAgain) {
    const AcDbObjectId a = line(1, 1, 4, 4);
    // A word that is no option and a handle that no entity has count as one error each, which
    // gives the 2 below. The prompt then comes back and the valid handle is still taken.
    cadhost::type(L"nonsense\nFFFF\n" + handleOf(a) + L"\n\n");
    ads_name set{};
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, set), RTNORM);
    EXPECT_EQ(membersOf(set), std::vector<AcDbObjectId>{a});
    acedSSFree(set);
    EXPECT_EQ(cadhost::errorCount(), 2);
    EXPECT_TRUE(transcriptHas(L"*Invalid selection*"));
    // ESC cancels the selection.
    cadhost::type(L"\x03");
    // A cancel has its own code, so a caller can tell it from a selection that found nothing,
    // which gives RTERROR.
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, set), RTCAN);
}

TEST_F(SelectionSets, TheConsoleSelectsByAWindowInAScript) {
    const AcDbObjectId a = line(1, 1, 4, 4);
    // This line lies outside the window. Without it, a SELECT that took the whole drawing would
    // pass as well.
    line(30, 30, 40, 40);
    EXPECT_TRUE(run("SELECT\nW\n0,0\n10,10\n\n"));
    EXPECT_TRUE(transcriptHas(L"Command: SELECT\nSelect objects: W\nSpecify first corner: 0,0\n"
                              L"Specify opposite corner: 10,10\n1 found\nSelect objects: \n"));
    // The command leaves its result as the previous set, where a later call can pick it up.
    EXPECT_EQ(selected(L"_P"), std::vector<AcDbObjectId>{a});
}

TEST(Wildcards, MatchAsTheHostsNamesDo) {
    // Case is ignored, a comma separates alternatives and a leading ~ negates. @ stands for a
    // letter, # for a digit and a dot for a character that is neither, so Layer.# takes the hyphen
    // and the 2 of Layer-2. The backquote makes the next character literal: in `** the first star
    // has to be in the text and the second matches the rest, so *Model_Space fits and Model does
    // not.
    const struct {
        const wchar_t* text;
        const wchar_t* pattern;
        bool matches;
    } rows[] = {
        {L"Walls", L"W*", true},
        {L"walls", L"W*", true},
        {L"Doors", L"W*,D*", true},
        {L"Doors", L"~D*", false},
        {L"A1", L"@#", true},
        {L"AB", L"@#", false},
        {L"Layer-2", L"Layer.#", true},
        {L"Слой", L"сл*", true},
        {L"X", L"[A-Z]", true},
        {L"x", L"[~A-W]", true},
        {L"*Model_Space", L"`**", true},
        {L"Model", L"`**", false},
        {L"", L"*", true},
        {L"abc", L"a?c", true},
        {L"abc", L"a?d", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " " << row.pattern);
        // The match is reported as RTNORM or RTERROR, not as true or false, so the result must not
        // be used as a condition.
        EXPECT_EQ(acutWcMatch(row.text, row.pattern), row.matches ? RTNORM : RTERROR);
    }
}

} // namespace
