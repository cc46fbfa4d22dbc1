// The memory object records live blocks and catches bad releases without crashing.
#include "krcore_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using krcore_testing::FindingKind;
using krcore_testing::MemoryCheckpoint;

// Reads the exported pointer at each call, so the tests go through the same object that modules
// use.
krcore_abi::IKrsMem* mem() {
    return gpKrsMem;
}

// The record of findings, the injected failures and light mode belong to the process, so each test
// starts with no findings and leaves all three as the next test expects them. The tests release
// their own blocks; TearDown reports those they forgot.
class TrackingMemory : public ::testing::Test {
protected:
    void SetUp() override { krcore_testing::ClearMemoryFindings(); }
    void TearDown() override {
        krcore_testing::ClearAllocationFailures();
        krcore_testing::SetLightMode(false);
        EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(mark);
        krcore_testing::ClearMemoryFindings();
    }
    // The mark is needed for the text of the leak report, the checkpoint for counts and new
    // findings. Both are taken before the test body runs.
    uint64_t mark = krcore_testing::MemoryMark();
    MemoryCheckpoint checkpoint;
};

TEST_F(TrackingMemory, LiveBlocksCarryTheirPositionAndFlag) {
    void* a = mem()->Alloc(10, "leaky.cpp", 10, 0);
    void* b = mem()->Alloc(20, "other.h", 20, 1);
    // Blocks are listed in the order they were allocated, which the indexes below depend on.
    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].address, a);
    EXPECT_EQ(live[0].size, 10u);
    EXPECT_EQ(live[0].file, "leaky.cpp");
    EXPECT_EQ(live[0].line, 10);
    EXPECT_EQ(live[0].flag, 0);
    EXPECT_EQ(live[1].address, b);
    EXPECT_EQ(live[1].flag, 1);
    std::string report = krcore_testing::LeakReport(mark);
    EXPECT_NE(report.find("10 bytes flag 0 at leaky.cpp(10)"), std::string::npos) << report;
    EXPECT_NE(report.find("20 bytes flag 1 at other.h(20)"), std::string::npos) << report;

    // A later mark leaves out a and b, although both are still live, so only c is counted.
    uint64_t later = krcore_testing::MemoryMark();
    void* c = mem()->Alloc(1, "later.cpp", 1, 0);
    EXPECT_EQ(krcore_testing::LiveBlockCount(later), 1u);

    // Each release repeats the flag of its allocation, because another flag would add a finding.
    // File and line may differ.
    mem()->Free(a, "leaky.cpp", 11, 0);
    mem()->Free(b, "other.h", 21, 1);
    mem()->Free(c, "later.cpp", 2, 0);
    EXPECT_TRUE(krcore_testing::LeakReport(mark).empty());
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST_F(TrackingMemory, ReleaseWithAnotherFlagIsReportedAndReleases) {
    void* block = mem()->Alloc(8, "new.cpp", 5, 1);
    // Allocated with flag 1, released with flag 0. The finding carries both positions, that of the
    // release and that of the allocation, and the block is released all the same.
    mem()->Free(block, "delete.cpp", 9, 0);
    auto findings = krcore_testing::MemoryFindings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, FindingKind::FlagMismatch);
    EXPECT_EQ(findings[0].address, block);
    EXPECT_EQ(findings[0].file, "delete.cpp");
    EXPECT_EQ(findings[0].line, 9);
    EXPECT_EQ(findings[0].flag, 0);
    EXPECT_EQ(findings[0].allocFile, "new.cpp");
    EXPECT_EQ(findings[0].allocLine, 5);
    EXPECT_EQ(findings[0].allocFlag, 1);
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
}

TEST_F(TrackingMemory, SecondReleaseAndForeignBlocksAreReportedNotReleased) {
    void* block = mem()->Alloc(8, "a.cpp", 1, 0);
    mem()->Free(block, "a.cpp", 2, 0);
    // Nothing is allocated between the two releases, so the address cannot have been given out
    // again. The record still knows it as a released block, hence DoubleFree and not UnknownBlock.
    mem()->Free(block, "a.cpp", 3, 0);
    int onStack = 0;
    mem()->Free(&onStack, "b.cpp", 4, 0);
    // Resizing a block that is not known answers null and adds a finding, just as releasing it
    // does.
    EXPECT_EQ(mem()->Realloc(&onStack, 16, "b.cpp", 5), nullptr);
    mem()->Free(nullptr, "c.cpp", 6, 0); // nothing to release, nothing to report

    auto findings = krcore_testing::MemoryFindings();
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].kind, FindingKind::DoubleFree);
    EXPECT_EQ(findings[0].line, 3);
    EXPECT_EQ(findings[1].kind, FindingKind::UnknownBlock);
    EXPECT_EQ(findings[1].address, &onStack);
    EXPECT_EQ(findings[2].kind, FindingKind::UnknownBlock);
    EXPECT_EQ(findings[2].line, 5);

    // A checkpoint sees only what comes after it, whether or not the record was cleared since.
    MemoryCheckpoint later;
    krcore_testing::ClearMemoryFindings();
    EXPECT_TRUE(later.NewFindings().empty());
    mem()->Free(&onStack, "b.cpp", 7, 0);
    auto fresh = later.NewFindings();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].line, 7);
    // Four findings arose since the fixture's checkpoint, but three were cleared from the record,
    // so one is left to see.
    EXPECT_EQ(checkpoint.NewFindings().size(), 1u);
}

TEST_F(TrackingMemory, InjectedFailuresAnswerNull) {
    // The count starts here: the first request succeeds, the second fails, and the third succeeds
    // again because the failure happens once.
    krcore_testing::FailNthAllocation(2);
    void* first = mem()->Alloc(4, "f.cpp", 1, 0);
    void* second = mem()->Alloc(4, "f.cpp", 2, 0);
    void* third = mem()->Alloc(4, "f.cpp", 3, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);

    // Three letters and the terminator fill the 4 bytes exactly.
    std::memcpy(first, "abc", 4);
    krcore_testing::FailAllAllocations(true);
    EXPECT_EQ(mem()->Alloc(4, "f.cpp", 4, 0), nullptr);
    EXPECT_EQ(mem()->Alloc(4, "f.cpp", 5, 0), nullptr);
    // A failed resize answers null and leaves the old block valid and still owned by the caller,
    // who has to release it.
    EXPECT_EQ(mem()->Realloc(first, 1000, "f.cpp", 6), nullptr);
    EXPECT_STREQ(static_cast<char*>(first), "abc"); // the block stays as it was
    mem()->Free(third, "f.cpp", 7, 0);              // releases always work
    krcore_testing::ClearAllocationFailures();
    void* again = mem()->Alloc(4, "f.cpp", 8, 0);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(krcore_testing::Statistics().failures >= 3u, true);
    mem()->Free(first, "f.cpp", 9, 0);
    mem()->Free(again, "f.cpp", 10, 0);
    // The largest size there is: adding even one byte to it for bookkeeping would wrap round to a
    // tiny block. It must be answered with null.
    EXPECT_EQ(mem()->Alloc(static_cast<size_t>(-1), "f.cpp", 11, 0), nullptr);
    // Requests that failed are counted in the statistics but are not findings.
    EXPECT_TRUE(krcore_testing::MemoryFindings().empty());
}

TEST_F(TrackingMemory, ReallocKeepsContentAndRecord) {
    auto* block = static_cast<unsigned char*>(mem()->Alloc(16, "r.cpp", 1, 0));
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<unsigned char>(i + 1);
    // Growing from 16 bytes to 1 MiB may move the block, so only the returned pointer is used from
    // here on.
    auto* grown = static_cast<unsigned char*>(mem()->Realloc(block, 1 << 20, "r.cpp", 2));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grown[i], i + 1);
    // The resized block has one entry, not two, and it shows the new address, the new size and the
    // line of the resize.
    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].address, grown);
    EXPECT_EQ(live[0].size, 1u << 20);
    EXPECT_EQ(live[0].line, 2);

    auto* shrunk = static_cast<unsigned char*>(mem()->Realloc(grown, 4, "r.cpp", 3));
    ASSERT_NE(shrunk, nullptr);
    // Byte i was filled with i + 1, so the last of the 4 bytes kept is 4.
    EXPECT_EQ(shrunk[3], 4);
    // Null is the proper answer here and no failure; the block is gone and must not be released
    // again.
    EXPECT_EQ(mem()->Realloc(shrunk, 0, "r.cpp", 4), nullptr); // size 0 releases
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);

    void* fresh = mem()->Realloc(nullptr, 8, "r.cpp", 5); // null block: an allocation with flag 0
    ASSERT_NE(fresh, nullptr);
    // at(0) throws if the list is empty, where an index would read outside it.
    EXPECT_EQ(checkpoint.LeaksSinceMark().at(0).flag, 0);
    mem()->Free(fresh, "r.cpp", 6, 0);
    EXPECT_TRUE(krcore_testing::MemoryFindings().empty());
}

TEST_F(TrackingMemory, LightModeKeepsNoRecord) {
    krcore_testing::SetLightMode(true);
    void* block = mem()->Alloc(32, "bench.cpp", 1, 0);
    // The block exists but is not counted, since light mode keeps no entry for it.
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    block = mem()->Realloc(block, 64, "bench.cpp", 2);
    // Allocated with flag 0 and released with 1. With the record on, this would be a FlagMismatch.
    mem()->Free(block, "bench.cpp", 3, 1); // no flag check
    krcore_testing::SetLightMode(false);
    EXPECT_TRUE(krcore_testing::MemoryFindings().empty());
}

// Four threads allocate 200 blocks each, of 1 to 200 bytes, and release them while the others are
// still at work. Entries lost or damaged by overlapping calls would appear as live blocks or as
// findings.
TEST_F(TrackingMemory, ThreadsShareTheRecord) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            std::vector<void*> blocks;
            for (int i = 0; i < 200; ++i)
                blocks.push_back(mem()->Alloc(static_cast<size_t>(i + 1), "t.cpp", i, 0));
            for (void* b : blocks)
                mem()->Free(b, "t.cpp", 0, 0);
        });
    // The counts below are meaningful only once every thread has ended, and destroying a thread
    // that was not joined ends the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(krcore_testing::MemoryFindings().empty());
}

} // namespace
