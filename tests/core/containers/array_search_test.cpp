// Searching, sorting, block moves and distinct appending.
#include "container_fixture.h"
#include "krstempl/KrsArraySearch.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using krs::test::BlocksTagged;
using krs::test::ContainerTest;
namespace trace = krs::test::trace;

// Builds small arrays, runs one search, sort, move or distinct append on them, and compares the
// contents with a literal or with the result of a standard algorithm. Letters and Text turn an
// array of characters into a readable string and back, so that table rows can spell out input and
// result. Refused calls are checked from two sides: the contents stay as they were, and the
// fixture finds the expected assertion text among the monitor's records. Those records pile up
// within a test, so loops that count them clear them for each row.
class ArraySearch : public ContainerTest {};

// Adds one character at a time, so six letters end with a capacity of 11. The terminator is not
// stored.
KrsArray<wchar_t, wchar_t> Letters(const wchar_t* text) {
    KrsArray<wchar_t, wchar_t> a;
    for (; *text; ++text)
        a.Add(*text);
    return a;
}
// Takes the length from GetSize, since the array holds no terminator.
std::wstring Text(const KrsArray<wchar_t, wchar_t>& a) {
    return std::wstring(a.GetData(), a.GetData() + a.GetSize());
}

// The destination is the index the block has in the result, not a gap in the old order: moving two
// from 0 to 4 turns abcdef into cdefab, with ab at index 4. Moving a block onto itself and moving
// nothing both leave the text alone.
TEST_F(ArraySearch, MoveTable) {
    struct Row {
        intptr_t dest, src, count;
        const wchar_t* result;
    };
    const Row rows[] = {
        {0, 3, 2, L"deabcf"}, {4, 0, 2, L"cdefab"}, {1, 2, 3, L"acdebf"},
        {2, 1, 3, L"aebcdf"}, {0, 5, 1, L"fabcde"}, {5, 0, 1, L"bcdefa"},
        {0, 1, 5, L"bcdefa"}, {3, 3, 2, L"abcdef"}, {2, 0, 0, L"abcdef"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "Move(" << row.dest << ", " << row.src << ", " << row.count << ")");
        auto a = Letters(L"abcdef");
        // Taken after the array has its block, so a tagged block found later is either scratch
        // that was not returned or a replacement for the array's own block.
        const uint64_t mark = krcore_testing::MemoryMark();
        const auto before = krcore_testing::Statistics();
        a.Move(row.dest, row.src, row.count);
        EXPECT_EQ(Text(a), row.result);
        // Moving must not change the capacity that Letters built up.
        EXPECT_EQ(a.GetMaxSize(), 11);
        // At most the one scratch block, given back.
        EXPECT_LE(krcore_testing::Statistics().allocations - before.allocations, 1u);
        EXPECT_TRUE(BlocksTagged(mark, "krstempl").empty());
    }
    EXPECT_EQ(AllReports(), 0);
}

// With six elements, 5 + 2 = 7 passes the end first as source and then as destination; the other
// rows make one argument negative. A destination that leaves no room for the block is refused, not
// clipped.
TEST_F(ArraySearch, MoveRefusesRangesOutsideTheArray) {
    const char* text = "(nCount < 0 || srcIndex < 0 || srcIndex+nCount > m_nSize || destIndex < 0 || "
                       "destIndex+nCount > m_nSize)";
    for (auto args : {std::array<intptr_t, 3>{0, 5, 2}, {5, 0, 2}, {-1, 0, 1}, {0, -1, 1}, {0, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << args[0] << "," << args[1] << "," << args[2]);
        // Without this the count of one report would fail from the second row on.
        ClearRecords();
        auto a = Letters(L"abcdef");
        a.Move(args[0], args[1], args[2]);
        EXPECT_EQ(Text(a), L"abcdef");
        EXPECT_EQ(Reports(text), 1);
    }
}

// The scratch block has to be obtained before the first element moves, or the failure would leave
// the text half shifted.
TEST_F(ArraySearch, MoveScratchOutOfMemoryLeavesTheArray) {
    auto a = Letters(L"abcdef");
    krcore_testing::FailNthAllocation(1);
    EXPECT_THROW(a.Move(0, 3, 2), HRESULT);
    EXPECT_EQ(Text(a), L"abcdef");
    EXPECT_EQ(Traces("E_CHECK_OUT_OF_MEMORY").size(), 1u);
}

// An item count of zero means up to the end: from index 2, dbface keeps db and sorts face to feca.
// With start 1 and count 3 only bfa is sorted, which gives dabfce.
TEST_F(ArraySearch, SortTable) {
    struct Row {
        bool ascending;
        intptr_t from, items;
        const wchar_t* input;
        const wchar_t* result;
    };
    const Row rows[] = {
        {true, 0, 0, L"dbface", L"abcdef"},
        {false, 0, 0, L"dbface", L"fedcba"},
        {false, 2, 0, L"dbface", L"dbfeca"},
        {true, 1, 3, L"dbface", L"dabfce"},
        {true, 4, 1, L"dbface", L"dbface"},
        {true, 0, 0, L"aaaaaa", L"aaaaaa"},
        {true, 0, 0, L"zyxwvutsrqponmlkjihgfedcba", L"abcdefghijklmnopqrstuvwxyz"},
        {false, 0, 0, L"abab", L"bbaa"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "Sort(" << row.ascending << ", " << row.from << ", " << row.items << ")");
        auto a = Letters(row.input);
        a.Sort(row.ascending, row.from, row.items);
        EXPECT_EQ(Text(a), row.result);
    }
    EXPECT_EQ(AllReports(), 0);
}

// The expected order is computed with lstrcmpW instead of written out, because that function
// compares by the user's locale. The five strings all differ under it, so there is one correct
// order.
TEST_F(ArraySearch, SortOrdersStringsByCaseSensitiveCompare) {
    KrsArray<KrsStringW, const wchar_t*> a;
    for (const wchar_t* t : {L"beta", L"Alpha", L"alpha", L"Beta", L"gamma"})
        a.Add(t);
    a.Sort(true);
    std::vector<std::wstring> got;
    for (int i = 0; i < a.GetSize(); ++i)
        got.emplace_back(a[i]);
    std::vector<std::wstring> want{L"beta", L"Alpha", L"alpha", L"Beta", L"gamma"};
    std::sort(want.begin(), want.end(), [](const std::wstring& x, const std::wstring& y) {
        return lstrcmpW(x.c_str(), y.c_str()) < 0;
    });
    EXPECT_EQ(got, want);
}

TEST_F(ArraySearch, SortOfManyElementsMatchesStdSortAndStaysShallow) {
    // The fixed seed repeats the same sequence on each run.
    std::mt19937 random(7);
    KrsArray<int, int> a;
    std::vector<int> v;
    for (int i = 0; i < 20000; ++i) {
        // 20000 values below 1000 bring many duplicates, which a partition step has to cope with.
        // Equal ints cannot be told apart, so the comparison with std::sort does not depend on
        // stability.
        const int x = static_cast<int>(random() % 1000);
        a.Add(x);
        v.push_back(x);
    }
    a.Sort(false);
    std::sort(v.begin(), v.end(), std::greater<>());
    EXPECT_TRUE(std::equal(v.begin(), v.end(), a.GetData()));
    // An ordering on which the middle pivot splits off little at a time (organ pipe): quadratic
    // time whatever the recursion, but the recursion only takes the smaller part.
    KrsArray<int, int> pipe;
    // Climbs from 0 to 4999, then falls from 5000 to 1.
    for (int i = 0; i < 10000; ++i)
        pipe.Add(i < 5000 ? i : 10000 - i);
    pipe.Sort(true);
    EXPECT_TRUE(std::is_sorted(pipe.GetData(), pipe.GetData() + pipe.GetSize()));
}

// The row {4, 3} passes each comparison in the quoted text, as 4 < 6 and 3 <= 6, yet 4 + 3 = 7
// runs past six elements. It is refused with the same report.
TEST_F(ArraySearch, SortRefusesBadRanges) {
    const char* text = "(iFrom<0 || iFrom>=m_nSize || nItems<0 || nItems>m_nSize)";
    for (auto args :
         {std::array<intptr_t, 2>{-1, 0}, {6, 0}, {0, -1}, {0, 7}, {4, 3} /* runs past the end */}) {
        SCOPED_TRACE(testing::Message() << args[0] << "," << args[1]);
        ClearRecords();
        auto a = Letters(L"fedcba");
        a.Sort(true, args[0], args[1]);
        EXPECT_EQ(Text(a), L"fedcba");
        EXPECT_EQ(Reports(text), 1);
    }
    KrsArray<int, int> empty;
    ClearRecords();
    // An empty array returns before the range is checked. Otherwise even the default start of 0
    // would be reported, being no smaller than the size.
    empty.Sort(true, 3, 3);
    EXPECT_EQ(AllReports(), 0);
}

TEST_F(ArraySearch, FindContainsRemove) {
    KrsArray<int, int> a;
    for (int x : {5, 7, 5, 9})
        a.Add(x);
    // Starts at a value no search returns here, so an index that was not written would show.
    intptr_t index = 42;
    EXPECT_TRUE(a.find(5, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(a.find(5, index, 1));
    EXPECT_EQ(index, 2);
    // A miss sets the index to -1; FindNoCase, tested below, leaves it alone.
    EXPECT_FALSE(a.find(6, index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(a.contains(9));
    // The 7 sits at index 1, before the start.
    EXPECT_FALSE(a.contains(7, 2));
    // Removes the 5 at index 2 and leaves 5, 7, 9.
    EXPECT_TRUE(a.Remove(5, 1)); // the first at or after the start only
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], 5);
    EXPECT_EQ(a[2], 9);
    EXPECT_FALSE(a.Remove(6));
    EXPECT_EQ(AllReports(), 0);

    // A negative start is refused: false, index -1.
    index = 42;
    EXPECT_FALSE(a.find(5, index, -1));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(a.Remove(5, -2));
    EXPECT_EQ(a.GetSize(), 3);
    // One report comes from find and one from Remove; the failed searches above made none.
    EXPECT_EQ(Reports("(start >= 0)"), 2);
}

// The Cyrillic entry shows that case folding reaches beyond ASCII. After a miss or a refused start
// the index keeps its value of 42, so callers have to go by the returned bool.
TEST_F(ArraySearch, FindNoCaseLeavesTheIndexWhenAbsent) {
    KrsArray<KrsStringW, const wchar_t*> a;
    for (const wchar_t* t : {L"Layer", L"Color", L"layer", L"\u0416\u0418\u0420"})
        a.Add(t);
    intptr_t index = 42;
    EXPECT_TRUE(a.FindNoCase(L"LAYER", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(a.FindNoCase(L"LAYER", index, 1));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(a.FindNoCase(L"\u0436\u0438\u0440", index));
    EXPECT_EQ(index, 3);
    index = 42;
    EXPECT_FALSE(a.FindNoCase(L"linetype", index));
    EXPECT_EQ(index, 42);
    EXPECT_FALSE(a.FindNoCase(L"layer", index, -1));
    EXPECT_EQ(index, 42);
    EXPECT_EQ(Reports("(start >= 0)"), 1);
}

// Returns true when the element was appended and false when the array is left as it was.
TEST_F(ArraySearch, AddDistinctOfAnElement) {
    KrsArray<KrsStringW> a;
    EXPECT_TRUE(a.AddDistinct(KrsStringW(L"x")));
    EXPECT_FALSE(a.AddDistinct(KrsStringW(L"x")));
    EXPECT_FALSE(a.AddDistinct(a[0])); // one of its own elements: not searched
    EXPECT_TRUE(a.AddDistinct(KrsStringW(L"y")));
    EXPECT_EQ(a.GetSize(), 2);
}

// Both paths of the array form give the same result; only the large one advises the hash set.
TEST_F(ArraySearch, AddDistinctOfAnArray) {
    struct Row {
        int ours, theirs;
        bool advice;
    };
    // One more element is added to theirs below, so the pairs are really 20 and 41, 40 and 20, 21
    // and 22, 300 and 501. The first two show that one array of 20 is enough to stay on the plain
    // path.
    for (Row row : {Row{20, 40, false}, Row{40, 19, false}, Row{21, 21, true}, Row{300, 500, true}}) {
        SCOPED_TRACE(testing::Message() << row.ours << " and " << row.theirs);
        ClearRecords();
        KrsArray<int64_t, int64_t> ours;
        KrsArray<int64_t, int64_t> theirs;
        for (int i = 0; i < row.ours; ++i)
            ours.Add(i * 2); // evens
        // Even i becomes i + 1000000, far above the largest value in ours (598), and odd i stays
        // as it is, so nothing here matches ours.
        for (int i = 0; i < row.theirs; ++i)
            theirs.Add(i % 2 ? i : i / 2 * 2 + 1000000); // odds and new evens, once each
        theirs.Add(1);                                   // a duplicate within theirs (one element more)
        // Builds the expected result by linear search: ours first, then each new value in the
        // order it first appears in theirs. The hash path must keep that order too.
        std::vector<int64_t> want(ours.GetData(), ours.GetData() + ours.GetSize());
        for (int i = 0; i < theirs.GetSize(); ++i)
            if (std::find(want.begin(), want.end(), theirs[i]) == want.end())
                want.push_back(theirs[i]);
        EXPECT_TRUE(ours.AddDistinct(theirs));
        EXPECT_EQ(std::vector<int64_t>(ours.GetData(), ours.GetData() + ours.GetSize()), want);
        const auto advice = Traces("KrsArray::AddDistinct(KrsArray), Use KrsHashset to optimize operation");
        EXPECT_EQ(advice.size(), row.advice ? 1u : 0u);
        if (!advice.empty()) {
            EXPECT_EQ(advice[0].colour, trace::kWarningColour);
            EXPECT_EQ(advice[0].line, 0);
            EXPECT_FALSE(advice[0].hasFileAddress);
        }
        // Everything is present by now, so nothing is appended. The advice was counted before this
        // call, which may trace again.
        EXPECT_FALSE(ours.AddDistinct(theirs));
        // Appending an array to itself finds nothing new and must not grow it while reading it.
        EXPECT_FALSE(ours.AddDistinct(ours));
    }
}

// With 30 strings on each side the hash path is taken. The ranges 0 to 29 and 25 to 54 share five
// names, so 25 are appended and the size is 55.
TEST_F(ArraySearch, AddDistinctOfStringArraysThroughTheHashSet) {
    KrsArray<KrsStringW, const wchar_t*> ours;
    KrsArray<KrsStringW, const wchar_t*> theirs;
    for (int i = 0; i < 30; ++i) {
        ours.Add((L"layer" + std::to_wstring(i)).c_str());
        theirs.Add((L"layer" + std::to_wstring(i + 25)).c_str());
    }
    EXPECT_TRUE(ours.AddDistinct(theirs));
    ASSERT_EQ(ours.GetSize(), 55);
    EXPECT_EQ(ours[30], L"layer30");
    EXPECT_EQ(ours[54], L"layer54");
    EXPECT_EQ(Traces("KrsArray::AddDistinct(KrsArray), Use KrsHashset to optimize operation").size(), 1u);
}

} // namespace
