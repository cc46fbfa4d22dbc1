// The array's argument checks: each refusal reports its text (assertions are on here) and changes
// nothing; accessors answer the marker address. Self-insertion warns and completes correctly.
#include "container_fixture.h"
#include "krstempl/KrsArray.h"

#include <cstdint>

namespace {

using krs::test::ContainerTest;
namespace trace = krs::test::trace;

// Starts every test with the strings a, b, c and an empty record, so that a test can provoke the
// array and read back both what was reported and what the array still holds. ClearRecords
// separates one provocation from the next and has to come before an act whose records are counted
// afresh. Joined turns the contents into one text, in which a lost, doubled or misplaced element
// shows. The later tests turn to self-insertion, where the source lies in the very block that
// grows or shifts, and to removal and the class's own allocation.
class ArrayChecks : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        for (const wchar_t* t : {L"a", L"b", L"c"})
            strings.Add(t);
        // Drops whatever the Adds recorded, so a test counts only its own reports.
        ClearRecords();
    }
    void TearDown() override {
        // strings is a member and lives on after TearDown, so its elements are released here,
        // before the base class's TearDown runs.
        strings.RemoveAll();
        ContainerTest::TearDown();
    }
    std::wstring Joined() const {
        std::wstring s;
        for (int i = 0; i < strings.GetSize(); ++i)
            s += static_cast<const wchar_t*>(strings[i]);
        return s;
    }
    KrsArray<KrsStringW, const wchar_t*> strings;
};

// Only compared as an address: the reference that an accessor answers for a bad index must not be
// read or written.
const void* const kMarker = reinterpret_cast<const void*>(uintptr_t{0xFDFD2006u});

TEST_F(ArrayChecks, AccessorsOutOfRangeAnswerTheMarker) {
    struct Row {
        intptr_t index;
    };
    for (Row row : {Row{-1}, Row{3}, Row{1000}}) {
        SCOPED_TRACE(row.index);
        ClearRecords();
        EXPECT_EQ(static_cast<const void*>(&strings.ElementAt(row.index)), kMarker);
        EXPECT_EQ(static_cast<const void*>(&std::as_const(strings).GetAt(row.index)), kMarker);
        EXPECT_EQ(Reports("(nIndex >= 0 && nIndex < m_nSize)"), 2);
    }
    KrsArray<int, int> empty;
    ClearRecords();
    EXPECT_EQ(static_cast<const void*>(&empty.GetLast()), kMarker);
    EXPECT_EQ(static_cast<const void*>(&empty.GetFirst()), kMarker);
    // This text names the state that is refused, not the one required, unlike the index check
    // above.
    EXPECT_EQ(Reports("(m_nSize<=0)"), 2);
    EXPECT_EQ(&strings.GetLast(), strings.GetData() + 2);
}

TEST_F(ArrayChecks, ReportsCarryTheHeaderNameFlagsAndColour) {
    // Leaves two elements without a report, so the single record comes from RemoveAt(5, 1), which
    // starts past the end.
    strings.RemoveLast();
    strings.RemoveAt(5, 1);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].file, "krstempl");
    EXPECT_GT(records[0].line, 0);
    EXPECT_EQ(records[0].flags, trace::kPlainFlagsSent);
    EXPECT_EQ(records[0].colour, trace::kErrorColour);
}

struct Refusal {
    const char* name;
    const char* text;
    // A plain function pointer, so the lambdas in the table capture nothing and build any second
    // array themselves.
    void (*act)(KrsArray<KrsStringW, const wchar_t*>&);
};

TEST_F(ArrayChecks, BadArgumentsAreReportedAndChangeNothing) {
    const Refusal rows[] = {
        {"SetAt(-1)", "(nIndex >= 0 && nIndex < m_nSize)", [](auto& a) { a.SetAt(-1, L"x"); }},
        {"SetAt(3)", "(nIndex >= 0 && nIndex < m_nSize)", [](auto& a) { a.SetAt(3, L"x"); }},
        {"SetSize(-1)", "(nNewSize >= 0)", [](auto& a) { a.SetSize(-1, -1); }},
        {"SetAtGrow(-2)", "(nIndex >= 0)", [](auto& a) { a.SetAtGrow(-2, L"x"); }},
        {"RemoveAt(-1)", "(nIndex >= 0)", [](auto& a) { a.RemoveAt(-1, 1); }},
        {"RemoveAt count -1", "(nCount > 0)", [](auto& a) { a.RemoveAt(0, -1); }},
        {"RemoveAt past end", "(nIndex + nCount <= m_nSize)", [](auto& a) { a.RemoveAt(2, 2); }},
        {"InsertAt(-1)", "(nIndex >= 0)", [](auto& a) { a.InsertAt(-1, L"x", 1); }},
        {"InsertAt count -1", "(nCount > 0)", [](auto& a) { a.InsertAt(0, L"x", -1); }},
        {"InsertAt array to -1", "(nIdxTo >= 0 && nCount > 0)",
         [](auto& a) {
             KrsArray<KrsStringW, const wchar_t*> other;
             other.Add(L"o");
             a.InsertAt(-1, other, 0, 1);
         }},
        {"InsertAt array slice", "(nIdxFrom<0 || nIdxFrom+nCount > ArrayFrom.GetSize())",
         [](auto& a) {
             KrsArray<KrsStringW, const wchar_t*> other;
             other.Add(L"o");
             // The source has one element and 0 + 2 > 1, while target 0 is valid, so the slice
             // check alone speaks.
             a.InsertAt(0, other, 0, 2);
         }},
        // Sound form: a target beyond the end is refused (it would shift a negative count).
        {"InsertAt array beyond end", "(nIdxTo<=m_nSize)",
         [](auto& a) {
             KrsArray<KrsStringW, const wchar_t*> other;
             other.Add(L"o");
             a.InsertAt(5, other, 0, 1);
         }},
        {"InsertAt pointer beyond end", "(nIdxTo >= 0 && nCount > 0 && nIdxTo<=m_nSize)",
         [](auto& a) {
             KrsStringW one(L"p");
             a.InsertAt(4, 1, &one);
         }},
        // Sound form: a negative capacity is refused.
        {"SetMaxSize(-1)", "(nNewMaxSize >= 0)", [](auto& a) { a.SetMaxSize(-1); }},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.name);
        ClearRecords();
        // The rows run on one array, which must stay as it was for the next row. An unchanged
        // block and capacity show that the refusal came before any growth.
        const KrsStringW* block = strings.GetData();
        const int capacity = strings.GetMaxSize();
        row.act(strings);
        EXPECT_EQ(Reports(row.text), 1);
        EXPECT_EQ(AllReports(), 1);
        EXPECT_EQ(Joined(), L"abc");
        EXPECT_EQ(strings.GetData(), block);
        EXPECT_EQ(strings.GetMaxSize(), capacity);
    }
}

TEST_F(ArrayChecks, ZeroCountsReturnWithoutReport) {
    // With a count of 0 the index is not judged: 7, -3 and 9 would each be refused with a count of
    // 1.
    strings.RemoveAt(7, 0);
    strings.InsertAt(-3, L"x", 0);
    KrsArray<KrsStringW, const wchar_t*> other;
    strings.InsertAt(9, other, 0, 0);
    strings.InsertAt(9, 0, nullptr);
    KrsArray<int, int> empty;
    empty.Jump();
    EXPECT_EQ(AllReports(), 0);
    EXPECT_EQ(Joined(), L"abc");
}

#if INTPTR_MAX > INT32_MAX
TEST_F(ArrayChecks, SixtyFourBitBuildsRefuseIndexesThatDoNotFitThirtyTwoBits) {
    struct Row {
        const char* name;
        const char* text;
        void (*act)(KrsArray<KrsStringW, const wchar_t*>&);
    };
    const intptr_t k4G = intptr_t{1} << 32;
    const intptr_t k2G = intptr_t{1} << 31;
    // Static so that the lambdas can read it without capturing, which their conversion to function
    // pointers requires.
    static intptr_t big;
    const Row rows[] = {
        {"SetAt", "(nIndex)", [](auto& a) { a.SetAt(big, L"x"); }},
        {"SetAtGrow", "(nIndex)", [](auto& a) { a.SetAtGrow(big, L"x"); }},
        {"SetSize", "(nNewSize)", [](auto& a) { a.SetSize(big, -1); }},
        {"SetSize step", "(nGrowBy)", [](auto& a) { a.SetSize(3, big); }},
        {"SetMaxSize", "(nNewMaxSize)", [](auto& a) { a.SetMaxSize(big); }},
        {"RemoveAt index", "(nIndex)", [](auto& a) { a.RemoveAt(big, 1); }},
        {"RemoveAt count", "(nCount)", [](auto& a) { a.RemoveAt(0, big); }},
        {"InsertAt element", "(nCount)", [](auto& a) { a.InsertAt(0, L"x", big); }},
        {"InsertAt pointer", "(nCount)",
         [](auto& a) {
             KrsStringW s;
             a.InsertAt(0, big, &s);
         }},
    };
    // Cut to 32 bits these would be 0, 5, -2147483648 and -1, so the first would pass for a valid
    // index if the width were not tested beforehand.
    for (intptr_t value : {k4G, k4G + 5, k2G, k4G - 1}) {
        big = value;
        // 2^32 and above fail the first bound; 2^31 up to 2^32 - 1 would fit in 32 bits without a
        // sign and fail the second.
        const std::string bound = value >= k4G ? ")<0x100000000L" : ")<0x80000000L";
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(value));
            ClearRecords();
            row.act(strings);
            // Trades the closing bracket for the bound: (nIndex) becomes (nIndex)<0x100000000L.
            const std::string text =
                std::string(row.text).substr(0, std::string(row.text).size() - 1) + bound;
            EXPECT_EQ(Reports(text.c_str()), 1);
            EXPECT_EQ(AllReports(), 1);
            EXPECT_EQ(Joined(), L"abc");
        }
    }
    // ElementAt goes on to the range test, which gives the marker.
    ClearRecords();
    EXPECT_EQ(static_cast<const void*>(&strings.ElementAt(k4G)), kMarker);
    EXPECT_EQ(Reports("(nIndex)<0x100000000L"), 1);
    EXPECT_EQ(Reports("(nIndex >= 0 && nIndex < m_nSize)"), 1);
}
#endif

TEST_F(ArrayChecks, AddingOwnElementWarnsAndStoresTheRightValue) {
    strings.FreeExtra(); // full: the growth moves the block
    strings.Add(strings[0]);
    strings.Add(strings[1]); // room to spare this time: still a self-insert
    EXPECT_EQ(Joined(), L"abcab");
    const auto warnings = Traces("KrsArray::SetAtGrow --- Self-insert, can cause problems !");
    ASSERT_EQ(warnings.size(), 0u) << "a string array receives texts by value";

    KrsArray<KrsStringW> byReference;
    byReference.Add(KrsStringW(L"q"));
    // Brings the capacity down to the size, so the next Add has to move the block that its
    // argument refers into.
    byReference.FreeExtra();
    byReference.Add(byReference[0]);
    byReference.Add(byReference[1]);
    EXPECT_EQ(byReference.GetSize(), 3);
    EXPECT_EQ(byReference[2], L"q");
    const auto selfWarnings = Traces("KrsArray::SetAtGrow --- Self-insert, can cause problems !");
    ASSERT_EQ(selfWarnings.size(), 2u);
    EXPECT_EQ(selfWarnings[0].colour, trace::kWarningColour);
    EXPECT_EQ(selfWarnings[0].file, "krstempl");
}

TEST_F(ArrayChecks, InsertingTheArrayIntoItselfYieldsItTwice) {
    strings.InsertAt(0, strings);
    EXPECT_EQ(Joined(), L"abcabc");
    EXPECT_EQ(Traces("KrsArray::InsertAt --- Self-insert, can cause problems !").size(), 1u);
    ClearRecords();
    // From abcabc the slice at 1 of length 2 is bc; put in at 3 it gives abc, bc, abc.
    strings.InsertAt(3, strings, 1, 2); // a slice of itself
    EXPECT_EQ(Joined(), L"abcbcabc");
    EXPECT_EQ(Traces("KrsArray::InsertAt --- Self-insert, can cause problems !").size(), 1u);
}

TEST_F(ArrayChecks, InsertingOwnElementCopiesItFirst) {
    KrsArray<KrsStringW> a;
    for (const wchar_t* t : {L"a", L"b", L"c"})
        a.Add(KrsStringW(t));
    a.FreeExtra();
    ClearRecords();
    // a, b, c becomes c, c, a, b, c. The argument refers to an element of the old block, so its
    // value must be saved before that block goes.
    a.InsertAt(0, a[2], 2); // growth moves the block
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[0], L"c");
    EXPECT_EQ(a[1], L"c");
    EXPECT_EQ(a[4], L"c");
    EXPECT_EQ(Traces("KrsArray::InsertAt --- Self-insert, can cause problems !").size(), 1u);
    ClearRecords();
    a.SetMaxSize(20);
    a.InsertAt(3, a[0], 1); // before the insertion point, room to spare: used in place
    EXPECT_EQ(Traces("KrsArray::InsertAt --- Self-insert, can cause problems !").size(), 0u);
    EXPECT_EQ(a[3], L"c");
}

TEST_F(ArrayChecks, PointerInsertFromOwnBlock) {
    KrsArray<int, int> a;
    for (int i = 0; i < 5; ++i)
        a.Add(i);
    a.FreeExtra();
    // The source is 3, 4, so 0 1 2 3 4 becomes 0 3 4 1 2 3 4.
    a.InsertAt(1, 2, a.GetData() + 3); // needs growth: copied through a temporary
    EXPECT_EQ(Traces("KrsArray::InsertAt --- Self-append, can cause problems !").size(), 1u);
    ASSERT_EQ(a.GetSize(), 7);
    const int expected[] = {0, 3, 4, 1, 2, 3, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a[i], expected[i]) << i;
    ClearRecords();
    a.SetMaxSize(20);
    // Elements 0 and 1 end before position 5, so shifting the tail leaves them untouched; their
    // values 0 and 3 land at 5 and 6 and the size becomes 9.
    a.InsertAt(5, 2, a.GetData()); // wholly before the insertion point with room: in place
    EXPECT_TRUE(Traces("KrsArray::InsertAt --- Self-append, can cause problems !").empty());
    EXPECT_EQ(a[5], 0);
    EXPECT_EQ(a[6], 3);
    ClearRecords();
    // 7 + 5 = 12 exceeds the 9 live elements, though it still lies within the capacity of 20, so
    // the check has to go by the size.
    a.InsertAt(0, 5, a.GetData() + 7); // runs past the live elements
    EXPECT_EQ(Reports("(selfIdxFrom + nCount > m_nSize)"), 1);
    EXPECT_EQ(a.GetSize(), 9);
}

TEST_F(ArrayChecks, RemoveAtShiftsTheTailAndKeepsTheCapacity) {
    strings.Add(L"d");
    const int capacity = strings.GetMaxSize();
    strings.RemoveAt(1, 2);
    EXPECT_EQ(Joined(), L"ad");
    EXPECT_EQ(strings.GetMaxSize(), capacity);
    strings.RemoveLast();
    EXPECT_EQ(Joined(), L"a");
    // Takes the last element; the next call finds the array empty and makes the one report.
    strings.RemoveLast();
    strings.RemoveLast();
    EXPECT_EQ(Reports("(m_nSize > 0)"), 1);
}

TEST_F(ArrayChecks, HeapArraysUseTheClassOperators) {
    const uint64_t mark = krcore_testing::MemoryMark();
    auto* a = new KrsArray<int, int>;
    a->Add(1);
    bool found = false;
    // The size tells the array object from the block that holds its element, and |= keeps a match
    // when further blocks follow.
    for (const auto& b : krcore_testing::LiveBlocks(mark))
        found |= b.file == "krstempl" && b.line == 403 && b.size == sizeof(KrsArray<int, int>);
    EXPECT_TRUE(found);
    delete a;
}

} // namespace
