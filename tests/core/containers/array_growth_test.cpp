// Growth of the array: the automatic step and its ceiling, the first block, what keeps and what
// gives back the block, copies, and running out of storage.
#include "container_fixture.h"
#include "krstempl/KrsArray.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using krs::test::BlocksTagged;
using krs::test::ContainerTest;
namespace trace = krs::test::trace;

// Drives a KrsArray through calls that grow, shrink, copy or empty it, and compares size, capacity
// and block address with the expected numbers. Tests about storage take a memory mark before the
// array allocates and later list the live blocks that carry the array's tag. Tests about failure
// arm the allocator just before the call that has to allocate. The fixture clears allocation
// failures and recorded traces before a test and looks for leaks after it, so elements that were
// cut off or overwritten must have been destroyed too.
class ArrayGrowth : public ContainerTest {};

template <size_t N> struct Bytes { unsigned char b[N]; };

// The step is max(size / 2, 10) in whole numbers: 1 + 10 = 11, 21 + 10 = 31, 31 + 15 = 46, 69 + 34
// = 103. The first Add makes a block for exactly one element.
TEST_F(ArrayGrowth, AppendingOneByOneGrowsByHalfTheSizeAtLeastTen) {
    KrsArray<int, int> a;
    std::vector<int> capacities;
    for (int i = 0; i < 1000; ++i) {
        a.Add(i);
        // Records a capacity when it differs from the last one, so the list has one entry per
        // reallocation.
        if (capacities.empty() || capacities.back() != a.GetMaxSize())
            capacities.push_back(a.GetMaxSize());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 11, 21, 31, 46, 69, 103, 154, 231, 346, 519, 778, 1167}));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a[i], i);
    EXPECT_EQ(AllReports(), 0);
}

// The automatic step holds at most one mebibyte of elements, whatever the size.
template <size_t N> void ExpectStepCeiling(int ceiling) {
    SCOPED_TRACE(testing::Message() << "element size " << N);
    KrsArray<Bytes<N>> a;
    const int size = 2 * ceiling + 2; // half the size is above the ceiling
    a.SetSize(size, -1);
    // Spare room would let the Add below succeed without growing, so capacity has to equal size
    // first.
    a.FreeExtra();
    ASSERT_EQ(a.GetMaxSize(), size);
    a.Add(Bytes<N>{});
    // For N = 12 the size is 174764 and half of it 87382; the step stops at 87381, which gives a
    // capacity of 262145.
    EXPECT_EQ(a.GetMaxSize(), size + ceiling);
    EXPECT_EQ(a.GetSize(), size + 1);
}

// Each ceiling is 1048576 / N rounded down. Sizes that do not divide a mebibyte show the rounding:
// 1048576 / 200 is 5242.88, so the step is 5242.
TEST_F(ArrayGrowth, AutomaticStepIsCappedAtOneMebibyteOfElements) {
    ExpectStepCeiling<1>(1048576);
    ExpectStepCeiling<4>(262144);
    ExpectStepCeiling<8>(131072);
    ExpectStepCeiling<12>(87381);
    ExpectStepCeiling<16>(65536);
    ExpectStepCeiling<20>(52428);
    ExpectStepCeiling<24>(43690);
    ExpectStepCeiling<40>(26214);
    ExpectStepCeiling<56>(18724);
    ExpectStepCeiling<160>(6553);
    ExpectStepCeiling<200>(5242);
}

// Half the size would be 150000, above the 131072 elements of eight bytes that fill a mebibyte.
TEST_F(ArrayGrowth, FullArrayOfEightByteElementsGrowsByTheCeilingNotHalf) {
    KrsArray<int64_t, int64_t> a;
    a.SetSize(300000, -1);
    ASSERT_EQ(a.GetMaxSize(), 300000);
    a.Add(7);
    EXPECT_EQ(a.GetMaxSize(), 300000 + 131072);
}

// An element whose constructor sets one member, whose assignment copies another and which leaves
// the third to the zero fill of construction.
struct PartlyAssigned {
    int fromConstructor;
    int fromFill;
    int assigned;
    // Leaves fromFill and assigned untouched, so the bytes that were in the slot before
    // construction stay visible.
    PartlyAssigned() : fromConstructor(7) {}
    // Copies all three members. An array that built its elements with this constructor would show
    // the source's 99 in the first two.
    PartlyAssigned(const PartlyAssigned&) = default;
    PartlyAssigned& operator=(const PartlyAssigned& other) {
        assigned = other.assigned;
        return *this;
    }
};

// Add within the capacity builds the element as the growing path does: constructed on zero bytes,
// then assigned; a plain value arrives whole. Neither path reports anything.
TEST_F(ArrayGrowth, AddWithinTheCapacityBuildsTheElementAsGrowthDoes) {
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "within the capacity" : "through growth");
        KrsArray<PartlyAssigned> records;
        KrsArray<Bytes<40>> values;
        if (reserved) {
            records.SetMaxSize(3);
            values.SetMaxSize(3);
        }
        PartlyAssigned source;
        // 99 is neither the constructor's 7 nor the fill's 0, so a member copied by mistake stands
        // out.
        source.fromConstructor = source.fromFill = 99;
        Bytes<40> value;
        for (int i = 0; i < 3; ++i) {
            source.assigned = i;
            ASSERT_EQ(records.Add(source), i);
            // Fills with i + 1 rather than i, so that even the first value differs from
            // zero-filled storage.
            std::fill(std::begin(value.b), std::end(value.b), static_cast<unsigned char>(i + 1));
            ASSERT_EQ(values.Add(value), i);
        }
        // Confirms which path ran: three reserved slots were enough, or the capacity went from 1
        // to 11.
        EXPECT_EQ(records.GetMaxSize(), reserved ? 3 : 11);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(records[i].fromConstructor, 7);
            EXPECT_EQ(records[i].fromFill, 0);
            EXPECT_EQ(records[i].assigned, i);
            EXPECT_TRUE(std::all_of(std::begin(values[i].b), std::end(values[i].b),
                                    [i](unsigned char b) { return b == i + 1; }));
        }
        EXPECT_EQ(AllReports(), 0);
    }
}

TEST_F(ArrayGrowth, FirstBlockHoldsTheSizeOrTheStep) {
    KrsArray<int, int> automatic;
    automatic.SetSize(5, -1);
    EXPECT_EQ(automatic.GetMaxSize(), 5);
    KrsArray<int, int> stepped;
    // Sets the step while the array is still empty. The next call needs 5 slots, and the first
    // block takes the larger of 5 and 16.
    stepped.SetSize(0, 16);
    stepped.SetSize(5, -1);
    EXPECT_EQ(stepped.GetMaxSize(), 16);
    EXPECT_EQ(stepped.GetGrowBy(), 16);
    // The -1 keeps the step of 16, so one element too many adds a whole step: 16 + 16 = 32.
    stepped.SetSize(17, -1);
    EXPECT_EQ(stepped.GetMaxSize(), 32);
    stepped.SetSize(17, 0); // back to the automatic step
    EXPECT_EQ(stepped.GetGrowBy(), 0);
    // The automatic step is taken from the old size, 17, and not from the capacity; half of 32
    // would have led to 48.
    stepped.SetSize(33, -1);
    EXPECT_EQ(stepped.GetMaxSize(), 42); // 32 + max(17 / 2, 10)
}

TEST_F(ArrayGrowth, EmptyingKeepsTheBlockRemoveAllGivesItBack) {
    const uint64_t mark = krcore_testing::MemoryMark();
    KrsArray<KrsStringW, const wchar_t*> a;
    a.Add(L"one");
    a.Add(L"two");
    const KrsStringW* block = a.GetData();
    a.SetSize(0, -1);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetMaxSize(), 11);
    EXPECT_EQ(a.GetData(), block);
    EXPECT_EQ(BlocksTagged(mark, "krstempl").size(), 1u);
    // Puts an element back into the kept block, so RemoveAll has both an element to destroy and a
    // block to release.
    a.Add(L"three");
    a.RemoveAll();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetMaxSize(), 0);
    EXPECT_TRUE(BlocksTagged(mark, "krstempl").empty());
}

TEST_F(ArrayGrowth, StorageComesFromTheMemoryObjectWithTheHeaderTagAndFlagZero) {
    const uint64_t mark = krcore_testing::MemoryMark();
    KrsArray<double, double> a;
    a.Add(1.5);
    const auto blocks = BlocksTagged(mark, "krstempl");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].flag, 0);
    // The first block has room for one element and its size is exactly that of the element, with
    // no header in front.
    EXPECT_EQ(blocks[0].size, sizeof(double));
}

TEST_F(ArrayGrowth, SetMaxSizeCutsElementsAndFreeExtraShrinksToTheSize) {
    KrsArray<KrsStringW, const wchar_t*> a;
    for (const wchar_t* t : {L"a", L"b", L"c", L"d"})
        a.Add(t);
    // Going below the current size of 4 drops the last two strings; the fixture's leak check
    // covers their text.
    a.SetMaxSize(2);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetMaxSize(), 2);
    EXPECT_EQ(a[1], L"b");
    a.SetMaxSize(8);
    EXPECT_EQ(a.GetMaxSize(), 8);
    a.FreeExtra();
    EXPECT_EQ(a.GetMaxSize(), 2);
    // A capacity of zero releases the block as well, so the data pointer becomes null.
    a.SetMaxSize(0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST_F(ArrayGrowth, AssignmentCopiesCapacitySizeStepAndElements) {
    KrsArray<KrsStringW, const wchar_t*> from;
    from.SetSize(0, 7);
    // Gives the source far more room than its three elements need, so a copy sized by the element
    // count would fail the check for 100.
    from.SetMaxSize(100);
    from.Add(L"x");
    from.Add(L"y");
    from.Add(L"z");
    KrsArray<KrsStringW, const wchar_t*> to;
    to.Add(L"old");
    to = from;
    EXPECT_EQ(to.GetMaxSize(), 100);
    EXPECT_EQ(to.GetSize(), 3);
    EXPECT_EQ(to.GetGrowBy(), 7);
    EXPECT_EQ(to[2], L"z");
    EXPECT_NE(to[0].m_pchData, from[0].m_pchData); // own copies
    // Self-assignment must not destroy the elements before reading them.
    to = to;
    EXPECT_EQ(to.GetSize(), 3);
    KrsArray<KrsStringW, const wchar_t*> copy(from);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy[1], L"y");
}

TEST_F(ArrayGrowth, SetAtGrowConstructsTheGapAndPutsTheElementLast) {
    KrsArray<KrsStringW, const wchar_t*> a;
    a.Add(L"0");
    a.Add(L"1");
    a.Add(L"2");
    // The size goes from 3 to 8 inside the capacity of 11 reached by the Adds, so indexes 3 to 6
    // must be constructed in storage the array already owns.
    a.SetAtGrow(7, L"seven");
    ASSERT_EQ(a.GetSize(), 8);
    for (int i = 3; i < 7; ++i)
        EXPECT_TRUE(a[i].IsEmpty());
    EXPECT_EQ(a[7], L"seven");
}

TEST_F(ArrayGrowth, OutOfMemoryKeepsTheOldBlockAndThrowsTheHresult) {
    KrsArray<int, int> a;
    // Size and capacity are both 10, which forces the Add below to allocate.
    a.SetSize(10, -1);
    for (int i = 0; i < 10; ++i)
        a[i] = i * 3;
    const int* block = a.GetData();
    // Armed after the setup, so that the failure hits the allocation made by Add.
    krcore_testing::FailNthAllocation(1);
    try {
        a.Add(99);
        FAIL() << "no exception";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_OUTOFMEMORY);
    }
    // The new block has to be obtained before the old one is touched; address, size, capacity and
    // contents are therefore all unchanged.
    EXPECT_EQ(a.GetData(), block);
    EXPECT_EQ(a.GetSize(), 10);
    EXPECT_EQ(a.GetMaxSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a[i], i * 3);
    // Read before the second failure below, which would add to the records.
    const auto traces = Traces("E_CHECK_OUT_OF_MEMORY");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].colour, trace::kErrorColour);
    EXPECT_EQ(traces[0].flags, trace::kPlainFlagsSent);
    EXPECT_EQ(traces[0].file, "krstempl");

    // The first block as well; the array stays without one.
    KrsArray<int, int> empty;
    krcore_testing::FailNthAllocation(1);
    EXPECT_THROW(empty.Add(1), HRESULT);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST_F(ArrayGrowth, ByteCountsThatDoNotFitAreOutOfMemory) {
    KrsArray<Bytes<200>> a;
    // 2^31 - 1 elements of 200 bytes are more than a 32-bit address space holds; on 64-bit the
    // memory object has no such block either. Either way: refused as out of memory, nothing kept.
    krcore_testing::FailAllAllocations(true);
    // The request is 2147483647 * 200 = 429496729400 bytes. Cut to 32 bits it would be 4294967096,
    // so the product has to be checked before it is used as a size.
    EXPECT_THROW(a.SetSize(INT32_MAX, -1), HRESULT);
    krcore_testing::FailAllAllocations(false);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
}

} // namespace
