// Text styles as the graphics draws with them: filled from a drawing's text styles, and the extents of
// strings from the characters' widths (fixed in shape-file fonts, the host's table in TrueType fonts).
#include "graphics_fixture.h"

namespace krs::test {
namespace {

using TextStyles = GraphicsTest;

TEST_F(TextStyles, ExtentsFollowTheFontTheSizeTheWidthFactorAndTheTracking) {
    struct Row {
        const wchar_t* font;
        const wchar_t* text;
        double size, xScale, tracking;
        double width;
    };
    const Row rows[] = {
        {L"txt", L"ABC", 2, 0.5, 1, 3},               // every character as wide as the size
        {L"romans.shx", L"iW", 1, 1, 1, 2},           // a shape-file font by its file name
        {L"txt", L"ABC", 2, 1, 1.5, 9},               // tracking spaces the characters out
        {L"arial.ttf", L"W", 1, 1, 1, 0.944 / 0.716}, // TrueType: the table's width, in capital heights
        {L"arial.ttf", L"iiii", 1, 1, 1, 4 * 0.222 / 0.716}, // narrow letters are narrow
        {L"Arial.TTF", L"%%d", 1, 1, 1, 0.556 / 0.716},      // a control code is the character it stands for
        {L"txt", L"", 1, 1, 1, 0},                           // nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.font) + " " + KrsWinToUtf8(row.text));
        AcGiTextStyle style(row.font, nullptr, row.size, row.xScale, 0, row.tracking, false, false, false,
                            false, false);
        const AcGePoint2d extents = style.extents(row.text);
        EXPECT_NEAR(extents.x, row.width, 1e-12);
        EXPECT_DOUBLE_EQ(extents.y, row.text[0] ? row.size : 0);
    }
    AcGiTextStyle shape;
    EXPECT_DOUBLE_EQ(shape.extents(L"%%d", false, -1, true).x, 3) << "raw: the code as typed";
    EXPECT_DOUBLE_EQ(shape.extents(L"abcdef", false, 2).x, 2) << "the first two characters";
}

TEST_F(TextStyles, AStyleOfTheDrawingGivesItsFontSizesAndName) {
    auto* record = new AcDbTextStyleTableRecord;
    record->setFileName(L"arial.ttf");
    record->setTextSize(2.5);
    record->setXScale(0.8);
    record->setObliquingAngle(0.25);
    const AcDbObjectId id = addRecord(db->textStyleTableId(), L"Labels", record);
    AcGiTextStyle style;
    ASSERT_EQ(fromAcDbTextStyle(style, id), Acad::eOk);
    EXPECT_STREQ(style.styleName(), L"Labels");
    EXPECT_DOUBLE_EQ(style.textSize(), 2.5);
    EXPECT_DOUBLE_EQ(style.xScale(), 0.8);
    EXPECT_DOUBLE_EQ(style.obliquingAngle(), 0.25);
    std::wstring typeface;
    bool bold = true, italic = true;
    int charset = -1, pitch = -1;
    ASSERT_EQ(style.font(typeface, bold, italic, charset, pitch), Acad::eOk);
    EXPECT_EQ(typeface, L"arial");
    EXPECT_FALSE(bold);
    EXPECT_FALSE(style.isShapeFont());

    AcGiTextStyle standard;
    ASSERT_EQ(fromAcDbTextStyle(standard, L"standard"), Acad::eOk) << "by name, without regard to case";
    EXPECT_STREQ(standard.fileName(), L"txt");
    EXPECT_EQ(standard.font(typeface, bold, italic, charset, pitch), Acad::eKeyNotFound);
    EXPECT_TRUE(standard.isShapeFont());
    EXPECT_EQ(fromAcDbTextStyle(standard, L"Missing"), Acad::eKeyNotFound);
    EXPECT_EQ(fromAcDbTextStyle(standard, AcDbObjectId()), Acad::eInvalidInput);
    EXPECT_EQ(fromAcDbTextStyle(standard, db->layerZero()), Acad::eNotThatKindOfClass);
    EXPECT_EQ(standard.setFont(L"", false, false, 0, 0), Acad::eInvalidInput);
    AcGiTextStyle heavy;
    EXPECT_EQ(heavy.setFont(L"Courier", true, false, 0, 0), Acad::eOk);
    EXPECT_STREQ(heavy.fileName(), L"");
    EXPECT_NEAR(heavy.extents(L"W").x, 0.944 * 1.08 / 0.716, 1e-12) << "bold letters are wider";
}

TEST_F(TextStyles, ControlCodesStandForTheirCharacters) {
    struct Row {
        const wchar_t* typed;
        const wchar_t* shown;
    };
    const Row rows[] = {
        {L"90%%d", L"90\u00B0"},    {L"%%c10", L"\u230010"}, {L"%%p0.5", L"\u00B10.5"}, {L"100%%%", L"100%"},
        {L"%%uunder%%u", L"under"}, {L"%%178", L"\u00B2"},   {L"50%", L"50%"},          {L"%%", L"%%"},
        {L"%%x", L"%%x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.typed));
        EXPECT_EQ(acgiExpandedText(row.typed), row.shown);
    }
}

} // namespace
} // namespace krs::test
