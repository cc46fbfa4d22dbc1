// Raw access: walks in insertion order over holes, compaction thresholds, and the sentinel that
// the map shares with its indices.
#include "container_fixture.h"
#include "krstempl/KrsHashset.h"
#include "krstempl/KrsMap.h"

#include <string>
#include <vector>

namespace {

using krs::test::ContainerTest;

using TextMap = KrsMap<KrsStringW, const wchar_t*, int, int>;

// Inherits from the map to read its hole counter, raw lists and sentinel directly, so a test can
// compare what storage holds with what a walk shows.
struct TextMapView : TextMap {
    using TextMap::TextMap;
    int holes() const { return m_nHoles; }
    // Counts slots, not entries: after three insertions and one removal it still gives 3, until a
    // compaction drops the hole.
    int rawSlots() const { return m_KP.GetSize(); }
    int valueSlots() const { return m_VP.GetSize(); }
    KrsMapSentinel* sentinel() const { return m_pSentinel; }
    // Finds the stored key with equal text by the bucket walk, then searches the raw key list for
    // that key's address.
    int rawIndexOf(const wchar_t* key) {
        // The node's slot: the key's address is listed there.
        const KrsStringW* stored = nullptr;
        KRS_POSITION pos = GetStartPosition();
        // GetNextAssoc moves pos on and leaves it null after the last entry, which ends the loop.
        while (pos) {
            KrsStringW* k;
            int* v;
            GetNextAssoc(pos, k, v);
            if (*k == key)
                stored = k;
        }
        for (int i = 0; i < m_KP.GetSize(); ++i)
            if (m_KP.GetData()[i] == stored)
                return i;
        return -1;
    }
};

class MapIndex : public ContainerTest {
protected:
    // Writes an entry as its key and one digit, so "a" with 1 and "c" with 3 read a1c3. Values
    // must stay within 0 to 9, or L'0' plus the value is no digit.
    static std::wstring Forward(TextMap& map) {
        std::wstring s;
        // The index compares by logical position, so the bound is the number of live entries and
        // not of slots.
        for (KrsMapIndex idx = map.GetHeadIndex(true); idx < map.GetCount(); ++idx) {
            s += static_cast<const wchar_t*>(*map.GetKeyAt(idx));
            s += wchar_t(L'0' + *map.GetValueAt(idx));
        }
        return s;
    }
    static std::wstring Backward(TextMap& map) {
        std::wstring s;
        for (KrsMapIndex idx = map.GetTailIndex(false); idx >= 0; --idx) {
            s += wchar_t(L'0' + *map.GetValueAt(idx)); // value first: both land on the same slot
            s += static_cast<const wchar_t*>(*map.GetKeyAt(idx));
        }
        return s;
    }
};

TEST_F(MapIndex, WalksSkipTheHolesOfRemovedEntries) {
    TextMapView map;
    map[L"a"] = 1;
    map[L"b"] = 2;
    map[L"c"] = 3;
    map.RemoveKey(L"b");
    EXPECT_EQ(map.rawSlots(), 3);
    EXPECT_EQ(map.holes(), 1);
    EXPECT_EQ(Forward(map), L"a1c3");
    EXPECT_EQ(Backward(map), L"3c1a");
    EXPECT_EQ(AllReports(), 0);
}

TEST_F(MapIndex, WalksKeepInsertionOrderThroughGrowthAndRemovals) {
    TextMapView map;
    std::vector<std::wstring> keys;
    for (int i = 0; i < 500; ++i) {
        // 7919 and 1000 share no factor, so the 500 numbers are distinct yet scattered: 0, 919,
        // 838 and so on. A repeated key would find its old entry and the lists below would no
        // longer match.
        keys.push_back(L"k" + std::to_wstring(i * 7919 % 1000));
        map[keys.back().c_str()] = i % 10;
    }
    map.InitHashTable(10); // refused: not empty
    // The refused call leaves an (IsEmpty()) report, which would spoil the check for zero reports
    // at the end.
    ClearRecords();
    std::vector<std::wstring> kept;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Indices 0, 3, 6 up to 498 go: 167 removals, 333 entries left.
        if (i % 3 == 0)
            map.RemoveKey(keys[i].c_str());
        else
            kept.push_back(keys[i]);
    }
    std::vector<std::wstring> forward;
    for (KrsMapIndex idx = map.GetHeadIndex(false); idx < map.GetCount(); ++idx)
        forward.emplace_back(*map.GetKeyAt(idx));
    EXPECT_EQ(forward, kept);
    std::vector<std::wstring> backward;
    for (KrsMapIndex idx = map.GetTailIndex(false); idx >= 0; --idx)
        backward.emplace_back(*map.GetKeyAt(idx));
    EXPECT_EQ(std::vector<std::wstring>(backward.rbegin(), backward.rend()), kept);
    EXPECT_EQ(AllReports(), 0);
}

TEST_F(MapIndex, CompactionThresholds) {
    struct Row {
        int slots, holes;
        bool force;
        // What Compact should return, and by how much slots and holes shrink. Rows with as many
        // holes as slots leave the loop before this is compared.
        int removed;
    };
    // Unforced, 16 holes in 30 slots are compacted but 15, exactly half, are not. 15 holes in 20
    // slots stay too, so the share of holes alone does not decide.
    const Row rows[] = {
        {30, 16, false, 16}, {30, 15, false, 0},  {30, 15, true, 15}, {20, 15, false, 0},
        {20, 15, true, 15},  {20, 20, false, 20}, {5, 5, false, 5},   {30, 0, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.slots << " slots, " << row.holes << " holes, force " << row.force);
        TextMapView map;
        std::vector<std::wstring> keys;
        for (int i = 0; i < row.slots; ++i) {
            keys.push_back(L"key" + std::to_wstring(i));
            map[keys.back().c_str()] = i % 10;
        }
        // Remove every other key first, then from the end.
        std::vector<int> order;
        // Five slots would give the order 0, 2, 4, 3, 1. With 30 slots, 16 removals take the
        // fifteen even ones and then 29.
        for (int i = 0; i < row.slots; i += 2)
            order.push_back(i);
        for (int i = row.slots - 1; i >= 0; --i)
            if (i % 2)
                order.push_back(i);
        std::vector<bool> removed(row.slots, false);
        for (int n = 0; n < row.holes; ++n) {
            map.RemoveKey(keys[order[n]].c_str());
            removed[order[n]] = true;
        }
        // RemoveKey has already dropped the lists here, so Compact finds nothing to do and returns
        // 0, whatever the row's last column says.
        if (row.holes == row.slots) {
            // Removing the last entry empties the map: the lists go with it.
            EXPECT_EQ(map.rawSlots(), 0);
            EXPECT_EQ(map.Compact(row.force), 0);
            continue;
        }
        EXPECT_EQ(map.Compact(row.force), row.removed);
        EXPECT_EQ(map.rawSlots(), row.slots - row.removed);
        EXPECT_EQ(map.valueSlots(), row.slots - row.removed);
        EXPECT_EQ(map.holes(), row.holes - row.removed);
        // Survivors must close up in their old order. For 30 slots and 16 holes they are 1, 3 up
        // to 27, and land in slots 0 to 13.
        if (row.removed) {
            int slot = 0;
            for (int i = 0; i < row.slots; ++i) {
                if (!removed[i]) {
                    EXPECT_EQ(map.rawIndexOf(keys[i].c_str()), slot++) << i;
                }
            }
        }
        std::vector<std::wstring> kept;
        for (int i = 0; i < row.slots; ++i)
            if (!removed[i])
                kept.push_back(keys[i]);
        std::vector<std::wstring> walked;
        for (KrsMapIndex idx = map.GetHeadIndex(false); idx < map.GetCount(); ++idx)
            walked.emplace_back(*map.GetKeyAt(idx));
        EXPECT_EQ(walked, kept);
    }
}

TEST_F(MapIndex, HeadIndexCompactsWhenHolesAreMoreThanHalf) {
    TextMapView map;
    for (int i = 0; i < 30; ++i)
        map[(L"k" + std::to_wstring(i)).c_str()] = i % 10;
    // For i from 0 to 14 this names k0, k2 up to k28; i = 15 wraps to 0 and adds 1, naming k1.
    // That makes 16 distinct keys.
    for (int i = 0; i < 16; ++i)
        map.RemoveKey((L"k" + std::to_wstring(i * 2 % 30 + (i >= 15))).c_str());
    ASSERT_EQ(map.holes(), 16);
    {
        // An index remembers a slot number, which compaction would make stale. While one is held,
        // even a forced Compact must leave the slots alone.
        KrsMapIndex held = map.GetHeadIndex(false);
        EXPECT_EQ(map.Compact(true), 0); // an index exists: nothing
        KrsMapIndex again = map.GetHeadIndex(true);
        EXPECT_EQ(map.rawSlots(), 30);
    }
    // Both indices went with the block, so the same call may now compact: 30 slots less 16 holes
    // leaves 14.
    KrsMapIndex idx = map.GetHeadIndex(true);
    EXPECT_EQ(map.rawSlots(), 14);
    EXPECT_EQ(map.holes(), 0);
}

TEST_F(MapIndex, IndexCopiesShareTheSentinel) {
    TextMapView map;
    map[L"a"] = 1;
    KrsMapSentinel* sentinel = map.sentinel();
    // The count covers indices, not the map itself, so it starts at 0.
    EXPECT_EQ(sentinel->nUsers, 0);
    EXPECT_TRUE(sentinel->bMapAlive);
    {
        KrsMapIndex first = map.GetHeadIndex(false);
        KrsMapIndex second(first);
        EXPECT_EQ(second.pSentinel, sentinel);
        EXPECT_EQ(sentinel->nUsers, 2);
        // A default index holds no sentinel; the assignment below is what raises the count to 3.
        KrsMapIndex third;
        third = second;
        EXPECT_EQ(sentinel->nUsers, 3);
        // Post-increment returns a copy at the old position, and that copy is a holder too.
        KrsMapIndex post = third++;
        EXPECT_EQ(post.iLogical, 0);
        EXPECT_EQ(third.iLogical, 1);
        EXPECT_EQ(sentinel->nUsers, 4);
        // Declared after third, so it is destroyed first and third outlives the map it was last
        // assigned from.
        TextMap other;
        third = other.GetHeadIndex(false); // another map's: lets go of this one
        EXPECT_EQ(sentinel->nUsers, 3);
    }
    EXPECT_EQ(sentinel->nUsers, 0);
}

TEST_F(MapIndex, SentinelOutlivesTheMapWhileAnIndexHoldsIt) {
    KrsMapIndex survivor;
    KrsMapSentinel* sentinel = nullptr;
    {
        TextMapView map;
        map[L"a"] = 1;
        survivor = map.GetHeadIndex(false);
        // A plain pointer that takes no share in the count; it may be read only while an index
        // still holds the sentinel.
        sentinel = map.sentinel();
    }
    ASSERT_EQ(survivor.pSentinel, sentinel);
    EXPECT_FALSE(sentinel->bMapAlive);
    EXPECT_EQ(sentinel->nUsers, 1);
    KrsMapIndex copy(survivor);
    EXPECT_EQ(sentinel->nUsers, 2);
    copy.release();
    survivor.release(); // the last holder deletes it (ASan sees a leak or a second release otherwise)
    // Release also clears the pointer, so the destructor of survivor has nothing left to let go
    // of.
    EXPECT_EQ(survivor.pSentinel, nullptr);
}

TEST_F(MapIndex, BadIndicesAndMapsWithoutRawAccess) {
    TextMapView map;
    map[L"a"] = 1;
    KrsMapIndex defaulted;
    EXPECT_EQ(defaulted.iDirection, 0);
    EXPECT_EQ(map.GetKeyAt(defaulted), nullptr);
    EXPECT_EQ(Reports("(idx.iPhysical < 0 || idx.iPhysical >= nK)"), 1);
    EXPECT_EQ(map.GetValueAt(defaulted), nullptr);
    EXPECT_EQ(Reports("(idx.iPhysical < 0 || idx.iPhysical >= nV)"), 1);
    // "b" goes in before "a" comes out: an emptied map drops its lists, and the hole in slot 0
    // would be lost.
    map[L"b"] = 2;
    map.RemoveKey(L"a");
    map[L"c"] = 3;
    map.RemoveKey(L"c");
    // Slots: a hole, "b", a hole. Forward from the last slot finds only holes; backward finds "b".
    KrsMapIndex idx = map.GetHeadIndex(false);
    idx.iPhysical = 2;
    ClearRecords();
    EXPECT_EQ(map.GetKeyAt(idx), nullptr);
    EXPECT_EQ(Reports("(*ppK==0)"), 1);
    EXPECT_EQ(map.GetValueAt(idx), nullptr);
    EXPECT_EQ(Reports("(*ppV==0)"), 1);
    // Done for the backward direction it leaves in the index, not for the position, which is set
    // again at once.
    --idx;
    idx.iPhysical = 2;
    EXPECT_EQ(*map.GetKeyAt(idx), L"b");
    // The slot found is written back into the index, so the value lookup that follows starts at
    // "b" itself.
    EXPECT_EQ(idx.iPhysical, 1);
    EXPECT_EQ(*map.GetValueAt(idx), 2);

    ClearRecords();
    TextMap plain(10, false);
    plain[L"x"] = 1;
    KrsMapIndex none = plain.GetHeadIndex(true);
    EXPECT_EQ(none.pSentinel, nullptr);
    EXPECT_EQ(plain.GetKeyAt(none), nullptr);
    EXPECT_EQ(plain.GetValueAt(none), nullptr);
    EXPECT_EQ(plain.Compact(true), 0);
    KrsMapIndex tail = plain.GetTailIndex(false);
    // Five raw calls were made since the records were cleared: head index, key, value, Compact and
    // tail index.
    EXPECT_EQ(Reports("(!m_fRawAccessEnabled)"), 5);
    // Copies of a plain map use the bucket walk; removals leave no holes.
    plain[L"y"] = 2;
    TextMap copy;
    copy = plain;
    EXPECT_EQ(*copy.PLookup(L"x"), 1);
    EXPECT_EQ(*copy.PLookup(L"y"), 2);
    EXPECT_TRUE(plain.RemoveKey(L"x"));
    EXPECT_EQ(plain.GetCount(), 1);
    // Entries of a plain map have no slot in the lists, so removal must not check their index
    // against the list size.
    EXPECT_EQ(Reports("(pAssoc->rawIndex >= 0 && pAssoc->rawIndex < m_KP.GetSize())"), 0);
}

TEST_F(MapIndex, KeysOnlyValueAccessIsSilent) {
    KrsHashset<KrsStringW, const wchar_t*> set;
    set.Add(L"a");
    KrsMapIndex idx = set.GetHeadIndex(false);
    // With no value list a null value is the normal answer, so unlike a bad index it must not be
    // reported.
    EXPECT_EQ(set.GetValueAt(idx), nullptr);
    EXPECT_EQ(AllReports(), 0);
}

} // namespace
