// The command descriptor: names cut to 49 characters, execute with and without a callback, the
// class operators and copies.
#include "KRSTypes/krsCmd.h"

#include "krcore_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds descriptors directly and checks their fields, what execute answers and how the class
// allocates. recordCall is the callback that leaves a trace: it stores the context it was given
// and counts its calls in two globals. Those globals outlive a test, so the test that reads the
// count sets it back to 0 first.
void* gContextSeen = nullptr;
int gCalls = 0;
void recordCall(void* context) {
    gContextSeen = context;
    ++gCalls;
}

TEST(KrsCmd, ConstructionFillsTheDescriptor) {
    static const wchar_t kHelp[] = L"krs.chm::topic";
    // 0x2000004 joins 0x4, a bit inside kHostFlagsMask, with 0x2000000, a bit outside it; the
    // constructor keeps both.
    krsCmd cmd(recordCall, L"KRSLINE", kHelp, 0x2000004);
    EXPECT_STREQ(cmd.m_szGlobalName, L"KRSLINE");
    EXPECT_STREQ(cmd.m_szLocalName, L"KRSLINE");
    EXPECT_EQ(cmd.m_pszHelpReference, kHelp); // kept, not copied
    EXPECT_EQ(cmd.m_nFlags, 0x2000004u);
    EXPECT_EQ(cmd.m_nReserved1, -1);
    EXPECT_EQ(cmd.m_nReserved2, -1);
    EXPECT_EQ(cmd.m_nReserved3, -1);
    EXPECT_STREQ(cmd.m_szReserved1, L"");
    EXPECT_STREQ(cmd.m_szReserved2, L"");
    EXPECT_STREQ(cmd.m_szDescription, L"");
    EXPECT_EQ(cmd.m_pfnCallback, &recordCall);
    EXPECT_FALSE(cmd.isReserved());
    EXPECT_TRUE(cmd.isAvailable());
}

TEST(KrsCmd, NamesAreCutTo49Characters) {
    const struct {
        size_t length;
        // 49 is the last length kept whole; 50 is the first that loses a character.
        size_t kept;
    } rows[] = {{0, 0}, {48, 48}, {49, 49}, {50, 49}, {60, 49}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        std::wstring name;
        // The letters cycle from A to Z, so a name cut at the wrong place shows: at length 50 the
        // last letter kept is W (48 % 26 = 22) and the X after it is dropped.
        for (size_t i = 0; i < row.length; ++i)
            name += static_cast<wchar_t>(L'A' + i % 26);
        krsCmd cmd(nullptr, name.c_str());
        EXPECT_EQ(std::wstring(cmd.m_szGlobalName), name.substr(0, row.kept));
        EXPECT_EQ(std::wstring(cmd.m_szLocalName), name.substr(0, row.kept));
    }
}

TEST(KrsCmd, NullNameGivesEmptyNames) {
    krsCmd cmd(nullptr, nullptr);
    EXPECT_STREQ(cmd.m_szGlobalName, L"");
    EXPECT_STREQ(cmd.m_szLocalName, L"");
}

TEST(KrsCmd, ExecuteWithoutCallbackIsNotImplemented) {
    krsCmd cmd(nullptr, L"NOTHING");
    EXPECT_EQ(cmd.execute(nullptr), E_NOTIMPL);
}

TEST(KrsCmd, ExecuteCallsTheCallbackWithTheContextAndAnswersOk) {
    gCalls = 0;
    int context = 0;
    krsCmd cmd(recordCall, L"RUN");
    EXPECT_EQ(cmd.execute(&context), S_OK);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gContextSeen, &context);
}

TEST(KrsCmd, CopiesCarryEveryField) {
    krsCmd cmd(recordCall, L"ORIGINAL", L"", 4);
    cmd.m_szDescription[0] = L'D';
    // The target starts with another name and no callback, so the values checked below can come
    // only from the assignment.
    krsCmd copy(nullptr, L"OTHER");
    copy = cmd;
    EXPECT_STREQ(copy.m_szGlobalName, L"ORIGINAL");
    EXPECT_STREQ(copy.m_szDescription, L"D");
    EXPECT_EQ(copy.m_nFlags, 4u);
    EXPECT_EQ(copy.m_pfnCallback, &recordCall);
}

TEST(KrsCmd, HostFlagsAreTheBitsHandedToTheHost) {
    const struct {
        uint32_t bit;
        bool host;
    } rows[] = {{0x1, true},        {0x4, true},        {0x40, true},      {0x200000, true},
                {0x400000, true},   {0x100000, false},  {0x800000, false}, {0x1000000, false},
                {0x2000000, false}, {0x80000000, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bit);
        EXPECT_EQ((row.bit & krsCmd::kHostFlagsMask) != 0, row.host);
    }
}

TEST(KrsCmd, HeapDescriptorsUseTheClassOperators) {
    // Taken before the new, so the one live block is the descriptor. Its file and line show that
    // the class's own operator new made it, and the count of 0 after delete shows that it was
    // released.
    krcore_testing::MemoryCheckpoint checkpoint;
    krsCmd* cmd = new krsCmd(nullptr, L"HEAP");
    ASSERT_NE(cmd, nullptr);
    const auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].file, "KRSTypes");
    EXPECT_EQ(live[0].line, 1061);
    EXPECT_EQ(live[0].flag, 0);
    delete cmd;
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
