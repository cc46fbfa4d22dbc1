// Command stacks: groups, duplicates, case-insensitive lookup, removal.
#include "common/host_fixture.h"

namespace {

using krs::test::HostTest;

// These tests never run the two functions; they serve as addresses that show which registration a
// lookup returned.
void first() {}
void second() {}

using CommandStacks = HostTest;

TEST_F(CommandStacks, AddsAndFindsCommandsWhateverTheLetterCase) {
    AcEdCommand* command = nullptr;
    // The last argument receives the created command. The lookups below must return this same
    // pointer, not just a command with an equal name.
    ASSERT_EQ(
        acedRegCmds()->addCommand(L"Rotana", L"wstest", L"wstest", 4, first, nullptr, -1, nullptr, &command),
        Acad::eOk);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"WSTEST"), command);
    EXPECT_EQ(acedRegCmds()->lookupLocalCmd(L"WsTest"), command);
    EXPECT_STREQ(command->groupName(), L"Rotana");
    EXPECT_EQ(command->commandFlags(), 4);
    EXPECT_EQ(command->functionAddr(), &first);
    // Cyrillic and Latin-1 letters fold too.
    ASSERT_EQ(
        acedRegCmds()->addCommand(L"Rotana", L"\u0421\u0422\u0415\u041D\u0410", L"\u00C9TAGE", 0, second),
        Acad::eOk);
    // The command was registered in capitals and is looked up in small letters, so the lookup has
    // to fold letters outside ASCII too.
    EXPECT_NE(acedRegCmds()->lookupGlobalCmd(L"\u0441\u0442\u0435\u043D\u0430"), nullptr);
    EXPECT_NE(acedRegCmds()->lookupLocalCmd(L"\u00E9tage"), nullptr);
    // The journal keeps the names as they were passed, without folding, followed by the flags and
    // the status, where 0 is Acad::eOk.
    EXPECT_JOURNAL(hostJournal({"addCommand"}),
                   {"addCommand(Rotana, wstest, wstest, 4) = 0", "addCommand(Rotana, СТЕНА, ÉTAGE, 0) = 0"});
}

// Global and local names must each be unique within a group, whatever their case; another group
// may use them again. The rows run against one stack without a reset, so the order of the rows
// matters.
TEST_F(CommandStacks, RefusesDuplicatesAndBadArguments) {
    struct Row {
        const char* what;
        const wchar_t* group;
        const wchar_t* global;
        const wchar_t* local;
        AcRxFunctionPtr function;
        Acad::ErrorStatus expected;
    };
    // The registration that the duplicate rows collide with. It uses the first function and the
    // rows for the duplicates use the second, so a replaced entry would show.
    ASSERT_EQ(acedRegCmds()->addCommand(L"Rotana", L"TABLE", L"TABELLE", 0, first), Acad::eOk);
    const Row rows[] = {
        {"same global name, other case", L"rotana", L"table", L"other", second, Acad::eDuplicateKey},
        {"same local name", L"Rotana", L"OTHER", L"tabelle", second, Acad::eDuplicateKey},
        {"same name in another group", L"DUMB_COMMANDS", L"TABLE", L"TABLE", second, Acad::eOk},
        {"no group", nullptr, L"X", L"X", first, Acad::eInvalidInput},
        {"empty name", L"Rotana", L"", L"X", first, Acad::eInvalidInput},
        {"no function", L"Rotana", L"Y", L"Y", nullptr, Acad::eInvalidInput},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(acedRegCmds()->addCommand(row.group, row.global, row.local, 0, row.function), row.expected);
    }
    // The group added last is searched first; the first registration of a group stays.
    EXPECT_STREQ(acedRegCmds()->lookupGlobalCmd(L"TABLE")->groupName(), L"DUMB_COMMANDS");
    // The first entry still has its function and the count is 1, so the refused rows neither
    // changed the group nor left anything in it.
    EXPECT_EQ(acedRegCmds()->commandAt(L"Rotana", 0)->functionAddr(), &first);
    EXPECT_EQ(acedRegCmds()->commandCount(L"Rotana"), 1);
}

// Group and command names are matched without regard to case on removal as well. Removing
// something a second time answers eKeyNotFound, and a null group answers eInvalidInput.
TEST_F(CommandStacks, RemovesCommandsAndGroups) {
    acedRegCmds()->addCommand(L"Rotana", L"ONE", L"ONE", 0, first);
    acedRegCmds()->addCommand(L"Rotana", L"TWO", L"TWO", 0, second);
    acedRegCmds()->addCommand(L"DUMB_COMMANDS", L"TABLE", L"TABLE", 0, first);
    EXPECT_EQ(acedRegCmds()->removeCmd(L"ROTANA", L"one"), Acad::eOk);
    EXPECT_EQ(acedRegCmds()->removeCmd(L"Rotana", L"ONE"), Acad::eKeyNotFound);
    EXPECT_EQ(acedRegCmds()->lookupCmd(L"ONE"), nullptr);
    EXPECT_NE(acedRegCmds()->lookupCmd(L"TWO"), nullptr);
    EXPECT_EQ(acedRegCmds()->removeGroup(L"rotana"), Acad::eOk);
    EXPECT_EQ(acedRegCmds()->removeGroup(L"Rotana"), Acad::eKeyNotFound);
    // Removing the group takes the commands still in it along, while the other group's TABLE
    // stays.
    EXPECT_EQ(acedRegCmds()->lookupCmd(L"TWO"), nullptr);
    EXPECT_NE(acedRegCmds()->lookupCmd(L"TABLE"), nullptr);
    EXPECT_EQ(acedRegCmds()->removeGroup(nullptr), Acad::eInvalidInput);
}

// Lookups have to give the right answer after each addition and removal, so an index kept for
// speed must be updated with both. The names overlap on purpose: PLAN is a local name in OLD and a
// global name in NEW, and VIEW is in both groups.
TEST_F(CommandStacks, LookUpsFollowTheSearchOrderAfterEachChange) {
    AcEdCommand *section = nullptr, *plan = nullptr, *newView = nullptr, *oldView = nullptr;
    AcEdCommandStack* stack = acedRegCmds();
    ASSERT_EQ(stack->addCommand(L"OLD", L"SECTION", L"PLAN", 0, first, nullptr, -1, nullptr, &section),
              Acad::eOk);
    ASSERT_EQ(stack->addCommand(L"NEW", L"PLAN", L"GRUNDRISS", 0, second, nullptr, -1, nullptr, &plan),
              Acad::eOk);
    ASSERT_EQ(stack->addCommand(L"NEW", L"VIEW", L"VIEW", 0, second, nullptr, -1, nullptr, &newView),
              Acad::eOk);
    // Registered after the newer group's command of that name: the newer group still comes first.
    ASSERT_EQ(stack->addCommand(L"OLD", L"VIEW", L"VIEW", 0, first, nullptr, -1, nullptr, &oldView),
              Acad::eOk);
    // Holds the result of a lookup, not the name to look up: the lookups run while the list for a
    // check is built, so each check sees the stack as it is at that point.
    struct Row {
        const char* what;
        AcEdCommand* found;
        AcEdCommand* expected;
    };
    const auto check = [](std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            EXPECT_EQ(row.found, row.expected);
        }
    };
    // "plan" finds OLD's SECTION by its local name, although NEW is the newer group and has PLAN
    // as a global name: local names are searched through the groups before global ones.
    check({{"local names before global names", stack->lookupCmd(L"plan"), section},
           {"the global name", stack->lookupGlobalCmd(L"Plan"), plan},
           {"a local name only", stack->lookupLocalCmd(L"grundriss"), plan},
           {"the newer group first", stack->lookupGlobalCmd(L"VIEW"), newView}});
    // From here on plan and newView are not used again, because their commands have gone with the
    // group. OLD's VIEW, hidden until now, must come into view.
    ASSERT_EQ(stack->removeGroup(L"NEW"), Acad::eOk);
    check(
        {{"the older group's command once the newer group is gone", stack->lookupGlobalCmd(L"view"), oldView},
         {"a removed global name", stack->lookupGlobalCmd(L"PLAN"), nullptr},
         {"a removed local name", stack->lookupCmd(L"GRUNDRISS"), nullptr},
         {"a local name still there", stack->lookupCmd(L"PLAN"), section}});
    // The command is removed by its global name, and its local name PLAN must stop being found
    // with it.
    ASSERT_EQ(stack->removeCmd(L"OLD", L"SECTION"), Acad::eOk);
    check({{"a removed command", stack->lookupCmd(L"PLAN"), nullptr}});
    // The same names are free again after the removal. section now receives the new command, which
    // the last check compares with.
    ASSERT_EQ(stack->addCommand(L"OLD", L"SECTION", L"PLAN", 0, second, nullptr, -1, nullptr, &section),
              Acad::eOk);
    check({{"a command registered again", stack->lookupCmd(L"plan"), section}});
}

// The fault is tied to the command name and used up by one call: OTHER passes, the first WSTEST is
// refused, the second succeeds. That success also shows that the refused call registered nothing,
// since a leftover would be a real duplicate.
TEST_F(CommandStacks, InjectedFaultsAnswerTheirStatus) {
    cadhost::injectFault("addCommand:WSTEST", Acad::eDuplicateKey);
    EXPECT_EQ(acedRegCmds()->addCommand(L"Rotana", L"OTHER", L"OTHER", 0, first), Acad::eOk);
    EXPECT_EQ(acedRegCmds()->addCommand(L"Rotana", L"WSTEST", L"WSTEST", 0, first), Acad::eDuplicateKey);
    EXPECT_EQ(acedRegCmds()->addCommand(L"Rotana", L"WSTEST", L"WSTEST", 0, first), Acad::eOk);
}

TEST_F(CommandStacks, HelpIsRecorded) {
    // The command KRWALL is not registered in this test, and the call still answers RTNORM and is
    // recorded.
    EXPECT_EQ(acedSetFunHelp(L"KRWALL", L"rotana.chm", L"wall", 0), RTNORM);
    EXPECT_JOURNAL(hostJournal({"acedSetFunHelp"}), {"acedSetFunHelp(KRWALL, rotana.chm, wall, 0)"});
}

} // namespace
