// The gate core's small helpers: comparisons with a tolerance, rich text conversion without a
// converter, the light-edition test, the decisions by product mode.
#include "kernel/KrsTextHelpers.h"
#include "kernel/KrsProductModes.h"
#include "kernel/KrsTolerance.h"

#include <gtest/gtest.h>

namespace {

TEST(GateTolerance, ComparisonsTable) {
    const struct {
        double a, b;
        bool equal, greater, notLess;
    } rows[] = {
        // Bounds are inclusive: the values are exact binary fractions.
        {1.0, 1.0, true, false, true},   {1.0, 1.25, true, false, true}, {1.0, 0.75, true, false, true},
        {1.0, 1.5, false, false, false}, {1.0, 0.5, false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " vs " + std::to_string(row.b));
        EXPECT_EQ(krsIsEqual(row.a, row.b, 0.25), row.equal);
        EXPECT_EQ(krsIsNotEqual(row.a, row.b, 0.25), !row.equal);
        EXPECT_EQ(krsIsGreater(row.a, row.b, 0.25), row.greater);
        EXPECT_EQ(krsIsNotLess(row.a, row.b, 0.25), row.notLess);
        EXPECT_EQ(krsIsLess(row.a, row.b, 0.25), !row.notLess);
    }
}

TEST(GateTextHelpers, TextsStayAsTheyAreWithoutAConverter) {
    // No platform object manager here: not even a rich text is converted.
    for (const wchar_t* text : {L"plain", L"", L"{\\rtf1\\ansi hello}", L"{\\rtf"}) {
        SCOPED_TRACE(KrsStringW(text).GetLength());
        KrsStringW result;
        ConvertRtfText(result, text);
        EXPECT_STREQ(static_cast<const wchar_t*>(result), text);
    }
}

TEST(GateTextHelpers, TheTestProgramIsNoLightEditionHost) {
    EXPECT_FALSE(IsLtHost());
}

} // namespace

namespace {

TEST(ProductModes, DecisionsByProductMode) {
    const struct {
        int32_t mode;
        bool lotwise;
        bool prefixedCommands;
        const wchar_t* group;
    } rows[] = {
        {0, false, false, L"Rotana"},
        {KRS_PRODUCT_ROTANA, false, true, L"Rotana"},
        {KRS_PRODUCT_DRAFTORA, false, true, L"Draftora"},
        {KRS_PRODUCT_LOTWISE, true, true, L"Lotwise"},
        {KRS_PRODUCT_LOTWISE_ADT, true, true, L"LotwiseADT"},
        {16, false, false, L"Rotana"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(krsIsLotwise(row.mode), row.lotwise);
        EXPECT_EQ(krsFindsPrefixedCommands(row.mode), row.prefixedCommands);
        EXPECT_STREQ(krsProductCommandGroup(row.mode), row.group);
    }
}

} // namespace
