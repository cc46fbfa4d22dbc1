/*
 * Checks the raw BSTR, the _bstr_t wrapper around it, and CString. A BSTR carries its length as a
 * byte count just before the first character, while the two wrappers manage their own storage.
 * Null reads as an empty string throughout, so asking for a length, appending or freeing needs no
 * check first.
 */
#include "mfc_string.h"
#include "oleauto_string.h"

#include <gtest/gtest.h>

namespace {

TEST(Bstr, LengthPrefixAndNullAsEmpty) {
    BSTR b = SysAllocString(L"abc");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(*(reinterpret_cast<const uint32_t*>(b) - 1),
              3u * sizeof(OLECHAR)); // bytes, without the terminator
    EXPECT_EQ(b[3], L'\0');
    SysFreeString(b);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // The explicit count keeps the inner null: scanning for a terminator would stop at 1.
    BSTR embedded = SysAllocStringLen(L"a\0b", 3);
    EXPECT_EQ(SysStringLen(embedded), 3u);
    SysFreeString(embedded);
    EXPECT_EQ(SysAllocStringLen(L"x", 0x7FFFFFFFu), nullptr); // refused, not wrapped
}

TEST(Bstr, WrapperCopiesAreIndependent) {
    _bstr_t a(L"text");
    _bstr_t b = a;
    EXPECT_NE(a.GetBSTR(), b.GetBSTR());
    EXPECT_STREQ(static_cast<const wchar_t*>(b), L"text");
    a = _bstr_t(L"other");
    EXPECT_STREQ(static_cast<const wchar_t*>(b), L"text");
    _bstr_t empty;
    EXPECT_STREQ(static_cast<const wchar_t*>(empty), L"");
    EXPECT_EQ(empty.length(), 0u);
}

TEST(MfcString, NullIsEmptyAndLengths) {
    CString s(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    s = L"ab";
    s += nullptr;
    s += L"c";
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_TRUE(s == L"abc");
    EXPECT_EQ(CString(L"abcdef", 2).GetLength(), 2);
}

} // namespace
