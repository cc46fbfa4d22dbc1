// The arrow table between platform arrow indices and host arrowhead block names, and its three
// lookups: by name, by block and by index.
#include "geometry/KrsArrowBlockNames.h"
#include "geometry_fixture.h"

#include "krs_win.h"

namespace {

using krs::test::GeometryTest;

using ArrowBlocks = GeometryTest;

TEST_F(ArrowBlocks, NamesGiveTheFirstIndexOfTheTableInAnyCase) {
    const struct {
        const wchar_t* name;
        int index;
    } rows[] = {
        {L"_NONE", 0},
        {L"_dot", 14},
        {L"_DOT", 14},
        {L"_DotSmall", 2},
        {L"_ARCHTICK", 3},
        {L"_Oblique", 23},
        {L"_Integral", 22},
        {L"_closedblank", 10},
        // The default arrowhead: the empty name, the platform's own block and the closed filled arrow.
        {L"", 1},
        {nullptr, 1},
        {L"_KrsArrow", 1},
        {L"_ClosedFilled", 1},
        {L"_CLOSEDFILLED", 1},
        // Names outside the table.
        {L"_Unknown", -1},
        {L"_ARCHTICK2", -1},
        {L"DOT", -1},
        {L" _DOT", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name ? KrsWinToUtf8(row.name) : "null");
        EXPECT_EQ(krsGetArrowIndexOfName(row.name), row.index);
    }
}

TEST_F(ArrowBlocks, IndicesGiveTheirNameAndIndicesOutsideTheDefaultArrow) {
    EXPECT_STREQ(krsGetArrowName(0), L"_NONE");
    EXPECT_STREQ(krsGetArrowName(23), L"_OBLIQUE");
    // Platform arrows the host has no block for are written as the default arrowhead and come back
    // as index 1.
    for (int index : {1, 6, 7, 9, 13}) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(krsGetArrowName(index), L"");
        EXPECT_EQ(krsGetArrowIndexOfName(krsGetArrowName(index)), 1);
    }
    for (int index : {24, -1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(krsGetArrowName(index), L"");
    }
    // Every named entry leads back to its own index.
    for (int index = 0; index < 24; ++index)
        if (*krsGetArrowName(index)) {
            SCOPED_TRACE(index);
            EXPECT_EQ(krsGetArrowIndexOfName(krsGetArrowName(index)), index);
        }
}

TEST_F(ArrowBlocks, BlocksGiveTheIndexOfTheirName) {
    const AcDbObjectId dot = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db.get(), L"_Dot");
    const AcDbObjectId open = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db.get(), L"_OPEN30");
    const AcDbObjectId own = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db.get(), L"_KrsArrow");
    const AcDbObjectId other = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db.get(), L"Door");
    EXPECT_EQ(krsGetArrowIndexOfBlock(dot), 14);
    EXPECT_EQ(krsGetArrowIndexOfBlock(open), 5);
    EXPECT_EQ(krsGetArrowIndexOfBlock(own), 1);
    EXPECT_EQ(krsGetArrowIndexOfBlock(other), -1);
    // A block that cannot be opened: the default arrowhead.
    EXPECT_EQ(krsGetArrowIndexOfBlock(AcDbObjectId()), 1);
}

TEST_F(ArrowBlocks, TheArchitecturalTickCanBeRespelt) {
    krsSetArrowBlockName(3, L"_ArchTick");
    EXPECT_STREQ(krsGetArrowName(3), L"_ArchTick");
    EXPECT_EQ(krsGetArrowIndexOfName(L"_ARCHTICK"), 3);
    krsSetArrowBlockName(24, L"_Nothing");
    krsSetArrowBlockName(-1, L"_Nothing");
    EXPECT_EQ(krsGetArrowIndexOfName(L"_Nothing"), -1);
    krsSetArrowBlockName(3, L"_ARCHTICK");
    EXPECT_STREQ(krsGetArrowName(3), L"_ARCHTICK");
}

} // namespace
