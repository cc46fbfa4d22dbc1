/*
 * Checks that GUIDs survive the trip to text and back, that malformed text is refused without
 * touching the output, and that created ids are distinct and carry the right version and variant
 * bits.
 */
#include "windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Guid, TextRoundTrip) {
    const GUID g = {0x00000012, 0x0001, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}};
    // The text has 38 characters with braces and hyphens; the terminator makes 39, and the
    // returned count includes it. One element less gives 0 below.
    wchar_t text[39];
    ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
    EXPECT_STREQ(text, L"{00000012-0001-AAAA-AAAA-050B00000000}");
    GUID back{};
    ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(g, back));
    ASSERT_EQ(CLSIDFromString(L"{00000012-0001-aaaa-aaaa-050b00000000}", &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(g, back));
    EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
    // Distinct bytes would expose a swapped order. The fourth group is the first two bytes of
    // Data4, the last group the other six.
    const GUID high = {0xFEDCBA98, 0x7654, 0x3210, {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88}};
    ASSERT_EQ(StringFromGUID2(high, text, 39), 39);
    EXPECT_STREQ(text, L"{FEDCBA98-7654-3210-FFEE-DDCCBBAA9988}");
}

TEST(Guid, BadTextRefused) {
    const wchar_t* bad[] = {
        nullptr,
        L"",
        L"00000012-0001-AAAA-AAAA-050B00000000",
        L"{00000012-0001-AAAA-AAAA-050B0000000}",
        L"{00000012-0001-AAAA-AAAA-050B000000000}",
        L"{0000001G-0001-AAAA-AAAA-050B00000000}",
        L"{00000012+0001-AAAA-AAAA-050B00000000}",
        L"{00000012-0001-AAAA-AAAA-050B00000000",
    };
    for (const wchar_t* text : bad) {
        SCOPED_TRACE(text ? text : L"(null)");
        // Starts from a known id, so that any write by the failed call would show.
        GUID g = IID_IUnknown;
        EXPECT_EQ(CLSIDFromString(text, &g), E_INVALIDARG);
        EXPECT_TRUE(IsEqualGUID(g, IID_IUnknown)); // untouched
    }
}

TEST(Guid, CreatedGuidsAreDistinctVersionFourIds) {
    std::set<std::wstring> seen;
    for (int i = 0; i < 64; ++i) {
        GUID g = GUID_NULL;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The version is the top four bits of Data3. The variant is the top two bits of Data4[0],
        // which must be binary 10: 0xA7 & 0xC0 gives 0x80.
        EXPECT_EQ(g.Data3 >> 12, 4) << "version 4";
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80) << "RFC 4122 variant";
        wchar_t text[39] = {};
        ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
        EXPECT_TRUE(seen.insert(text).second) << "a repeated id";
        GUID back{};
        ASSERT_EQ(CLSIDFromString(text, &back), S_OK) << "every digit of the text reads back";
        EXPECT_TRUE(IsEqualGUID(g, back));
    }
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}

} // namespace
