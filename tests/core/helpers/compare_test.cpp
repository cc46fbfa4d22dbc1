// Tolerance comparison, GUID equality and the code-page text.
#include "KRSTypes/KrsHelpers.h"

#include "krcore_testing.h"

#include <gtest/gtest.h>

namespace {

TEST(SmallHelpers, KrIsEqualCountsTheToleranceAsEqual) {
    // The first four rows use values that binary doubles hold exactly, so 0.5 - 0.25 is exactly
    // 0.25 and the border case does not hang on rounding. The third row swaps the operands to show
    // that the sign of the difference does not matter.
    const struct {
        double a, b, tolerance;
        bool equal;
    } rows[] = {{0.25, 0.5, 0.25, true},
                {0.25, 0.5, 0.125, false},
                {0.5, 0.25, 0.25, true},
                {1.0, 1.0, 0.0, true},
                {-1.0, 1.0, 1.5, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " " << row.b << " " << row.tolerance);
        EXPECT_EQ(KrIsEqual(row.a, row.b, row.tolerance), row.equal);
    }
}

TEST(SmallHelpers, GuidsAreEqualInAllSixteenBytes) {
    const GUID a{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    GUID b = a;
    EXPECT_TRUE(krsIsEqualGUID(a, b));
    for (int byte = 0; byte < 16; ++byte) {
        SCOPED_TRACE(byte);
        // Restoring b first leaves exactly one differing byte in each round, so a comparison that
        // skipped a byte would fail at that index.
        b = a;
        reinterpret_cast<unsigned char*>(&b)[byte] ^= 0x80;
        EXPECT_FALSE(krsIsEqualGUID(a, b));
    }
}

TEST(SmallHelpers, CodePageTextIsACopy) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        // Code page 1252 has no Cyrillic letters, yet the text must come back unchanged.
        const wchar_t text[] = L"Текст";
        KrsStringW copy = krsConvertForCodePage(text, 1252);
        EXPECT_EQ(copy, text);
        // The cast makes this a comparison of addresses, not of characters: the copy must have its
        // own buffer.
        EXPECT_NE(static_cast<const wchar_t*>(copy), text);
        EXPECT_TRUE(krsConvertForCodePage(nullptr, 0).IsEmpty());
    }
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
