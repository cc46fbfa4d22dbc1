// The element helpers: checks and refusals, construction on zeroed storage, the destruction guard
// and the DefecateMem fill (on in this process), and the krcore-served element types.
#include "krcore_testing.h"
#include "krstempl/KrsElements.h"
#include "krstempl/KrsWorkIdElements.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// Runs the construct, destruct, copy, compare and address-of helpers on storage filled with a
// known byte pattern, then reads back the values or raw bytes. Refused calls are checked through
// the load-time trace monitor, which must hold one report with the expected expression and line.
// That monitor is shared by the whole process, so SetUp clears it, and a test that provokes
// several reports clears it again between them. SetUp also requires assertions and DefecateMem to
// be on, since the expected reports and the 0xFC fill depend on them.
class ElementHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(krsAssertionsOn());
        ASSERT_TRUE(krsDefecateMem());
        krs::test::loadTimeMonitor().Clear();
    }
    static std::vector<krs::test::CapturedTrace> Reports() { return krs::test::loadTimeMonitor().Records(); }
    // Demands exactly one report since the last Clear, so a helper that carries on past a refused
    // check and reports again fails too. The expression is widened one char at a time, which suits
    // plain ASCII text only. The ASSERT leaves just this function, which is enough to protect the
    // accesses to reports[0].
    static void ExpectOneReport(const char* expression, int line) {
        auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find(L"Expression: '" +
                                       std::wstring(expression, expression + std::strlen(expression)) + L"'"),
                  std::wstring::npos)
            << reports[0].text.size();
        EXPECT_EQ(reports[0].file, "krstempl");
        EXPECT_EQ(reports[0].line, line);
    }
};

// The constructor leaves unset alone, so that field shows what the storage held just before
// construction.
struct PartlySet {
    int set;
    int unset;
    PartlySet() : set(5) {}
};

// The marks live outside the objects because the objects' own bytes are overwritten by the fill
// after destruction.
int gDestroyed[5];
struct ThrowsOnTwo {
    int index;
    // Destructors are noexcept by default, and a throw from one would end the process;
    // noexcept(false) lets the exception reach the helper's guard.
    ~ThrowsOnTwo() noexcept(false) {
        // Marked before the throw, so element 2 counts as entered although its destructor does not
        // finish.
        gDestroyed[index] = 1;
        if (index == 2)
            throw std::runtime_error("destructor");
    }
};

// Overwrites the objects' bytes without running destructors, so it fits only elements that own
// nothing at that moment.
template <class T, size_t N> void fill(std::array<T, N>& storage, unsigned char byte) {
    std::memset(static_cast<void*>(storage.data()), byte, sizeof(T) * N);
}

template <class T> bool allBytes(const T* p, size_t count, unsigned char byte) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    for (size_t i = 0; i < count * sizeof(T); ++i)
        if (bytes[i] != byte)
            return false;
    return true;
}

TEST_F(ElementHelpers, ConstructionZeroesBeforeTheConstructor) {
    // The array has already constructed its elements, so the 0xAB fill is what makes the test
    // meaningful: a zero in unset can then come only from the helper.
    alignas(PartlySet) std::array<PartlySet, 3> storage;
    fill(storage, 0xAB);
    KrsConstructElements(storage.data(), 3);
    for (const auto& e : storage) {
        EXPECT_EQ(e.set, 5);
        EXPECT_EQ(e.unset, 0);
    }
    // A type without a constructor shows the zeroing alone: all 32 bytes must change from 0xAB to
    // 0.
    std::array<long long, 4> plain;
    fill(plain, 0xAB);
    KrsConstructElements(plain.data(), 4);
    EXPECT_TRUE(allBytes(plain.data(), 4, 0));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ElementHelpers, ZeroCountDoesNothing) {
    // The sevens would turn into zeros or 0xFC bytes if any helper touched an element despite the
    // zero count.
    std::array<int, 2> block{7, 7};
    KrsConstructElements(block.data(), 0);
    KrsDestructElements(block.data(), 0);
    KrsCopyElements(block.data(), block.data(), 0);
    EXPECT_EQ(block[0], 7);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ElementHelpers, NegativeCountIsReportedAndRefused) {
    const struct {
        const char* name;
        int line;
        void (*call)(long long*);
    } rows[] = {
        {"construct", 205, [](long long* p) { KrsConstructElements(p, -1); }},
        {"destruct", 223, [](long long* p) { KrsDestructElements(p, -3); }},
        {"copy", 248, [](long long* p) { KrsCopyElements(p, p + 1, -2); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs an empty monitor, or the second row would already see two reports.
        krs::test::loadTimeMonitor().Clear();
        std::array<long long, 4> block;
        fill(block, 0x5A);
        row.call(block.data());
        EXPECT_TRUE(allBytes(block.data(), 4, 0x5A)); // not even the DefecateMem fill
        ExpectOneReport("(nCount<0)", row.line);
    }
}

TEST_F(ElementHelpers, UnreadableBlocksAreReportedAndRefused) {
    std::array<int, 3> readable{1, 2, 3};
    int* const unreadable = nullptr;
    // The element type is spelled out because a bare nullptr gives the compiler nothing to deduce
    // it from.
    KrsConstructElements<PartlySet>(nullptr, 2);
    ExpectOneReport("((!IsBadReadPtr((const void*)(pElements), nCount * sizeof(TYPE))))", 208);

    krs::test::loadTimeMonitor().Clear();
    KrsDestructElements<PartlySet>(nullptr, 2);
    ExpectOneReport("(nCount == 0 || (!IsBadReadPtr((const void*)(pElements), nCount * sizeof(TYPE))))", 229);

    krs::test::loadTimeMonitor().Clear();
    // The source must pass its own check so that only the destination is at fault: three ints give
    // 12 readable bytes, and one long long needs 8.
    KrsCopyElements<long long>(nullptr, reinterpret_cast<const long long*>(readable.data()), 1);
    ExpectOneReport("((!IsBadReadPtr((const void*)(pDest), nCount * sizeof(TYPE))))", 251);

    krs::test::loadTimeMonitor().Clear();
    std::array<long long, 3> destination{4, 5, 6};
    KrsCopyElements<long long>(destination.data(), reinterpret_cast<const long long*>(unreadable), 3);
    ExpectOneReport("((!IsBadReadPtr((const void*)(pSrc), nCount * sizeof(TYPE))))", 252);
    // The refusal comes before the first assignment, so the destination keeps 4, 5, 6.
    EXPECT_EQ(destination, (std::array<long long, 3>{4, 5, 6}));
}

TEST_F(ElementHelpers, ThrowingDestructorStopsTheLoopAndTheBlockIsStillFilled) {
    // Raw bytes keep the compiler from destroying the elements at the end of the scope. By then
    // they hold 0xFC, so index would be far outside gDestroyed.
    alignas(ThrowsOnTwo) unsigned char raw[5 * sizeof(ThrowsOnTwo)];
    auto* storage = reinterpret_cast<ThrowsOnTwo*>(raw);
    for (int i = 0; i < 5; ++i)
        ::new (static_cast<void*>(storage + i)) ThrowsOnTwo{i};
    std::memset(gDestroyed, 0, sizeof gDestroyed);
    KrsDestructElements(storage, 5);
    EXPECT_EQ(gDestroyed[0], 1);
    EXPECT_EQ(gDestroyed[1], 1);
    EXPECT_EQ(gDestroyed[2], 1); // entered, cut short by its own throw
    EXPECT_EQ(gDestroyed[3], 0);
    EXPECT_EQ(gDestroyed[4], 0);
    // The fill covers all five elements, including 3 and 4, whose destructors were never called.
    EXPECT_TRUE(allBytes(storage, 5, 0xFC));
    ExpectOneReport("(\"FATAL in KrsDestructElements\")", 237);
}

TEST_F(ElementHelpers, CopyAssignsElementByElement) {
    std::array<PartlySet, 3> source, destination;
    // Both arrays hold 5 in set from construction, so only unset can show that a copy took place.
    for (int i = 0; i < 3; ++i)
        source[i].unset = 10 + i;
    KrsCopyElements(destination.data(), source.data(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(destination[i].unset, 10 + i);
}

TEST_F(ElementHelpers, CompareRefusesUnreadableKeys) {
    const GUID* storedNull = nullptr;
    const GUID key{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // The null element is refused with a report and a false result. As only one report is
    // expected, the second check must not add its own.
    EXPECT_FALSE(KrsCompareElements(storedNull, &key));
    ExpectOneReport("((!IsBadReadPtr((const void*)(pElement1), sizeof(TYPE))))", 262); // argument not tested

    krs::test::loadTimeMonitor().Clear();
    EXPECT_FALSE(KrsCompareElements(&key, static_cast<const GUID*>(nullptr)));
    ExpectOneReport("((!IsBadReadPtr((const void*)(pElement2), sizeof(ARG_TYPE))))", 263);

    GUID same = key;
    EXPECT_TRUE(KrsCompareElements(&same, &key));
    // Changing just the last of the 16 bytes must break equality, so a comparison of only part of
    // the GUID would fail here.
    same.Data4[7] = 0;
    EXPECT_FALSE(KrsCompareElements(&same, &key));
}

TEST_F(ElementHelpers, StringKeysCompareByBufferLengthAndText) {
    KrsStringW stored(L"Key");
    // The helper takes the address of a key, so a text key arrives as a pointer to the pointer.
    // Case matters: "Key" matches and "key" does not.
    const wchar_t* text = L"Key";
    EXPECT_TRUE(KrsCompareElements(&stored, &text));
    const wchar_t* other = L"key";
    EXPECT_FALSE(KrsCompareElements(&stored, &other));
    KrsStringW same(L"Key");
    const KrsStringW* sameKey = &same;
    EXPECT_TRUE(KrsCompareElements(&stored, sameKey));
}

TEST_F(ElementHelpers, WorkIdsCompareByGuidOnly) {
    const GUID g{0x11223344, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // a and b share the GUID but have sub-indexes 0 and 7, and must match. a and c share sub-index
    // 0 but differ in GUID, and must not.
    krsWorkID a(g, 0), b(g, 7), c(GUID{}, 0);
    EXPECT_TRUE(KrsCompareElements(&a, static_cast<const krsWorkID*>(&b)));
    EXPECT_FALSE(KrsCompareElements(&a, static_cast<const krsWorkID*>(&c)));
}

TEST_F(ElementHelpers, WorkIdsConstructNullAndCopyThroughKrcore) {
    alignas(krsWorkID) std::array<krsWorkID, 2> storage;
    fill(storage, 0x33);
    KrsConstructElements(storage.data(), 2);
    EXPECT_TRUE(storage[0].isNull());
    // Zeroed storage alone would read 0 here, so -1 proves that the constructor ran after the
    // zeroing.
    EXPECT_EQ(storage[1].subIndex, -1);
    const krsWorkID source[2] = {krsWorkID(GUID{1, 0, 0, {}}, 4), krsWorkID(GUID{2, 0, 0, {}}, 5)};
    KrsCopyElements(storage.data(), source, 2);
    EXPECT_EQ(storage[0], source[0]);
    EXPECT_EQ(storage[1], source[1]);
    KrsDestructElements(storage.data(), 2);
    EXPECT_TRUE(allBytes(storage.data(), 2, 0xFC));
}

TEST_F(ElementHelpers, StringElementsAreServedByKrcore) {
    krcore_testing::MemoryCheckpoint checkpoint;
    // Raw storage: the helpers alone construct and destroy these strings.
    alignas(KrsStringW) unsigned char raw[3 * sizeof(KrsStringW)];
    std::memset(raw, 0x77, sizeof raw);
    auto* storage = reinterpret_cast<KrsStringW*>(raw);
    KrsConstructElements(storage, 3);
    // Zeroing alone would leave null pointers; a constructed string points at the shared empty
    // text instead.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(storage[i].m_pchData, KrsStringW::NilString().m_pchData);
    {
        // These strings are destroyed when the inner block closes, so the reads after it show that
        // the copies keep their text without the sources.
        const KrsStringW source[3] = {L"a", L"bb", L"ccc"};
        KrsCopyElements(storage, source, 3);
    }
    EXPECT_EQ(std::wstring(storage[2].m_pchData), L"ccc");
    EXPECT_EQ(storage[1].GetData()->nDataLength, 2);
    KrsDestructElements(storage, 3);
    EXPECT_TRUE(allBytes(storage, 3, 0xFC));
    // The fill has wiped the pointers to the text by now, so the destructors must have released
    // the buffers first; a skipped destructor would leave a live block.
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

// Ints and pointers are plain values of the header, doubles are served by krcore: the same results.
TEST_F(ElementHelpers, NumbersAndPointersConstructCopyAndDestroy) {
    std::array<int, 3> ints;
    fill(ints, 0x11);
    KrsConstructElements(ints.data(), 3);
    EXPECT_EQ(ints, (std::array<int, 3>{0, 0, 0}));
    const int intSource[3] = {1, -2, 3};
    KrsCopyElements(ints.data(), intSource, 3);
    EXPECT_EQ(ints, (std::array<int, 3>{1, -2, 3}));
    KrsDestructElements(ints.data(), 3);
    EXPECT_TRUE(allBytes(ints.data(), 3, 0xFC));

    std::array<double, 2> doubles;
    fill(doubles, 0x11);
    KrsConstructElements(doubles.data(), 2);
    EXPECT_EQ(doubles[1], 0.0);
    const double doubleSource[2] = {1.5, -2.25};
    KrsCopyElements(doubles.data(), doubleSource, 2);
    EXPECT_EQ(doubles[1], -2.25);

    std::array<void*, 2> pointers;
    fill(pointers, 0x11);
    KrsConstructElements(pointers.data(), 2);
    // The pointer is not dereferenced; the check is that zeroed bytes read as null instead of the
    // 0x11 pattern.
    EXPECT_EQ(pointers[0], nullptr);
}

struct OverloadsAddressOf {
    int value;
    // A plain &e yields null for this type, so a helper that used the ordinary operator would lose
    // the element.
    const void* operator&() const { return nullptr; }
};

TEST_F(ElementHelpers, AddressOfIgnoresTheElementsOwnOperator) {
    OverloadsAddressOf e{1};
    EXPECT_EQ(static_cast<void*>(KrsAddressOf(e)), static_cast<void*>(std::addressof(e)));
}

} // namespace
