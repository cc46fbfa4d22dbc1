// Colours: the 256-colour palette, the entity colour's methods and the foreground colour.
#include "host_api.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorPalette, NamedEntriesHuesAndGreys) {
    struct Row {
        int index;
        uint32_t rgb;
    };
    // Indexes 10 to 249 step the hue by 15 degrees for every ten: 20 gives 15 degrees (FF3F00),
    // and 90 gives 120 degrees, pure green. An odd last digit is the paler half of its pair: 12 is
    // CC0000 and 13 is CC6666, whose low channels are half of CC.
    const Row rows[] = {
        {1, 0xFF0000},   {2, 0xFFFF00},   {3, 0x00FF00},   {4, 0x00FFFF},   {5, 0x0000FF},   {6, 0xFF00FF},
        {7, 0xFFFFFF},   {8, 0x808080},   {9, 0xC0C0C0},   {10, 0xFF0000},  {11, 0xFF7F7F},  {12, 0xCC0000},
        {13, 0xCC6666},  {19, 0x4C2626},  {20, 0xFF3F00},  {21, 0xFF9F7F},  {23, 0xCC7F66},  {60, 0xBFFF00},
        {90, 0x00FF00},  {130, 0x00FFFF}, {140, 0x00BFFF}, {170, 0x0000FF}, {180, 0x3F00FF}, {240, 0xFF003F},
        {250, 0x333333}, {254, 0xD6D6D6}, {255, 0xFFFFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // The cast narrows to eight bits, so an index in the table must not exceed 255.
        EXPECT_EQ(AcCmEntityColor::lookUpRGB(static_cast<uint8_t>(row.index)), row.rgb);
    }
}

TEST(ColorPalette, NearestIndexPrefersTheLowestOfEqualEntries) {
    EXPECT_EQ(AcCmEntityColor::lookUpACI(255, 0, 0), 1);     // 1 and 10 are both pure red
    EXPECT_EQ(AcCmEntityColor::lookUpACI(255, 255, 255), 7); // 7 and 255 are both white
    // The exact value of entry 13, CC6666 written in decimal.
    EXPECT_EQ(AcCmEntityColor::lookUpACI(204, 102, 102), 13);
    EXPECT_EQ(AcCmEntityColor::lookUpACI(250, 2, 3), 1); // nearest, not equal
    // Each channel is off by one from entry 250, which is 51, 51, 51.
    EXPECT_EQ(AcCmEntityColor::lookUpACI(50, 52, 50), 250);
}

TEST(EntityColor, MethodsIndexesAndTrueColours) {
    AcCmEntityColor color;
    EXPECT_TRUE(color.isByLayer());
    // A new colour is by layer, which reads as index 256; 0 is by block.
    EXPECT_EQ(color.colorIndex(), 256);
    EXPECT_EQ(color.setColorIndex(0), Acad::eOk);
    EXPECT_TRUE(color.isByBlock());
    // 256 is the highest index accepted, so 257 is refused.
    EXPECT_EQ(color.setColorIndex(257), Acad::eInvalidInput);
    EXPECT_EQ(color.setColorIndex(42), Acad::eOk);
    EXPECT_TRUE(color.isByACI());
    EXPECT_EQ(color.colorIndex(), 42);
    EXPECT_EQ(color.red(), 0); // an index has no RGB of its own

    color.setRGB(1, 2, 3);
    EXPECT_TRUE(color.isByColor());
    EXPECT_EQ(color.red(), 1);
    EXPECT_EQ(color.green(), 2);
    EXPECT_EQ(color.blue(), 3);
    EXPECT_EQ(color.setColorMethod(AcCmEntityColor::kByACI), Acad::eOk);
    // Going from RGB to the index method does not bring back the earlier 42; the index becomes 7.
    EXPECT_EQ(color.colorIndex(), 7);

    EXPECT_EQ(color.setColorMethod(AcCmEntityColor::kForeground), Acad::eOk);
    EXPECT_TRUE(color.isForeground());
    EXPECT_EQ(color.colorIndex(), 7);
}

TEST(EntityColor, TheForegroundColourIsIndexSevenWithoutRgb) {
    AcCmColor color;
    color.setRGB(10, 20, 30);
    EXPECT_EQ(color.setColorMethod(AcCmColor::kForeground), Acad::eOk);
    EXPECT_TRUE(color.isForeground());
    EXPECT_EQ(color.colorIndex(), 7);
    EXPECT_EQ(color.rgb(), 0u);
    // The same state built directly from method, index and RGB. Equality shows that nothing of 10,
    // 20, 30 lingers in the switched colour.
    AcCmColor filed;
    filed.setFiled(AcCmColor::kForeground, 7, 0);
    EXPECT_EQ(filed, color);
    EXPECT_EQ(color.setColorMethod(AcCmColor::kByBlock), Acad::eOk);
    EXPECT_TRUE(color.isByBlock());
}

} // namespace
