// The gate's colour conversions between platform colour words and host colours, every special value
// (by layer, by block, black and white as the foreground colour 7, palette indexes, true colours).
#include "kernel/KrsColors.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Colours are compared as text so that a failed check prints the packed bytes in hexadecimal. The
// ten characters and the closing zero fit in the buffer.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

TEST(GateColors, FromAciTable) {
    const struct {
        short aci;
        uint32_t color;
    } rows[] = {
        {256, 0xFE000000}, // by layer
        {0, 0xFD000000},   // by block
        {1, 0x000000FF},   // red, packed 0x00BBGGRR
        {2, 0x0000FFFF},   // yellow
        {3, 0x0000FF00},   // green
        {5, 0x00FF0000},   // blue
        {7, 0x00FFFFFF},   // the foreground colour
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.aci);
        EXPECT_EQ(hex(KrColorFromACI(row.aci)), hex(row.color));
    }
}

TEST(GateColors, ToAciTable) {
    const struct {
        // Black and white both give index 7 and both count as exact, although index 7 turns back
        // into white only.
        uint32_t color;
        short aci;
        bool exact;
    } rows[] = {
        {0xFE000000, 256, true}, {0xFD000000, 0, true}, {0x00000000, 7, true}, {0x00FFFFFF, 7, true},
        {0x000000FF, 1, true},   {0x00FF0000, 5, true}, {0x0000FF00, 3, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(hex(row.color));
        // No row expects -1, so a conversion that leaves the index unwritten is noticed.
        short aci = -1;
        EXPECT_EQ(KrColorToACI(row.color, aci), row.exact);
        EXPECT_EQ(aci, row.aci);
    }
    // A colour between palette entries gets the nearest index, not exact.
    short aci = -1;
    // Red is the lowest byte, so 0x00010203 is red 3, green 2, blue 1. The next line passes the
    // parts to the host in that order.
    EXPECT_FALSE(KrColorToACI(0x00010203, aci));
    EXPECT_EQ(aci, AcCmEntityColor::lookUpACI(0x03, 0x02, 0x01));
}

TEST(GateColors, ToAndFromHostColourObjects) {
    const struct {
        const char* what;
        uint32_t color;
        bool byLayer;
        bool byBlock;
        int index; // -1: a true colour
        // Equals the input except for black, which becomes index 7 and returns as white,
        // 0x00FFFFFF.
        uint32_t back;
    } rows[] = {
        {"by layer", 0xFE000000, true, false, -1, 0xFE000000},
        {"by block", 0xFD000000, false, true, -1, 0xFD000000},
        {"black", 0x00000000, false, false, 7, 0x00FFFFFF},
        {"white", 0x00FFFFFF, false, false, 7, 0x00FFFFFF},
        {"palette red", 0x000000FF, false, false, 1, 0x000000FF},
        {"true colour", 0x00123456, false, false, -1, 0x00123456},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const AcCmColor color = KrColorToAcCmColor(row.color);
        EXPECT_EQ(color.isByLayer(), row.byLayer);
        EXPECT_EQ(color.isByBlock(), row.byBlock);
        if (row.index >= 0) {
            EXPECT_TRUE(color.isByACI());
            EXPECT_EQ(color.colorIndex(), row.index);
        } else if (!row.byLayer && !row.byBlock) {
            // By layer and by block also carry -1 but have no components to compare, so the
            // condition above keeps them out.
            EXPECT_FALSE(color.isByACI());
            // Packs the components again with red lowest: 0x00123456 has red 0x56, green 0x34 and
            // blue 0x12.
            EXPECT_EQ(
                hex(uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16),
                hex(row.color));
        }
        EXPECT_EQ(hex(KrColorFromAcCmColor(color)), hex(row.back));

        // The entity colour is converted by a function of its own, so the same row is checked
        // again.
        const AcCmEntityColor entityColor = KrColorToAcCmEntityColor(row.color);
        EXPECT_EQ(entityColor.isByLayer(), row.byLayer);
        EXPECT_EQ(entityColor.isByBlock(), row.byBlock);
        if (row.index >= 0) {
            EXPECT_EQ(entityColor.colorIndex(), row.index);
        }
    }
}

} // namespace
