// The gate's map instances: every key and value pair goes through the members the owners use, and
// the settings and lookups that differ between owners.
#include "element_types.h"

#include "krcore_testing.h"
#include "krstempl/KrsHashTableSize.h"
#include "krstempl/KrsMapIndex.h"

#include <gtest/gtest.h>

namespace {

// Checks the map template for the key and value types in use, first with one common routine and
// then case by case. useMap builds a map for one type combination and takes a single entry through
// its whole life; the later tests cover table sizing, key matching and hashing, text conversion of
// keys, access to stored values in place, and the keys-only set. Host classes appear just as
// pointers, so addresses of a local int can stand for them. The tests that watch memory take their
// checkpoint before the first map exists and compare after the last one is gone.
template <class K, class AK, class V, class AV> using Map = KrsMap<K, AK, V, AV>;

// Insert, find, walk in both ways, copy and remove one entry.
template <class K, class AK, class V, class AV> void useMap(AK key, AV value) {
    // The table size is already 97 before the first insertion, so it comes from construction and
    // not from growth.
    Map<K, AK, V, AV> map(10, true);
    EXPECT_EQ(map.GetHashTableSize(), 97);
    map.SetAt(key, value);
    (void)map[key];
    // The empty braces give pointers and numbers a defined start value. The result is not compared
    // with the input, so V needs no equality operator.
    V out{};
    EXPECT_TRUE(map.Lookup(key, out));
    EXPECT_NE(map.PLookup(key), nullptr);
    EXPECT_TRUE(map.HasKey(key));
    KRS_POSITION pos = map.GetStartPosition();
    K* pKey = nullptr;
    V* pValue = nullptr;
    // GetNextAssoc moves pos on and hands out pointers to the entry; the loop relies on pos
    // becoming null after the last one.
    while (pos)
        map.GetNextAssoc(pos, pKey, pValue);
    KrsMapIndex idx = map.GetHeadIndex();
    EXPECT_NE(map.GetKeyAt(idx), nullptr);
    Map<K, AK, V, AV> copy(map);
    // A count of 1 also shows that the index operator above found the existing key and did not add
    // a second entry.
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_TRUE(map.RemoveKey(key));
    // The map is already empty here, so this also covers RemoveAll with nothing to remove.
    map.RemoveAll();
}

TEST(MapInstances, EveryKeyAndValuePairServesTheMembersItsOwnerUses) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        // Only the address of this int matters: the casted pointers serve as keys and the test
        // does not read through them.
        int object = 0;
        auto* document = reinterpret_cast<AcApDocument*>(&object);
        auto* database = reinterpret_cast<AcDbDatabase*>(&object);
        const GUID type{0x1234, 1, 2, {3}};
        // A lambda without captures converts to a plain function pointer, which can then serve
        // both as a value and as a key.
        const KrsPseudoConstructor slot = [] { return static_cast<void*>(nullptr); };

        useMap<AcDbDatabase*, AcDbDatabase*, KrsDbTransaction, const KrsDbTransaction&>(database,
                                                                                        KrsDbTransaction());
        useMap<int64_t, int64_t, int64_t, int64_t>(1, 2);
        useMap<int64_t, int64_t, KrsIdRecord*, KrsIdRecord*>(1, nullptr);
        // Keys passed by value and keys passed by const reference give different map instances,
        // and their hashes differ too, so both forms are exercised.
        useMap<krsWorkID, krsWorkID, KrsIdRecord*, KrsIdRecord*>(krsWorkID(type), nullptr);
        useMap<krsWorkID, const krsWorkID&, krsWorkID, const krsWorkID&>(krsWorkID(type), krsWorkID(type));
        useMap<GUID, const GUID&, KrsPseudoConstructor, KrsPseudoConstructor>(type, slot);
        useMap<KrsPseudoConstructor, KrsPseudoConstructor, AcRxClass*, AcRxClass*>(slot, nullptr);
        useMap<AcApDocument*, AcApDocument*, KrDbGraphicsContainer3*, KrDbGraphicsContainer3*>(document,
                                                                                               nullptr);
        useMap<AcApDocument*, AcApDocument*, int, int>(document, 3);
        useMap<KrsStringW, const wchar_t*, Gdiplus::Bitmap*, Gdiplus::Bitmap*>(L"Copy", nullptr);
        useMap<KrsStringW, const wchar_t*, AcDbField*, AcDbField*>(L"{field}", nullptr);
        useMap<KrsStringW, const KrsStringW&, GUID, const GUID&>(KrsStringW(L"AcDbLine"), type);
        useMap<KrsStringW, const KrsStringW&, KrPropertyInfo, const KrPropertyInfo&>(KrsStringW(L"Width"),
                                                                                     KrPropertyInfo());
        useMap<KrsStringW, const KrsStringW&, int, int>(KrsStringW(L"Standard"), 1);
        useMap<KrsStringW, const wchar_t*, LONG, LONG>(L"Standard", 2);
        useMap<GUID, const GUID&, KrsArray<KrsStringW>, const KrsArray<KrsStringW>&>(type,
                                                                                     KrsArray<KrsStringW>());
        useMap<int, int, KRSVariant, const KRSVariant&>(1039, KRSVariant(L"on"));
        useMap<short, short, KrPrototypeEntry, const KrPrototypeEntry&>(short{4}, KrPrototypeEntry());
        useMap<int64_t, int64_t, LONG, LONG>(5, 6);
        useMap<int, int, int64_t, int64_t>(6, 5);
        useMap<int64_t, int64_t, DWORD, DWORD>(7, 8u);
        useMap<DWORD, DWORD, int64_t, int64_t>(8u, 7);
        useMap<int64_t, int64_t, bool, bool>(9, true);
        useMap<GUID, const GUID&, bool, bool>(type, true);
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(MapInstances, IdsManagerMapsStartFittedFrom10909AndKeepEqualCounts) {
    KrsMap<int64_t, int64_t, KrsIdRecord*, KrsIdRecord*> byHostId(10, true);
    KrsMap<krsWorkID, krsWorkID, KrsIdRecord*, KrsIdRecord*> byWorkId(10, true);
    byHostId.InitHashTable(10909, true);
    byWorkId.InitHashTable(10909, true);
    // The expected size comes from the helper itself, so the test fixes the link between the two
    // and not a particular table size.
    const int fitted = static_cast<int>(_fitHashTableSizeToSimpleNum(10909));
    EXPECT_EQ(byHostId.GetHashTableSize(), fitted);
    EXPECT_EQ(byWorkId.GetHashTableSize(), fitted);
    for (uint32_t i = 1; i <= 3000; ++i) {
        byHostId.SetAt(i, nullptr);
        byWorkId.SetAt(krsWorkID(GUID{i, 0, 0, {}}), nullptr);
        // Every third step removes the key added one step earlier: step 3 removes 2, step 6
        // removes 5. After step i the count should be i - i / 3, which gives 2000 at the end.
        if (i % 3 == 0) {
            byHostId.RemoveKey(i - 1);
            byWorkId.RemoveKey(krsWorkID(GUID{i - 1, 0, 0, {}}));
        }
        // Comparing at each step stops at the first difference and reports the step where the maps
        // parted.
        ASSERT_EQ(byHostId.GetCount(), byWorkId.GetCount()) << i;
    }
}

TEST(MapInstances, WorkIdKeysMatchByGuidInBothHashForms) {
    const GUID g{0xABCDEF, 7, 9, {1, 2, 3}};
    KrsMap<krsWorkID, krsWorkID, int, int> byValue(10, true);
    krsWorkIDMap byReference;
    byValue.SetAt(krsWorkID(g, 1), 5);
    byReference.SetAtSelf(krsWorkID(g, 1));
    int found = 0;
    // The entry was stored with sub-index 1 and is found with 2, so the sub-index takes no part in
    // matching keys.
    EXPECT_TRUE(byValue.Lookup(krsWorkID(g, 2), found));
    EXPECT_EQ(found, 5);
    krsWorkID self;
    EXPECT_TRUE(byReference.Lookup(krsWorkID(g, 2), self));
    // The value returned is the id as stored, with sub-index 1, not the id that was asked for.
    EXPECT_EQ(self, krsWorkID(g, 1));
    // The by-reference form folds all 16 GUID bytes as four 32-bit words: 0xABCDEF ^ 0x90007 ^
    // 0x30201 ^ 0 gives 0xA1CFE9.
    EXPECT_EQ(KrsHashKey<const krsWorkID&>(krsWorkID(g)),
              0xABCDEFu ^ (7u | 9u << 16) ^ (1u | 2u << 8 | 3u << 16) ^ 0u);
    // The by-value form uses Data1 alone, so ids that differ only in the later GUID fields share a
    // hash.
    EXPECT_EQ(KrsHashKey<krsWorkID>(krsWorkID(g)), 0xABCDEFu);
}

TEST(MapInstances, TypeLookupFindsAClassNameGivenAsText) {
    KrsMap<KrsStringW, const KrsStringW&, GUID, const GUID&> types(10, true);
    const GUID line{0x11, 0, 0, {}};
    types.SetAt(KrsStringW(L"AcDbLine"), line);
    GUID found{};
    const wchar_t* name = L"AcDbLine";
    // The key argument type is const KrsStringW&, so the raw text becomes a temporary string for
    // the call.
    EXPECT_TRUE(types.Lookup(name, found));
    EXPECT_EQ(found, line);

    KrsMap<KrsStringW, const wchar_t*, Gdiplus::Bitmap*, Gdiplus::Bitmap*> icons(10, true);
    EXPECT_TRUE(icons.IsEmpty());
    icons.SetAt(L"Copy", nullptr);
    // The opposite conversion: this map takes const wchar_t* and is given a string object. The
    // stored value is null, so HasKey is what tells the entry from a missing one.
    EXPECT_TRUE(icons.HasKey(KrsStringW(L"Copy")));
}

TEST(MapInstances, PropertyDescriptionsAreCopiedOutAndNameListsReachedInPlace) {
    KrsMap<KrsStringW, const KrsStringW&, KrPropertyInfo, const KrPropertyInfo&> infos(10, true);
    KrPropertyInfo width;
    width.m_nType = 3;
    width.m_name = L"Width";
    width.m_defaultValue = KRSVariant(2.5);
    infos.SetAt(KrsStringW(L"Width"), width);
    KrPropertyInfo out;
    ASSERT_TRUE(infos.Lookup(KrsStringW(L"Width"), out));
    EXPECT_EQ(out.m_nType, 3);
    EXPECT_EQ(out.m_defaultValue, KRSVariant(2.5));
    // The index was not set on width, so -1 is the default carried through both copies.
    EXPECT_EQ(out.m_nIndex, -1);

    KrsMap<GUID, const GUID&, KrsArray<KrsStringW>, const KrsArray<KrsStringW>&> names(10, true);
    const GUID type{5, 0, 0, {}};
    // The index operator creates an empty list for a missing key and returns a reference to it, so
    // Add changes the stored list and not a copy.
    names[type].Add(KrsStringW(L"Layer"));
    KrsArray<KrsStringW>* stored = names.PLookup(type);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetSize(), 1);
}

TEST(MapInstances, RedefinedParametersLiveInAHeapMap) {
    krcore_testing::MemoryCheckpoint checkpoint;
    auto* params = new KrsMap<int, int, KRSVariant, const KRSVariant&>(10, true);
    ASSERT_NE(params, nullptr);
    (*params)[1034] = KRSVariant(L"Hidden");
    bool found = false;
    // Asked while the map is still alive, the leak list names the blocks in use, and one of them
    // must carry exactly this file, line and flag.
    for (const auto& block : checkpoint.LeaksSinceMark())
        found = found || (block.file == "krstempl" && block.line == 2119 && block.flag == 0);
    EXPECT_TRUE(found);
    delete params;
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
}

TEST(MapInstances, TransactionsByDatabaseAreCreatedOnDemand) {
    int object = 0;
    auto* database = reinterpret_cast<AcDbDatabase*>(&object);
    KrsMap<AcDbDatabase*, AcDbDatabase*, KrsDbTransaction, const KrsDbTransaction&> transactions(10, true);
    // No entry exists yet, so the index operator makes a default transaction, and the write lands
    // in the stored object that PLookup finds afterwards.
    transactions[database].m_objects.SetAt(10, 20);
    ASSERT_NE(transactions.PLookup(database), nullptr);
    EXPECT_EQ(transactions.PLookup(database)->m_objects.GetCount(), 1);
}

TEST(MapInstances, TypeGuidSetCountsEachKeyOnce) {
    KrsHashset<GUID> types;
    const GUID a{1, 0, 0, {}};
    types.Add(a);
    types.Add(a);
    types.Add(GUID{2, 0, 0, {}});
    EXPECT_EQ(types.GetCount(), 2);
    EXPECT_TRUE(types.HasKey(a));
}

} // namespace
