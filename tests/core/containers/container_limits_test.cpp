// Edge cases at the limits: sums of an index and a count near INT32_MAX (which wrap in the 32-bit
// builds unless computed wide) are refused without a throw and change nothing; empty containers;
// entries removed while a walk is on them.
#include "container_fixture.h"
#include "krstempl/KrsArraySearch.h"
#include "krstempl/KrsMap.h"

#include <cstdint>
#include <string>

namespace {

using krs::test::ContainerTest;

using Strings = KrsArray<KrsStringW, const wchar_t*>;
using TextMap = KrsMap<KrsStringW, const wchar_t*, int, int>;

// Pushes arrays and maps to their edges and checks that they answer quietly or refuse with one
// assertion report. The overflow test is a table of calls that all go through the same check of
// reports and contents. The other tests walk empty containers, or remove entries in the middle of
// a walk, and expect no report at all. Joined turns a string array into one text, so a single
// comparison covers both order and size.
class ContainerLimits : public ContainerTest {
protected:
    static std::wstring Joined(const Strings& a) {
        std::wstring s;
        for (int i = 0; i < a.GetSize(); ++i)
            s += static_cast<const wchar_t*>(a[i]);
        return s;
    }
};

TEST_F(ContainerLimits, SumsPastInt32MaxAreRefusedWithoutThrowing) {
    // Has the width of an index, so in a 32-bit build 1 + kMax wraps to -2147483648. That would
    // pass a test such as sum <= 3, and the call would go ahead.
    constexpr intptr_t kMax = INT32_MAX;
    struct Row {
        const char* name;
        const char* text;
        // Leaves the target without elements, so the slice row would show anything copied from the
        // source.
        bool startEmpty;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        void (*act)(Strings&, const Strings&);
    };
    const Row rows[] = {
        {"RemoveAt", "(nIndex + nCount <= m_nSize)", false,
         [](Strings& a, const Strings&) { a.RemoveAt(1, kMax); }},
        {"Move",
         "(nCount < 0 || srcIndex < 0 || srcIndex+nCount > m_nSize || destIndex < 0 || destIndex+nCount > "
         "m_nSize)",
         false, [](Strings& a, const Strings&) { a.Move(1, 2, kMax); }},
        {"Sort", "(iFrom<0 || iFrom>=m_nSize || nItems<0 || nItems>m_nSize)", false,
         [](Strings& a, const Strings&) { a.Sort(true, 1, kMax); }},
        {"InsertAt slice", "(nIdxFrom<0 || nIdxFrom+nCount > ArrayFrom.GetSize())", true,
         [](Strings& a, const Strings& from) { a.InsertAt(0, from, 1, kMax); }},
        {"SetAtGrow", "(nIndex + 1)<0x80000000L", false,
         [](Strings& a, const Strings&) { a.SetAtGrow(kMax, L"x"); }},
        {"InsertAt element", "(nIndex + nCount)<0x80000000L", false,
         [](Strings& a, const Strings&) { a.InsertAt(kMax, L"x", 1); }},
        {"InsertAt pointer", "(nIdxTo + nCount)<0x80000000L", false,
         [](Strings& a, const Strings& from) { a.InsertAt(3, kMax, from.GetData()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Strings a;
        Strings from;
        for (const wchar_t* t : {L"a", L"b", L"c"}) {
            from.Add(t);
            if (!row.startEmpty)
                a.Add(t);
        }
        // Drops what was recorded for earlier rows, so both counts below belong to this call.
        ClearRecords();
        EXPECT_NO_THROW(row.act(a, from));
        EXPECT_EQ(Reports(row.text), 1);
        // Together with the line above this means that the named assertion was the only one: the
        // call must stop there and not run into a second check.
        EXPECT_EQ(AllReports(), 1);
        EXPECT_EQ(Joined(a), row.startEmpty ? L"" : L"abc");
        EXPECT_EQ(Joined(from), L"abc");
    }
}

// A missed find still writes -1 to the index, while zero counts at index 0 are valid and go
// unreported.
TEST_F(ContainerLimits, EmptyContainersAnswerWithoutFaults) {
    Strings a;
    intptr_t index = 7;
    EXPECT_FALSE(a.find(L"x", index));
    EXPECT_EQ(index, -1);
    a.Sort(true);
    a.Move(0, 0, 0);
    a.RemoveAt(0, 0);
    a.FreeExtra();
    a.RemoveAll();
    Strings b;
    EXPECT_FALSE(a.AddDistinct(b));
    a.Append(b);
    a = b;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(AllReports(), 0);

    TextMap map;
    EXPECT_FALSE(map.RemoveKey(L"x"));
    EXPECT_EQ(map.PLookup(L"x"), nullptr);
    EXPECT_EQ(map.Compact(true), 0);
    int visited = 0;
    // Needs no test for emptiness: with a count of 0, a head index of 0 or more ends the loop at
    // once, as does a negative tail index in the loop below.
    for (KrsMapIndex idx = map.GetHeadIndex(true); idx < map.GetCount(); ++idx)
        ++visited;
    for (KrsMapIndex idx = map.GetTailIndex(true); idx >= 0; --idx)
        ++visited;
    EXPECT_EQ(visited, 0);
    TextMap copy;
    copy = map;
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(AllReports(), 0);
}

// The key passed to RemoveKey is the text inside the entry being removed, so it must stay readable
// until the entry has been found. Afterwards neither walk uses the key pointer again.
TEST_F(ContainerLimits, RemovingEachEntryDuringAWalk) {
    const wchar_t* const keys[] = {L"a", L"b", L"c", L"d", L"e"};
    {
        // Bucket order: the next position is taken before the entry is handed out.
        TextMap map;
        for (int i = 0; i < 5; ++i)
            map.SetAt(keys[i], i);
        int removed = 0;
        KRS_POSITION pos = map.GetStartPosition();
        while (pos) {
            KrsStringW* key;
            int* value;
            map.GetNextAssoc(pos, key, value);
            ASSERT_NE(key, nullptr);
            // RemoveKey returns true for an entry it removed, so the sum counts the successful
            // removals.
            removed += map.RemoveKey(static_cast<const wchar_t*>(*key));
        }
        EXPECT_EQ(removed, 5);
        EXPECT_TRUE(map.IsEmpty());
        // Removing the last entry also gives up the bucket array.
        EXPECT_FALSE(map.HasBucketArray());
    }
    {
        // Insertion order, backward: each removal leaves a hole behind the index.
        TextMap map;
        for (int i = 0; i < 5; ++i)
            map.SetAt(keys[i], i);
        std::wstring order;
        // The tail index is taken once. Each removal empties a slot the walk has finished with,
        // and the lower indexes still to come keep their entries, which gives the order edcba.
        for (KrsMapIndex idx = map.GetTailIndex(false); idx >= 0; --idx) {
            const KrsStringW* key = map.GetKeyAt(idx);
            ASSERT_NE(key, nullptr);
            order += static_cast<const wchar_t*>(*key);
            EXPECT_TRUE(map.RemoveKey(static_cast<const wchar_t*>(*key)));
        }
        EXPECT_EQ(order, L"edcba");
        // Holes left by the removals do not count as entries, although Compact was not called.
        EXPECT_TRUE(map.IsEmpty());
    }
    EXPECT_EQ(AllReports(), 0);
}

} // namespace
