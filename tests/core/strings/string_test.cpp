// The inline string layer and the members bound to krcore.
#include "krstempl/KrsString.h"
#include "support/assertion_report.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises KrsStringW and KrsStringA from construction through comparison, appending, conversion
// and indexing, including null text and indexes out of range. Results are read from the string
// itself or from the header in front of its characters. Bad accesses are checked through the
// load-time trace monitor, which the whole process shares; SetUp clears it so that a test sees
// only its own reports, and stops the test when assertions are off.
class Strings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(krsAssertionsOn()) << "krcore.ini beside the test and a monitor at load";
        krs::test::loadTimeMonitor().Clear();
    }
    static std::vector<krs::test::CapturedTrace> Reports() { return krs::test::loadTimeMonitor().Records(); }
};

TEST_F(Strings, DefaultStringIsKrcoresEmptyString) {
    KrsStringW s;
    EXPECT_EQ(s.m_pchData, KrsStringW::NilString().m_pchData);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0);
    // Null and empty text both count as equal to an empty string, so callers may pass either one.
    EXPECT_EQ(s.Compare(nullptr), 0);
    EXPECT_EQ(s.Compare(L""), 0);
    EXPECT_EQ(s.CompareNoCase(nullptr), 0);
    EXPECT_EQ(s.CompareNoCase(L""), 0);
    EXPECT_TRUE(s == nullptr);
    EXPECT_TRUE(s == L"");
    KrsStringA a;
    EXPECT_EQ(a.m_pchData, KrsStringA::NilString().m_pchData);
    EXPECT_TRUE(a.IsEmpty());
}

TEST_F(Strings, HeaderLiesTwelveBytesBeforeTheCharacters) {
    KrsStringW s(L"abcd");
    // The casts to char* make the subtraction count bytes; on wchar_t pointers, 12 would mean 12
    // characters.
    EXPECT_EQ(reinterpret_cast<char*>(s.GetData()), reinterpret_cast<char*>(s.m_pchData) - 12);
    // The length counts characters without the terminator, so "abcd" gives 4 whatever the size of
    // wchar_t.
    EXPECT_EQ(s.GetData()->nDataLength, 4);
    EXPECT_FALSE(s.IsEmpty());
}

TEST_F(Strings, NullTextIsTheEmptyText) {
    KrsStringW s(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    KrsStringW t(L"text");
    t = static_cast<const wchar_t*>(nullptr);
    EXPECT_TRUE(t.IsEmpty());
    KrsStringW u(L"keep");
    // Appending null must add nothing and keep the existing text, unlike assigning null, which
    // empties the string.
    u += static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(u, L"keep");
    KrsStringA a(static_cast<const char*>(nullptr));
    EXPECT_TRUE(a.IsEmpty());
}

TEST_F(Strings, ComparisonsFollowCaseRules) {
    KrsStringW s(L"Layer Привет");
    EXPECT_EQ(s.Compare(s.m_pchData), 0);
    // The Cyrillic part makes sure that case folding reaches beyond ASCII letters.
    EXPECT_EQ(s.CompareNoCase(L"LAYER ПРИВЕТ"), 0);
    EXPECT_NE(s.Compare(L"LAYER ПРИВЕТ"), 0);
    EXPECT_LT(KrsStringW(L"a").Compare(L"b"), 0);
    EXPECT_GT(KrsStringW(L"b").Compare(L"a"), 0);
    EXPECT_TRUE(s != L"other");
    // Two strings: the same buffer, or the same length and text.
    KrsStringW copy(s);
    EXPECT_TRUE(copy == s);
    // The first pair differs in length, the second only in its last character, so both the length
    // and the text have to be compared.
    EXPECT_FALSE(KrsStringW(L"ab") == KrsStringW(L"abc"));
    EXPECT_FALSE(KrsStringW(L"abc") == KrsStringW(L"abd"));
}

TEST_F(Strings, KrcoreMembersBuildAndSearch) {
    KrsStringW s(L"ab");
    s += L'c';
    s += KrsStringW(L"de");
    s += L"fg";
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s)), L"abcdefg");
    EXPECT_EQ(s.GetLength(), 7);
    // Positions count from zero: in "abcdefg" the d is at 3. A character that does not occur gives
    // -1.
    EXPECT_EQ(s.Find(L'd'), 3);
    EXPECT_EQ(s.Find(L'z'), -1);
    KrsStringW f;
    f.Format(L"%d-%s-%X", 12, L"x", 0xABu);
    EXPECT_EQ(f, L"12-x-AB");
    KrsStringW assigned;
    assigned = f;
    EXPECT_EQ(assigned, L"12-x-AB");
    assigned = L"new";
    EXPECT_EQ(assigned, L"new");
    assigned.Empty();
    EXPECT_TRUE(assigned.IsEmpty());
    EXPECT_EQ(KrsStringW(L"copy").asW(CP_ACP), L"copy");
}

TEST_F(Strings, AssignsTheCharactersOfAnMfcString) {
    KrsStringW s(L"old");
    // The temporary CString is gone after this statement, so the next check reads text that the
    // string must hold by itself.
    s = CString(L"new text");
    EXPECT_TRUE(s == L"new text");
    s = CString();
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(Strings, NarrowStringsConvertWithTheCodePage) {
    // These six bytes are three Cyrillic letters in UTF-8, so the expectation below holds only
    // where CP_ACP is converted as UTF-8.
    KrsStringA utf8("\xD0\x9F\xD1\x80\xD0\xB8");
    EXPECT_EQ(utf8.asW(CP_ACP), L"При");
    // The same three letters take one byte each in code page 1251, which is passed explicitly and
    // so does not depend on the process.
    KrsStringA cp1251("\xCF\xF0\xE8");
    EXPECT_EQ(cp1251.ToWide(1251), L"При");
    KrsStringA copy(utf8);
    copy = "plain";
    EXPECT_STREQ(static_cast<const char*>(copy), "plain");
    EXPECT_EQ(copy.GetData()->nDataLength, 5);
}

TEST_F(Strings, IndexUpToTheLengthReachesTheCharactersAndTheTerminator) {
    KrsStringW s(L"xyz");
    EXPECT_EQ(s[0], L'x');
    EXPECT_EQ(s[2], L'z');
    // The upper bound is inclusive: index 3 equals the length and reaches the terminator without a
    // report.
    EXPECT_EQ(s[3], L'\0');
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Strings, IndexOutsideTheRangeIsReportedAndYieldsAScratchCharacter) {
    struct Row {
        intptr_t index;
        const char* expression;
        int line;
    };
    // For "abc" the length is 3, so 4 is the first index refused above the range and -1 the first
    // below it. Each row names the one check that must fire.
    std::vector<Row> rows = {
        {-1, "(nIndex >= 0)", 4972},
        {4, "(nIndex <= GetData()->nDataLength)", 4973},
        {1000000, "(nIndex <= GetData()->nDataLength)", 4973},
    };
#if INTPTR_MAX > INT32_MAX
    // Cut down to 32 bits this index would be 0 and look valid, so the check has to see the full
    // width. The value fits intptr_t only on 64-bit builds.
    rows.push_back({static_cast<intptr_t>(0x100000000LL), "(nIndex)<0x100000000L", 4971});
#endif
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        krs::test::loadTimeMonitor().Clear();
        KrsStringW s(L"abc");
        // Indexes that fit an int are passed as int and larger ones as intptr_t, so the table
        // covers both argument types.
        wchar_t& c = row.index == static_cast<int>(row.index) ? s[static_cast<int>(row.index)] : s[row.index];
        // Earlier rows wrote '!' through their reference, so a zero here also shows that no such
        // write is visible to a later bad access.
        EXPECT_EQ(c, L'\0');
        c = L'!'; // harmless: not the string's memory
        EXPECT_EQ(s, L"abc");
        EXPECT_EQ(s.GetData()->nDataLength, 3);
        auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].text, krs::test::AssertionReport(row.expression, "krstempl", row.line));
        EXPECT_EQ(reports[0].line, row.line);
        EXPECT_EQ(reports[0].file, "krstempl");
    }
}

TEST_F(Strings, NullCharactersAreReportedByGetData) {
    KrsStringW s;
    wchar_t* saved = s.m_pchData;
    s.m_pchData = nullptr;
    EXPECT_EQ(s.GetData(), nullptr);
    // The pointer is restored before the ASSERT, which may leave the function, so the string's
    // destructor never meets the null pointer.
    s.m_pchData = saved;
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find(L"'(m_pchData != 0)'"), std::wstring::npos);
    EXPECT_EQ(reports[0].line, 4888);
}

} // namespace
