// Allocation forms and their releases pair up in krcore's tracking memory object: the same
// source position and kind flag, nothing left behind.
#include "KRSTypes/KrsMem.h"
#include "krcore_testing.h"
#include "krstempl/KrsString.h"

#include <gtest/gtest.h>

namespace {

// Allocates through the tracking memory object's different forms and checks what the tracker
// recorded: file, line, kind flag and the number of live blocks. A checkpoint opened before an
// allocation limits these counts to what the test itself does. PlatformRecord takes its class
// operators from the macro, and its virtual destructor counts its runs in a static shared by the
// tests, so a test that reads the count resets it first.
struct PlatformRecord {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::IKrObject)
    virtual ~PlatformRecord() { ++destroyed; }
    static inline int destroyed = 0;
    int payload[4] = {};
};

TEST(Allocator, IsKrcoresMemoryObject) {
    EXPECT_EQ(KrsMem(), krcore_testing::MemoryObject());
}

TEST(Allocator, FileAndLineFormPairsWithDeleteDbg) {
    krcore_testing::MemoryCheckpoint checkpoint;
    int* block = new ("bucket.cpp", 64) int[8];
    ASSERT_NE(block, nullptr);
    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].file, "bucket.cpp");
    EXPECT_EQ(live[0].line, 64);
    EXPECT_EQ(live[0].flag, 1);
    krsDeleteDbg(block, "bucket.cpp", 70);
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(Allocator, DeleteDbgOfNullCallsNothing) {
    // The counters are compared with a snapshot because earlier tests in the process may already
    // have freed blocks.
    const auto before = krcore_testing::Statistics();
    krsDeleteDbg(static_cast<int*>(nullptr), "x.cpp", 1);
    EXPECT_EQ(krcore_testing::Statistics().frees, before.frees);
    EXPECT_TRUE(krcore_testing::MemoryFindings().empty());
}

TEST(Allocator, ClassOperatorsUseTheClassPositionAndKindZero) {
    krcore_testing::MemoryCheckpoint checkpoint;
    auto* record = new PlatformRecord;
    ASSERT_NE(record, nullptr);
    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].file, "KRSTypes");
    EXPECT_EQ(live[0].line, 1718);
    EXPECT_EQ(live[0].flag, 0);
    delete record;
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(Allocator, DeletingDestructorReleasesOnlyWithBitZero) {
    krcore_testing::MemoryCheckpoint checkpoint;
    PlatformRecord::destroyed = 0;
    auto* kept = new PlatformRecord;
    EXPECT_EQ(krsDeletingDestructor(kept, 0), static_cast<void*>(kept));
    EXPECT_EQ(PlatformRecord::destroyed, 1);
    EXPECT_EQ(checkpoint.LiveSinceMark(), 1u); // destroyed, memory still held
    // The destructor has already run with bit zero clear, so only the memory is returned here. A
    // plain delete would destroy the object a second time and raise the count to 2 too early.
    PlatformRecord::operator delete(kept);

    auto* released = new PlatformRecord;
    krsDeletingDestructor(released, 1);
    EXPECT_EQ(PlatformRecord::destroyed, 2);
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(Allocator, ClassNewAnswersNullWhenTheAllocatorHasNoMemory) {
    PlatformRecord::destroyed = 0;
    krcore_testing::FailNthAllocation(1);
    // Construction is skipped for a null result only when operator new is declared non-throwing;
    // otherwise the payload would be initialised through a null pointer.
    auto* record = new PlatformRecord;
    krcore_testing::ClearAllocationFailures();
    EXPECT_EQ(record, nullptr);
    char* later = new ("x.cpp", 1) char[4]; // the injected failure is used up
    EXPECT_NE(later, nullptr);
    krsDeleteDbg(later, "x.cpp", 2);
}

TEST(Allocator, HeapStringUsesTheStringPosition) {
    krcore_testing::MemoryCheckpoint checkpoint;
    auto* text = new KrsStringW(L"heap");
    bool found = false;
    // Searching by address singles out the string object itself, whatever other blocks were
    // allocated since the mark.
    for (const auto& block : checkpoint.LeaksSinceMark())
        if (block.address == text) {
            found = true;
            EXPECT_EQ(block.file, "krstempl");
            EXPECT_EQ(block.line, 4510);
            EXPECT_EQ(block.flag, 0);
        }
    EXPECT_TRUE(found);
    delete text;
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
