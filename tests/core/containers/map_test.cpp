// The hash map: bucket counts, tenfold growth of colliding keys, node blocks and the free list,
// emptying, the bucket-order walk, copies, keys-only sets and the failure paths.
#include "container_fixture.h"
#include "krstempl/KrsHashset.h"
#include "krstempl/KrsMap.h"
#include "krstempl/KrsWorkIdElements.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

using krs::test::BlocksTagged;
using krs::test::ContainerTest;
namespace trace = krs::test::trace;

using Int64Map = KrsMap<int64_t, int64_t, int, int>;
using TextMap = KrsMap<KrsStringW, const wchar_t*, int, int>;

// Keys that the 8-byte hash sends to one bucket whatever the bucket count.
constexpr int64_t kModulus = 714025;

class Maps : public ContainerTest {};

// Exposes the fields the map keeps.
struct Int64MapView : Int64Map {
    using Int64Map::Int64Map;
    int blockSize() const { return m_nBlockSize; }
    int holes() const { return m_nHoles; }
    int rawSlots() const { return m_KP.GetSize(); }
    int valueSlots() const { return m_VP.GetSize(); }
    // Once true, later long chains no longer trace the warning.
    bool warned() const { return m_fChainWarned; }
    bool hasBlocks() const { return m_pBlocks != nullptr; }
};

TEST_F(Maps, BucketCountsAreFittedToTheTablesOfPrimes) {
    struct Row {
        uintptr_t wanted;
        uint32_t fitted;
        bool topTrace;
    };
    // The result can lie below the request: 999 gives 997, while 1000 goes up to 1999. Sizes stop
    // at 1000003, but the trace starts only past five times that, so 5000015 is silent and 5000016
    // is not.
    const Row rows[] = {{0, 97, false},
                        {1, 97, false},
                        {150, 199, false},
                        {999, 997, false},
                        {1000, 1999, false},
                        {10909, 19997, false},
                        {99999, 99991, false},
                        {100000, 199999, false},
                        {999999, 999983, false},
                        {1000000, 1000003, false},
                        {5000015, 1000003, false},
                        {5000016, 1000003, true},
                        {6000000, 1000003, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wanted);
        ClearRecords();
        EXPECT_EQ(_fitHashTableSizeToSimpleNum(row.wanted), row.fitted);
        const auto traces =
            Traces("_fitHashTableSizeToSimpleNum - Reached top limit of hashtable, optimize yout program");
        EXPECT_EQ(traces.size(), row.topTrace ? 1u : 0u);
        // EXPECT_EQ lets the test go on after a failure, so the first trace is read only if there
        // is one.
        if (!traces.empty()) {
            EXPECT_EQ(traces[0].colour, trace::kWarningColour);
        }
        // A fitted value fits to itself.
        if (!row.topTrace) {
            EXPECT_EQ(_fitHashTableSizeToSimpleNum(row.fitted), row.fitted);
        }
    }
#if UINTPTR_MAX > 0xFFFFFFFFu
    ClearRecords();
    // Such a request exists only where uintptr_t is wider than 32 bits. It is reported and gets
    // the smallest size, 97, just as a request for 0 does.
    EXPECT_EQ(_fitHashTableSizeToSimpleNum(uintptr_t{1} << 32), 97u);
    EXPECT_EQ(Reports("(desiredHTSize)<0x100000000L"), 1);
#endif
}

TEST_F(Maps, NewMapIsEmptyWithoutStorage) {
    const uint64_t mark = krcore_testing::MemoryMark();
    Int64Map map;
    // A failed Lookup must leave the caller's variable alone, so it starts with a value that the
    // map could not have supplied.
    int value = 5;
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(map.RemoveKey(1));
    map.RemoveAll();
    EXPECT_FALSE(map.HasBucketArray());
    // The bucket count is settled before the array exists: 97 is the size the first insertion will
    // allocate.
    EXPECT_EQ(map.GetHashTableSize(), 97);
    EXPECT_EQ(krcore_testing::LiveBlockCount(mark), 0u);
}

TEST_F(Maps, FirstInsertionMakesTheBucketArrayAndABlockOfTen) {
    const uint64_t mark = krcore_testing::MemoryMark();
    Int64Map map;
    map[1] = 10;
    EXPECT_TRUE(map.HasBucketArray());
    const auto buckets = BlocksTagged(mark, "krstempl");
    // The bucket array (tagged, flag 1) and the raw key and value lists (flag 0).
    int bucketArrays = 0;
    for (const auto& b : buckets)
        if (b.flag == 1) {
            ++bucketArrays;
            EXPECT_EQ(b.size, 97 * sizeof(void*));
        }
    EXPECT_EQ(bucketArrays, 1);
    auto blocks = BlocksTagged(mark, "krcore/plex");
    ASSERT_EQ(blocks.size(), 1u);
    // The block is 8 bytes larger than its ten nodes.
    EXPECT_EQ(blocks[0].size, 8 + 10 * sizeof(Int64Map::CAssoc));
    // These nine keys use up the nodes left in the first block, so key 11 is the first to need a
    // second one.
    for (int i = 2; i <= 10; ++i)
        map[i] = i * 10;
    EXPECT_EQ(BlocksTagged(mark, "krcore/plex").size(), 1u);
    map[11] = 110;
    EXPECT_EQ(BlocksTagged(mark, "krcore/plex").size(), 2u);
    EXPECT_EQ(map.GetCount(), 11);
    int value = 0;
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, 70);
    EXPECT_EQ(*map.PLookup(11), 110);
    EXPECT_EQ(map.PLookup(12), nullptr);
}

TEST_F(Maps, NodesComeFromTheBlockInAddressOrder) {
    Int64Map map;
    map[1] = 1;
    map[2] = 2;
    map[3] = 3;
    // The raw walk gives keys in insertion order, so the two addresses read here belong to the
    // keys 1 and 2. Each lies at the same offset in its node, which makes their distance the node
    // size.
    KrsMapIndex idx = map.GetHeadIndex(false);
    const char* first = reinterpret_cast<const char*>(map.GetKeyAt(idx));
    ++idx;
    const char* second = reinterpret_cast<const char*>(map.GetKeyAt(idx));
    EXPECT_EQ(second - first, static_cast<ptrdiff_t>(sizeof(Int64Map::CAssoc)));
}

TEST_F(Maps, PresentKeysAreFoundNotCreated) {
    Int64Map map;
    map.SetAt(4, 40);
    // Refers to the value inside the node. SetAt on the same key must write to that node and not
    // replace it, or the reference would not show 41 below.
    int& stored = map[4];
    EXPECT_EQ(stored, 40);
    map.SetAt(4, 41);
    EXPECT_EQ(stored, 41);
    EXPECT_EQ(map.GetCount(), 1);
    map[5]; // created with a default value
    EXPECT_EQ(*map.PLookup(5), 0);
    EXPECT_EQ(map.GetCount(), 2);
}

TEST_F(Maps, CollidingKeysGrowTheTableTenfoldWithinOneInsertion) {
    const uint64_t mark = krcore_testing::MemoryMark();
    Int64MapView map;
    // The keys are multiples of kModulus, so all six share one bucket. The last of them walks five
    // nodes, which is still short enough to leave the table at 97.
    for (int i = 0; i < 6; ++i)
        map[i * kModulus] = i;
    EXPECT_EQ(map.GetHashTableSize(), 97);
    EXPECT_TRUE(Records().empty());
    const auto before = krcore_testing::Statistics();
    map[6 * kModulus] = 6; // its walk reaches the sixth node of the chain
    // Each step asks for ten times the current size and fits it: 970 gives 997, 9970 gives 9973,
    // 99730 gives 99991, 999910 gives 999983 and 9999830 gives 1000003. The next request gets
    // 1000003 again, so growth ends there.
    EXPECT_EQ(map.GetHashTableSize(), 1000003);
    // 997, 9973, 99991, 999983 and 1000003 buckets were allocated, the old arrays freed.
    EXPECT_GE(krcore_testing::Statistics().allocations - before.allocations, 5u);
    int bucketArrays = 0;
    for (const auto& b : BlocksTagged(mark, "krstempl"))
        if (b.flag == 1) {
            ++bucketArrays;
            EXPECT_EQ(b.size, 1000003 * sizeof(void*));
        }
    EXPECT_EQ(bucketArrays, 1);
    // Fitting past 999983 traces the top limit, once for the last growth and once for the attempt
    // that fails at 1000003.
    EXPECT_EQ(
        Traces("_fitHashTableSizeToSimpleNum - Reached top limit of hashtable, optimize yout program").size(),
        2u);
    const auto warning = Traces("Increase size of hash table or optimize KrsHashKey function");
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(warning.size(), 1u);
    EXPECT_EQ(warning[0].colour, trace::kErrorColour);
    EXPECT_TRUE(map.warned());
    // Five rehashes have moved the nodes between arrays; each key must still lead to its own
    // value.
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(*map.PLookup(i * kModulus), i);

    // Each further insertion tries (and fails) once per node walked past the fifth; the chain
    // warning stays once for the map's life.
    ClearRecords();
    // Seven nodes are in the chain by now, so the walk reaches the sixth and the seventh: two
    // attempts and two traces.
    map[7 * kModulus] = 7;
    EXPECT_EQ(
        Traces("_fitHashTableSizeToSimpleNum - Reached top limit of hashtable, optimize yout program").size(),
        2u);
    EXPECT_TRUE(Traces("Increase size of hash table or optimize KrsHashKey function").empty());
    // Lookups never grow or try to.
    ClearRecords();
    EXPECT_TRUE(map.HasKey(0));
    EXPECT_TRUE(Records().empty());
}

TEST_F(Maps, RemovingTheLastEntryFreesBucketsAndBlocksAndKeepsTheCount) {
    const uint64_t mark = krcore_testing::MemoryMark();
    Int64MapView map;
    // Seven colliding keys bring the table from 97 to 1000003 buckets, so that there is a grown
    // size to be kept after emptying.
    for (int i = 0; i < 7; ++i)
        map[i * kModulus] = i;
    for (int i = 0; i < 15; ++i)
        map[i + 1] = i;
    ASSERT_EQ(map.GetHashTableSize(), 1000003);
    EXPECT_FALSE(map.RemoveKey(123456));
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(map.RemoveKey(i + 1));
    // Stops before i = 0 to leave one entry. The storage must survive until that one is removed.
    for (int i = 6; i > 0; --i)
        EXPECT_TRUE(map.RemoveKey(i * kModulus));
    EXPECT_TRUE(map.HasBucketArray());
    // 15 and 6 removals. RemoveKey marks holes but does not compact, even with one live entry
    // among 22 slots.
    EXPECT_EQ(map.holes(), 21);
    EXPECT_TRUE(map.RemoveKey(0));
    EXPECT_FALSE(map.HasBucketArray());
    EXPECT_FALSE(map.hasBlocks());
    EXPECT_EQ(map.rawSlots(), 0);
    EXPECT_EQ(map.holes(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 1000003);
    // The map object is still alive here, so the storage was given back by the removal and not by
    // the destructor.
    EXPECT_EQ(krcore_testing::LiveBlockCount(mark), 0u) << krcore_testing::LeakReport(mark);
    // The array is allocated afresh at the size kept, so the table does not have to grow through
    // the smaller sizes again.
    map[3] = 3;
    EXPECT_EQ(map.GetHashTableSize(), 1000003);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST_F(Maps, StringKeysAreFoundByText) {
    TextMap map;
    map[L"one"] = 1;
    map[L"two"] = 2;
    // A separate string with its own buffer, so it can be found only if hash and comparison use
    // the text and not the address.
    KrsStringW key(L"two");
    EXPECT_TRUE(map.HasKey(key));
    int v = 0;
    EXPECT_TRUE(map.Lookup(L"one", v));
    EXPECT_EQ(v, 1);
    // Case counts: L"One" is a different key from L"one".
    EXPECT_FALSE(map.HasKey(L"One"));
    EXPECT_TRUE(map.RemoveKey(L"one"));
    EXPECT_FALSE(map.HasKey(L"one"));
}

TEST_F(Maps, GuidAndWorkIdKeys) {
    KrsMap<GUID, const GUID&, int, int> guids;
    // The two GUIDs differ in a single byte of the last field, so a comparison that stopped
    // earlier would merge them.
    GUID a{1, 2, 3, {4}};
    GUID b{1, 2, 3, {5}};
    guids[a] = 1;
    guids[b] = 2;
    EXPECT_EQ(*guids.PLookup(a), 1);
    EXPECT_EQ(*guids.PLookup(b), 2);
    KrsMap<krsWorkID, const krsWorkID&, int, int> ids;
    // The hash has to leave out the sub-index just as the comparison does, or the lookup with -1
    // could search another bucket.
    ids[krsWorkID(a, 3)] = 7;
    // Work ids are equal by GUID: another sub-index finds the same entry.
    EXPECT_EQ(*ids.PLookup(krsWorkID(a, -1)), 7);
    EXPECT_FALSE(ids.HasKey(krsWorkID(b, 3)));
}

TEST_F(Maps, BucketWalkVisitsEveryEntryOnce) {
    Int64Map map;
    std::set<int64_t> keys;
    for (int64_t k = 0; k < 300; ++k) {
        map[k * 37] = static_cast<int>(k);
        keys.insert(k * 37);
    }
    std::set<int64_t> seen;
    KRS_POSITION pos = map.GetStartPosition();
    ASSERT_NE(pos, nullptr);
    while (pos) {
        int64_t key;
        int value;
        map.GetNextAssoc(pos, key, value);
        // Values were stored as key / 37, so a pair put together from two different entries would
        // show here.
        EXPECT_EQ(value * 37, key);
        // The insertion fails for a key already seen, which catches repeats; comparing the two
        // sets after the loop catches omissions.
        EXPECT_TRUE(seen.insert(key).second);
    }
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(AllReports(), 0);

    // A null position, and a map without bucket array, give nothing.
    int64_t* pKey = reinterpret_cast<int64_t*>(1);
    // Both pointers start out non-null, so the nulls found below must have been written by the
    // call. The position is null by now because the loop ran to its end.
    int* pValue = reinterpret_cast<int*>(1);
    map.GetNextAssoc(pos, pKey, pValue);
    EXPECT_EQ(pKey, nullptr);
    EXPECT_EQ(pValue, nullptr);
    EXPECT_EQ(Reports("(pAssocRet != 0)"), 1);
    Int64Map empty;
    KRS_POSITION start = reinterpret_cast<KRS_POSITION>(~uintptr_t(0));
    empty.GetNextAssoc(start, pKey, pValue);
    EXPECT_EQ(Reports("(m_pHashTable != 0)"), 1);
}

TEST_F(Maps, InitHashTable) {
    Int64MapView map;
    // With false only the size is set. 10909 fits to 19997, and the array waits for the first
    // insertion.
    map.InitHashTable(10909, false);
    EXPECT_EQ(map.GetHashTableSize(), 19997);
    EXPECT_FALSE(map.HasBucketArray());
    // While the map is empty the size may be set again, also downwards; 3 gives the smallest size,
    // 97.
    map.InitHashTable(3, false);
    EXPECT_EQ(map.GetHashTableSize(), 97);
    map[1] = 1;
    map.InitHashTable(10909, true); // not empty: no change
    EXPECT_EQ(Reports("(IsEmpty())"), 1);
    EXPECT_EQ(map.GetHashTableSize(), 97);
    // An equal size returns before the check for emptiness, so the total stays at the one report
    // from the call above.
    map.InitHashTable(97, true); // the same size with an array: nothing
    EXPECT_EQ(*map.PLookup(1), 1);
    EXPECT_EQ(AllReports(), 1);
}

TEST_F(Maps, CopyKeepsInsertionOrderAndSettings) {
    TextMap from;
    // Neither sorted nor grouped, so alphabetical order cannot pass for insertion order.
    const wchar_t* texts[] = {L"k", L"c", L"x", L"a", L"q", L"b", L"z", L"m", L"e", L"d", L"w", L"p"};
    for (int i = 0; i < 12; ++i)
        from[texts[i]] = i;
    from.RemoveKey(L"a");
    TextMap to;
    // An entry that assignment must discard; if it were merged instead, the count would be 12.
    to[L"gone"] = 99;
    to = from;
    EXPECT_EQ(to.GetCount(), 11);
    EXPECT_FALSE(to.HasKey(L"gone"));
    std::vector<std::wstring> order;
    for (KrsMapIndex idx = to.GetHeadIndex(true); idx < to.GetCount(); ++idx) {
        order.emplace_back(*to.GetKeyAt(idx));
        // Ties the two views together: the value reached through the buckets must equal the one in
        // the raw lists.
        EXPECT_EQ(*to.PLookup(*to.GetKeyAt(idx)), *to.GetValueAt(idx));
    }
    std::vector<std::wstring> want;
    for (const wchar_t* t : texts)
        if (std::wstring(t) != L"a")
            want.emplace_back(t);
    EXPECT_EQ(order, want);
    // Assignment empties its target, so without a check for self-assignment the entries would be
    // gone before they were copied.
    to = to;
    EXPECT_EQ(to.GetCount(), 11);
    TextMap copy(from);
    EXPECT_EQ(copy.GetCount(), 11);
    EXPECT_EQ(*copy.PLookup(L"p"), 11);
}

TEST_F(Maps, KeysOnlySetNeverListsValues) {
    KrsHashset<int64_t, int64_t> set;
    set.Add(5);
    set.Add(6);
    // A repeated key adds nothing: the count stays at 2 and 5 keeps its place at the head.
    set.Add(5);
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_TRUE(set.HasKey(6));
    KrsMapIndex idx = set.GetHeadIndex(false);
    EXPECT_EQ(*set.GetKeyAt(idx), 5);
    EXPECT_EQ(set.GetValueAt(idx), nullptr);
    EXPECT_EQ(AllReports(), 0);
    KrsHashset<int64_t, int64_t> copy(set);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_TRUE(copy.HasKey(5));
}

// ---------------------------------------------------------------------------------------------
// Failure paths (the sound forms)
// ---------------------------------------------------------------------------------------------
TEST_F(Maps, GrowthThatCannotAllocateLeavesTheMapAsItWas) {
    Int64MapView map;
    for (int i = 0; i < 6; ++i)
        map[i * kModulus] = i;
    map[1] = 100;
    // Seven of the block's ten nodes are in use, so the insertion needs no new block and its first
    // allocation is the growth.
    krcore_testing::FailNthAllocation(1); // the 997-bucket array
    try {
        map[6 * kModulus] = 6;
        FAIL() << "no exception";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_OUTOFMEMORY);
    }
    EXPECT_EQ(Traces("E_CHECK_OUT_OF_MEMORY").size(), 1u);
    // The six colliding entries and key 1. The growth fails before a node is taken for the new
    // key, so nothing has to be undone.
    EXPECT_EQ(map.GetCount(), 7);
    EXPECT_EQ(map.GetHashTableSize(), 97);
    EXPECT_TRUE(map.HasBucketArray());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(*map.PLookup(i * kModulus), i);
    EXPECT_EQ(*map.PLookup(1), 100);
    EXPECT_FALSE(map.HasKey(6 * kModulus));
    // Later growth mid-way (the third array) fails the same way, at the size reached so far.
    krcore_testing::FailNthAllocation(3);
    // The arrays of 997 and 9973 are made and the one of 99991 fails. Growth already done is kept,
    // and the new key is not added.
    EXPECT_THROW(map[6 * kModulus] = 6, HRESULT);
    EXPECT_EQ(map.GetHashTableSize(), 9973);
    EXPECT_EQ(map.GetCount(), 7);
    // The failure was used up, so this try carries on from 9973 and reaches the top size.
    map[6 * kModulus] = 6;
    EXPECT_EQ(map.GetHashTableSize(), 1000003);
    EXPECT_EQ(map.GetCount(), 8);
}

TEST_F(Maps, FirstBucketArrayOutOfMemory) {
    Int64MapView map;
    map.InitHashTable(500, false);
    krcore_testing::FailNthAllocation(1);
    EXPECT_THROW(map[1] = 1, HRESULT);
    EXPECT_FALSE(map.HasBucketArray());
    // 500 fits to 599. The failed allocation leaves that size in place, so the retry below uses
    // it.
    EXPECT_EQ(map.GetHashTableSize(), 599);
    EXPECT_EQ(map.GetCount(), 0);
    map[1] = 1;
    EXPECT_EQ(map.GetCount(), 1);
}

TEST_F(Maps, NoNodeToBeHadReportsAndThrowsWithTheMapUnchanged) {
    const uint64_t mark = krcore_testing::MemoryMark();
    struct Row {
        const char* name;
        unsigned failing; // allocation that fails: 1 bucket array, 2 node block, 3 key list, 4 value list
        bool freeListReport;
    };
    for (Row row : {Row{"node block", 2, true}, Row{"key list", 3, false}, Row{"value list", 4, false}}) {
        SCOPED_TRACE(row.name);
        ClearRecords();
        Int64MapView map;
        // Constructing the map allocates nothing, so counting starts with the bucket array of the
        // first insertion.
        krcore_testing::FailNthAllocation(row.failing);
        try {
            map[1] = 1;
            FAIL() << "no exception";
        } catch (HRESULT hr) {
            EXPECT_EQ(hr, E_OUTOFMEMORY);
        }
        krcore_testing::ClearAllocationFailures();
        // A missing block leaves the free list empty, which is reported. When one of the raw lists
        // fails, a node had already been found, so this report must not appear.
        EXPECT_EQ(Reports("(m_pFreeList != 0)"), row.freeListReport ? 1 : 0);
        EXPECT_EQ(Traces("E_CHECK_OUT_OF_MEMORY").size(), 1u);
        EXPECT_EQ(map.GetCount(), 0);
        EXPECT_FALSE(map.HasBucketArray());
        EXPECT_FALSE(map.hasBlocks());
        EXPECT_EQ(map.rawSlots(), 0);
        EXPECT_EQ(map.valueSlots(), 0);
        // The mark was taken before the loop, so a block left behind by an earlier row would show
        // up here as well.
        EXPECT_EQ(krcore_testing::LiveBlockCount(mark), 0u) << krcore_testing::LeakReport(mark);
        map[1] = 1;
        EXPECT_EQ(*map.PLookup(1), 1);
    }
    // With entries: a full block and no new one leaves the entries.
    Int64MapView map;
    // Ten entries use up the first block. The bucket array exists, so the next allocation to be
    // made is the second block.
    for (int i = 0; i < 10; ++i)
        map[i] = i;
    krcore_testing::FailNthAllocation(1);
    EXPECT_THROW(map[10] = 10, HRESULT);
    EXPECT_EQ(map.GetCount(), 10);
    // No slot may be left behind for the key that failed, or the lists and the count would
    // disagree.
    EXPECT_EQ(map.rawSlots(), 10);
    EXPECT_EQ(*map.PLookup(9), 9);
}

TEST_F(Maps, BlockSizeOfZeroOrLessIsReportedAndTenIsUsed) {
    for (intptr_t size : {intptr_t{0}, intptr_t{-5}}) {
        SCOPED_TRACE(size);
        ClearRecords();
        Int64MapView map(size, true);
        EXPECT_EQ(Reports("(nBlockSize > 0)"), 1);
        EXPECT_EQ(map.blockSize(), 10);
        // Twelve entries go past one block of ten, so the fallback size is also used for the
        // second block.
        for (int i = 0; i < 12; ++i)
            map[i] = i;
        EXPECT_EQ(map.GetCount(), 12);
    }
#if INTPTR_MAX > INT32_MAX
    ClearRecords();
    // Too large for a 32-bit block size, so it is reported by a check of its own and the size
    // becomes 10 here too.
    Int64MapView huge(intptr_t{1} << 32, true);
    EXPECT_EQ(Reports("(nBlockSize)<0x100000000L"), 1);
    EXPECT_EQ(huge.blockSize(), 10);
#endif
}

TEST_F(Maps, HeapMapsUseTheClassOperators) {
    const uint64_t mark = krcore_testing::MemoryMark();
    auto* map = new Int64Map;
    bool found = false;
    // Looks for the map object itself, recognised by the file, line and flag its allocation is
    // recorded under. The line number is part of the expected record, so it must match what the
    // class operator passes.
    for (const auto& b : krcore_testing::LiveBlocks(mark))
        found |= b.file == "krstempl" && b.line == 2119 && b.flag == 0;
    EXPECT_TRUE(found);
    delete map;
}

} // namespace
