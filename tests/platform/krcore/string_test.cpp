// The core library's strings: one pointer to the characters, a header with the length in front,
// the shared empty string for no text, and null text pointers taken as the empty text.
#include "krcore_test_strings.h"

#include <gtest/gtest.h>

namespace {

using krcore_test::AString;
using krcore_test::WString;

// Every test must end with no live block and no new finding. Strings declared in a test body are
// already destroyed when TearDown runs, so whatever is still live then was leaked.
class KrcoreStrings : public ::testing::Test {
protected:
    void TearDown() override {
        // Injected failures outlast the test that asked for them, so they are removed even if that
        // test stopped early.
        krcore_testing::ClearAllocationFailures();
        EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport(mark);
        EXPECT_TRUE(checkpoint.NewFindings().empty());
    }
    // Both members are set when the fixture is built, before the test body allocates. The
    // checkpoint does the counting; the mark only selects the blocks listed in the failure
    // message.
    uint64_t mark = krcore_testing::MemoryMark();
    krcore_testing::MemoryCheckpoint checkpoint;
};

// Text pointers are compared here rather than contents, because the rule is that all empty strings
// share one text.
TEST_F(KrcoreStrings, NoTextIsTheSharedEmptyString) {
    const wchar_t* nilText = *KrsStringW_Nil();
    ASSERT_NE(nilText, nullptr);
    EXPECT_EQ(*KrsStringW_Nil(), nilText);
    EXPECT_EQ(nilText[0], L'\0');
    // The header lies directly in front of the characters, so index -1 from the text pointer
    // reaches it.
    EXPECT_EQ(reinterpret_cast<const krcore_abi::KrsStringHeader*>(nilText)[-1].nDataLength, 0);
    const char* nilNarrow = *KrsStringA_Nil();
    EXPECT_EQ(nilNarrow[0], '\0');
    EXPECT_EQ(reinterpret_cast<const krcore_abi::KrsStringHeader*>(nilNarrow)[-1].nDataLength, 0);

    // A default-constructed string copies the text pointer of the shared empty string.
    krcore_abi::WStr defaulted = *KrsStringW_Nil();
    EXPECT_EQ(KrsStringW_Text(&defaulted), nilText);
    EXPECT_EQ(KrsStringW_Length(&defaulted), 0);
    KrsStringW_Destroy(&defaulted); // releasing it does nothing to the shared string
    EXPECT_EQ(defaulted, nilText);

    // MAKEINTRESOURCEW gives a small number in the form of a pointer. It must be recognised before
    // anything is read through it, and here it yields the empty string.
    WString fromNull(nullptr), fromEmpty(L""), fromResourceId(MAKEINTRESOURCEW(101));
    EXPECT_EQ(fromNull.data(), nilText);
    EXPECT_EQ(fromEmpty.data(), nilText);
    EXPECT_EQ(fromResourceId.data(), nilText);
    AString narrowNull(nullptr);
    EXPECT_EQ(narrowNull.data(), nilNarrow);
    // Counted while the strings are still alive, so the zero is not the work of their destructors.
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << "empty strings allocate nothing";
}

TEST_F(KrcoreStrings, TextLivesInOneBlockOfTheMemoryObject) {
    WString s(L"Gate");
    EXPECT_EQ(s.text(), L"Gate");
    EXPECT_EQ(s.length(), 4);
    EXPECT_EQ(s.headerLength(), 4);
    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 1u);
    // The block begins 12 bytes before the characters: header and text share one allocation, and
    // releasing the string releases both.
    EXPECT_EQ(live[0].address, reinterpret_cast<const char*>(s.data()) - 12);
    EXPECT_EQ(live[0].file, "krcore/strings");
    EXPECT_EQ(live[0].flag, 0);
}

TEST_F(KrcoreStrings, NullTextPointersAreTheEmptyText) {
    WString s(L"abc");
    // Assigning null gives up the block of "abc" and returns to the shared empty string.
    KrsStringW_AssignText(&s, nullptr);
    EXPECT_EQ(s.text(), L"");
    EXPECT_EQ(s.data(), *KrsStringW_Nil());
    KrsStringW_AppendText(&s, nullptr);
    KrsStringW_AppendString(&s, nullptr);
    EXPECT_EQ(s.length(), 0);
    // Raw storage without a value; the copy call has to construct it and must not release what was
    // there. It needs no destroy afterwards, as the shared empty string owns no block.
    krcore_abi::WStr copied;
    KrsStringW_Copy(&copied, nullptr);
    EXPECT_EQ(copied, *KrsStringW_Nil());
    KrsStringW_Format(&s, nullptr);
    EXPECT_EQ(s.length(), 0);

    // No string object at all: empty answers, nothing written.
    EXPECT_STREQ(KrsStringW_Text(nullptr), L"");
    EXPECT_EQ(KrsStringW_Length(nullptr), 0);
    EXPECT_EQ(KrsStringW_FindChar(nullptr, L'a'), -1);
    KrsStringW_FromText(nullptr, L"x", nullptr);
    KrsStringW_AssignText(nullptr, L"x");
    KrsStringW_AppendChar(nullptr, L'x');
    KrsStringW_Destroy(nullptr);
    KrsStringW_Empty(nullptr);
    EXPECT_EQ(KrsHashKey_Text(nullptr), 0u);

    AString a("abc");
    KrsStringA_AssignText(&a, nullptr);
    EXPECT_EQ(a.text(), "");
    EXPECT_STREQ(KrsStringA_Text(nullptr), "");
    KrsStringA_AssignString(&a, nullptr);
    EXPECT_EQ(a.data(), *KrsStringA_Nil());
    WString wide(L"old");
    // A missing source still counts as empty text, so the target loses its old contents.
    KrsStringA_ToWide(nullptr, &wide, CP_ACP);
    EXPECT_EQ(wide.text(), L"");
    KrsStringA_ToWide(a.get(), nullptr, CP_ACP);
}

TEST_F(KrcoreStrings, AppendFindAndAssign) {
    WString s;
    KrsStringW_AppendChar(&s, L'a');
    KrsStringW_AppendText(&s, L"bc");
    EXPECT_EQ(s.text(), L"abc");
    // Source and target are the same object, so the length and characters to add have to survive
    // the growth of the target.
    KrsStringW_AppendString(&s, s.get()); // itself
    EXPECT_EQ(s.text(), L"abcabc");
    // The pointer leads into the buffer that is about to grow. In "abcabc" offset 4 is "bc", which
    // gives "abcabcbc"; releasing the old buffer before copying would lose the source.
    KrsStringW_AppendText(&s, s.data() + 4); // a part of itself
    EXPECT_EQ(s.text(), L"abcabcbc");
    EXPECT_EQ(s.headerLength(), 8);
    // Repeated growth by one character: 8 characters plus 100 make 108.
    for (int i = 0; i < 100; ++i)
        KrsStringW_AppendChar(&s, L'x');
    EXPECT_EQ(s.length(), 108);
    EXPECT_EQ(s.text(), L"abcabcbc" + std::wstring(100, L'x'));

    EXPECT_EQ(KrsStringW_FindChar(s.get(), L'c'), 2);
    EXPECT_EQ(KrsStringW_FindChar(s.get(), L'x'), 8);
    EXPECT_EQ(KrsStringW_FindChar(s.get(), L'z'), -1);
    // The terminator is not part of the text and is not found.
    EXPECT_EQ(KrsStringW_FindChar(s.get(), L'\0'), -1);

    // Here the source lies inside the text being replaced. Offset 5 skips "abcab" and leaves "cbc"
    // and the 100 x, 103 characters.
    KrsStringW_AssignText(&s, s.data() + 5); // a part of itself
    EXPECT_EQ(s.text(), L"cbc" + std::wstring(100, L'x'));
    KrsStringW_AssignString(&s, s.get());
    EXPECT_EQ(s.length(), 103);

    // The copy is changed and the original checked, then the copy is assigned over, which must
    // release its own longer text.
    WString copy(s);
    KrsStringW_AppendChar(&copy, L'!');
    EXPECT_EQ(s.length(), 103) << "a copy owns its own text";
    EXPECT_NE(copy.data(), s.data());
    copy = s;
    EXPECT_EQ(copy.text(), s.text());

    KrsStringW_Empty(&s);
    EXPECT_EQ(s.data(), *KrsStringW_Nil());

    AString a("narrow");
    AString b("other");
    KrsStringA_AssignString(&a, b.get());
    EXPECT_EQ(a.text(), "other");
    KrsStringA_AssignText(&a, "third");
    EXPECT_EQ(a.text(), "third");
}

// Running out of memory is reported by throwing an HRESULT, and the string must then be as it was
// before the call. A new block therefore has to be obtained before the old one is given up.
TEST_F(KrcoreStrings, OutOfMemoryThrowsAndKeepsTheString) {
    WString s(L"kept");
    krcore_testing::FailAllAllocations(true);
    EXPECT_THROW(KrsStringW_AssignText(&s, L"a longer text"), HRESULT);
    EXPECT_THROW(KrsStringW_AppendText(&s, L" and more text"), HRESULT);
    EXPECT_THROW(KrsStringW_Format(&s, L"%d", 12345), HRESULT);
    krcore_testing::ClearAllocationFailures();
    // One check covers all three calls above, since any of them would have changed the text.
    EXPECT_EQ(s.text(), L"kept");
    try {
        // EXPECT_THROW looks only at the type, so this second attempt catches the exception to
        // compare its value.
        krcore_testing::FailNthAllocation(1);
        KrsStringW_AssignText(&s, L"x");
        FAIL() << "no exception";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_OUTOFMEMORY);
    }
}

// Code page 1251 converts exactly; the ANSI code page is UTF-8.
TEST_F(KrcoreStrings, ToWideConvertsInTheGivenCodePage) {
    // The expected text has 11 characters: six letters, a comma, a space, two letters and an
    // exclamation mark.
    const wchar_t* privet = L"\x041F\x0440\x0438\x0432\x0435\x0442, \x0401\x0436!";
    // One byte for each character in this code page, so bytes and characters agree in number.
    AString cp1251("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!");
    WString wide(L"replaced");
    KrsStringA_ToWide(cp1251.get(), &wide, 1251);
    EXPECT_EQ(wide.text(), privet);
    EXPECT_EQ(wide.headerLength(), 11);

    // The same text with two bytes for each Cyrillic letter. The result must have the same
    // characters although the source is longer.
    AString utf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\x81\xD0\xB6!");
    WString fromAcp;
    KrsStringA_ToWide(utf8.get(), &fromAcp, CP_ACP);
    EXPECT_EQ(fromAcp.text(), privet);

    // And back: the wide text in code page 1251 is the bytes it came from.
    std::string back(64, '\0');
    // The length is passed explicitly, so no terminator is converted and n counts just the text:
    // 11 bytes, well within the 64 provided.
    int n = WideCharToMultiByte(1251, 0, wide.data(), wide.length(), back.data(), 64, nullptr, nullptr);
    back.resize(static_cast<size_t>(n > 0 ? n : 0));
    EXPECT_EQ(back, cp1251.text());

    KrsStringA_ToWide(cp1251.get(), &wide, 4711); // a code page that does not exist converts nothing
    EXPECT_EQ(wide.data(), *KrsStringW_Nil());

    AString empty;
    // The target is filled again first, so the check below shows that empty source text replaces
    // it.
    KrsStringW_AssignText(&wide, L"again");
    KrsStringA_ToWide(empty.get(), &wide, 1251);
    EXPECT_EQ(wide.data(), *KrsStringW_Nil());
}

} // namespace
