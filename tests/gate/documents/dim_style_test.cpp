// Dimension style snapshots: the values of a host dimension style as the platform reads them, the
// child styles a dimension type picks, the formatting of measured values and the setters that leave
// the snapshot alone.
#include "style_fixture.h"

#include "IKrObjects/IKrDimStyle.h"

#include <gtest/gtest.h>

using namespace krs::test;

namespace {

// Checks dimension style snapshots by writing values into host style records and reading them back
// through the platform's style object. A test adds a record, changes it in a scope of its own, and
// then asks the style manager for the style by name. The order matters, because a snapshot keeps
// the values it had when it was taken and does not follow later changes of the record. Calling
// setType makes it read again, from a child style or from the style itself.
class DimStyleTest : public StyleTest {
protected:
    // The text height doubles as a mark: styles made with different heights can be told apart by
    // getDimtxt alone.
    AcDbObjectId addStyle(const wchar_t* name, double textHeight) {
        const AcDbObjectId id = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(name);
        Opened<AcDbDimStyleTableRecord> record(id, AcDb::kForWrite);
        record->setDimtxt(textHeight);
        return id;
    }

    static std::wstring text(const KrsStringW& value) { return static_cast<const wchar_t*>(value); }
};

TEST_F(DimStyleTest, TheSnapshotConvertsTheStylesValues) {
    // The host names an arrowhead by a block, the snapshot by a number. _DOT and _ARCHTICK are
    // names of standard arrowheads, while Door is an ordinary block and stands for the case with
    // no number.
    const AcDbObjectId dot = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(L"_DOT");
    const AcDbObjectId tick = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(L"_ARCHTICK");
    const AcDbObjectId door = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(L"Door");
    const AcDbObjectId notes = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(L"Notes");
    const AcDbObjectId dashed = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(L"Dashed");
    const AcDbObjectId iso = addStyle(L"ISO-25", 2.5);
    {
        Opened<AcDbDimStyleTableRecord> r(iso, AcDb::kForWrite);
        r->setDimblk1(dot);
        r->setDimblk2(tick);
        r->setDimblk(door);
        r->setDimtxsty(notes);
        r->setDimse1(true);
        r->setDimsd2(true);
        // The value is 9. Bit 8 hides trailing zeros, bit 4 is absent so leading zeros stay, and
        // the low part 1 suppresses neither zero feet nor zero inches.
        r->setDimzin(8 | 1);
        // The value is 6: bit 4 hides leading zeros, trailing zeros stay, and the low part 2
        // suppresses zero inches but not zero feet.
        r->setDimtzin(4 | 2);
        r->setDimaltz(3);
        // Angular suppression has bits of its own, 1 for leading and 2 for trailing zeros, so this
        // hides the trailing ones. DIMALTTZ is never set; its 0 suppresses both feet and inches.
        r->setDimazin(2);
        r->setDimdsep(L',');
        AcCmColor red;
        red.setColorIndex(1);
        r->setDimclrt(red);
        AcCmColor byLayer;
        // Colour index 256 is the host's ByLayer. It has no RGB value, so the snapshot reports the
        // marker 0xFE000000, while red above comes out with its 255 in the lowest byte.
        byLayer.setColorIndex(256);
        r->setDimclrd(byLayer);
        // Line weights are in hundredths of a millimetre, so 0.35 mm reads as 35, and ByLayer
        // reads as -1.
        r->setDimlwd(AcDb::kLnWt035);
        r->setDimlwe(AcDb::kLnWtByLayer);
        r->setDimltype(dashed);
        r->setDimpost(L"<> mm");
        r->setDimtmove(2);
        r->setDimtad(1);
        r->setDimscale(100);
    }
    // The lookup ignores case, and the name that comes back is spelled as in the record.
    auto style = styles()->getDimStyle(L"iso-25");
    ASSERT_TRUE(style);
    EXPECT_EQ(text(style->getName()), L"ISO-25");
    EXPECT_EQ(style->getType(), 0);
    EXPECT_EQ(style->getIID(), IID_IKrDimStyle);
    EXPECT_EQ(style->getDimtxt(), 2.5);
    // Index 0 is the first arrowhead, from DIMBLK1. Index 1 is the second, from DIMBLK2, and an
    // index beyond the pair, here 7, answers like the second.
    EXPECT_EQ(style->getArrow(0), 14);
    EXPECT_EQ(style->getArrow(1), 3);
    EXPECT_EQ(style->getArrow(7), 3);
    // A block that is no standard arrowhead gives -1. That differs from no block at all, which
    // gives the default arrowhead 1.
    EXPECT_EQ(style->getDimblk(), -1);
    // No leader arrow block: the default arrowhead.
    EXPECT_EQ(style->getDimldrblk(), 1);
    EXPECT_STREQ(style->getTextStyle(), L"Notes");
    EXPECT_FALSE(style->isExtensionLineShown(0));
    EXPECT_TRUE(style->isExtensionLineShown(1));
    EXPECT_TRUE(style->isDimensionLineShown(0));
    EXPECT_FALSE(style->isDimensionLineShown(1));
    EXPECT_EQ(style->getDimdsep(), L',');
    EXPECT_EQ(style->getDimclrt(), 0x000000FFu);
    EXPECT_EQ(style->getDimclrd(), 0xFE000000u);
    EXPECT_EQ(style->getDimlwd(), 35);
    EXPECT_EQ(style->getDimlwe(), -1);
    EXPECT_GT(style->getDimltype(), 0);
    EXPECT_EQ(text(style->getDimpost()), L"<> mm");
    EXPECT_EQ(style->getDimtad(), 1);
    EXPECT_EQ(style->getDimscale(), 100.0);
    // Follows from the DIMTMOVE value 2 set above, with which the host lets the text move freely.
    EXPECT_TRUE(style->isTextMovable());

    // Zero suppression: bit 4 hides leading and bit 8 trailing zeros; the low bits 0 and 3 suppress
    // zero feet, 0 and 2 zero inches.
    const struct {
        const char* what;
        bool (IKrDimStyle::*query)();
        bool expected;
    } rows[] = {
        {"DIMZIN leading", &IKrDimStyle::isDimzinLeadingShown, true},
        {"DIMZIN trailing", &IKrDimStyle::isDimzinTrailingShown, false},
        {"DIMZIN feet", &IKrDimStyle::isDimzinFeetSuppressed, false},
        {"DIMZIN inches", &IKrDimStyle::isDimzinInchesSuppressed, false},
        {"DIMTZIN leading", &IKrDimStyle::isDimtzinLeadingShown, false},
        {"DIMTZIN trailing", &IKrDimStyle::isDimtzinTrailingShown, true},
        {"DIMTZIN feet", &IKrDimStyle::isDimtzinFeetSuppressed, false},
        {"DIMTZIN inches", &IKrDimStyle::isDimtzinInchesSuppressed, true},
        {"DIMALTZ feet", &IKrDimStyle::isDimaltzFeetSuppressed, true},
        {"DIMALTZ inches", &IKrDimStyle::isDimaltzInchesSuppressed, false},
        {"DIMALTTZ feet", &IKrDimStyle::isDimalttzFeetSuppressed, true},
        {"DIMALTTZ inches", &IKrDimStyle::isDimalttzInchesSuppressed, true},
        {"DIMAZIN leading", &IKrDimStyle::isDimazinLeadingShown, true},
        {"DIMAZIN trailing", &IKrDimStyle::isDimazinTrailingShown, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The pointer to member needs the interface object itself, so the smart pointer is
        // dereferenced first.
        EXPECT_EQ(((*style).*row.query)(), row.expected);
    }
}

TEST_F(DimStyleTest, TheStyleManagerHandsOutNoSnapshotOfAnUnknownStyle) {
    EXPECT_FALSE(styles()->getDimStyle(L"Missing"));
    // An empty name is the drafting standard's dimension style.
    const KrsStringW standardName = styles()->CurrentDimStyle(true);
    for (const wchar_t* empty : {L"", static_cast<const wchar_t*>(nullptr)}) {
        auto standard = styles()->getDimStyle(empty);
        ASSERT_TRUE(standard);
        EXPECT_EQ(text(standard->getName()), text(standardName));
    }
    // Done last, since nothing after it can find a style. Even "Standard" gives no snapshot
    // without a working database.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_FALSE(styles()->getDimStyle(L"Standard"));
}

// The host keeps the settings for one kind of dimension in a child style named after the parent,
// '$' and a digit. The digit is not the platform's type number: type 3 reads "$4" and type 1 reads
// "$0".
TEST_F(DimStyleTest, ATypeReadsItsChildStyleOrTheStyleItself) {
    addStyle(L"ISO-25", 2.5);
    addStyle(L"ISO-25$4", 4.0);
    addStyle(L"ISO-25$0", 1.0);
    // One snapshot goes through the rows in order, so a row starts from what the previous one
    // left. After type 3 the current name is "ISO-25$4", and type 1 must still look for "ISO-25$0"
    // and not for a child of that child. Types without a child, including the unknown 9, must
    // bring back the parent's height 2.5.
    const struct {
        int32_t type;
        const wchar_t* name;
        double height;
    } rows[] = {
        {3, L"ISO-25$4", 4.0}, // radial
        {1, L"ISO-25$0", 1.0}, // linear, after the radial child: the parent's child
        {2, L"ISO-25", 2.5},   // angular: no child, the style itself
        {4, L"ISO-25", 2.5},   // diametric
        {3, L"ISO-25$4", 4.0}, {9, L"ISO-25", 2.5},
    };
    auto style = styles()->getDimStyle(L"ISO-25");
    ASSERT_TRUE(style);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(style->setType(row.type), S_OK);
        EXPECT_EQ(style->getType(), row.type);
        EXPECT_EQ(text(style->getName()), row.name);
        EXPECT_EQ(style->getDimtxt(), row.height);
    }
}

TEST_F(DimStyleTest, ATypeOfAStyleThatIsGoneFails) {
    const AcDbObjectId id = addStyle(L"Temporary", 2.0);
    auto style = styles()->getDimStyle(L"Temporary");
    ASSERT_TRUE(style);
    {
        Opened<AcDbDimStyleTableRecord> record(id, AcDb::kForWrite);
        record->erase();
    }
    // The record is gone, so there is nothing to read the type from. The failed call must leave
    // the snapshot whole, with its old type 0 and height 2.0.
    EXPECT_EQ(style->setType(1), E_FAIL);
    EXPECT_EQ(style->getType(), 0);
    EXPECT_EQ(style->getDimtxt(), 2.0);
}

TEST_F(DimStyleTest, ValuesAreFormattedWithThePlacesZeroRulesAndSeparator) {
    const AcDbObjectId id = addStyle(L"Format", 2.5);
    // Take the first row: 0.5 with two places is "0.50", bit 8 cuts it to "0.5", bit 4 to ".5",
    // and the separator makes it ",5". A negative value keeps its leading zero, so -0.25 stays
    // "-0.25". With alt set, the alternate places and zero rules apply: 2.04 with one place is
    // "2.0", and bit 8 leaves "2".
    struct Row {
        int places;
        int zin;
        bool alt;
        int altPlaces;
        int altZin;
        wchar_t separator;
        int32_t type;
        double value;
        const wchar_t* text;
    } rows[] = {
        {2, 4 | 8, false, 0, 0, L',', 0, 0.5, L",5"}, {2, 8, false, 0, 0, L'.', 0, 2.0, L"2"},
        {2, 0, false, 0, 0, L'.', 0, 2.0, L"2.00"},   {3, 8, false, 0, 0, L'.', 0, 1.250, L"1.25"},
        {2, 4, false, 0, 0, L'.', 0, 0.25, L".25"},   {2, 4, false, 0, 0, L'.', 0, -0.25, L"-0.25"},
        {0, 0, false, 0, 0, L'.', 0, 2.6, L"3"},      {2, 0, true, 1, 8, L'.', 0, 2.04, L"2"},
        {2, 0, true, 3, 0, L',', 0, 2.5, L"2,500"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        {
            Opened<AcDbDimStyleTableRecord> r(id, AcDb::kForWrite);
            r->setDimdec(row.places);
            r->setDimzin(row.zin);
            r->setDimalt(row.alt);
            r->setDimaltd(row.altPlaces);
            r->setDimaltz(row.altZin);
            r->setDimdsep(row.separator);
        }
        // Taken anew for each row, after the record is closed, because an earlier snapshot would
        // still format by the previous row's values.
        auto style = styles()->getDimStyle(L"Format");
        ASSERT_TRUE(style);
        EXPECT_EQ(text(style->formatValue(row.value)), row.text);
    }
    // The angular type takes the angular places and zero rules.
    {
        Opened<AcDbDimStyleTableRecord> r(id, AcDb::kForWrite);
        // The last row left alternate units on and the separator a comma, so both are set back
        // here to leave the angular values as the one difference.
        r->setDimalt(false);
        r->setDimadec(1);
        r->setDimazin(1 | 2);
        r->setDimdsep(L'.');
    }
    auto style = styles()->getDimStyle(L"Format");
    ASSERT_TRUE(style);
    // There is no child style for type 2, so the values come from the style itself. With one place
    // and DIMAZIN 3, 0.5 becomes ".5" and 45.0 goes from "45.0" to "45".
    EXPECT_EQ(style->setType(2), S_OK);
    EXPECT_EQ(style->getDecimalPlaces(), 1);
    EXPECT_EQ(text(style->formatValue(0.5)), L".5");
    EXPECT_EQ(text(style->formatValue(45.0)), L"45");
}

TEST_F(DimStyleTest, SettersLeaveTheSnapshotAloneButDimfxl) {
    addStyle(L"Fixed", 2.5);
    auto style = styles()->getDimStyle(L"Fixed");
    ASSERT_TRUE(style);
    // The setters are called through the plain interface pointer, as a client of the style would
    // call them.
    IKrDimStyle* view = style;
    EXPECT_EQ(view->setDimtxt(9.0), E_NOTIMPL);
    EXPECT_EQ(view->setDimdec(7), E_NOTIMPL);
    EXPECT_EQ(view->setArrow(0, 5), E_NOTIMPL);
    EXPECT_EQ(view->setTextStyle(L"Other"), E_NOTIMPL);
    EXPECT_EQ(view->setDimtad(3), E_NOTIMPL);
    EXPECT_EQ(view->setDimlfac(3.0), E_NOTIMPL);
    EXPECT_EQ(view->setDimpost(L"x"), E_NOTIMPL);
    view->setDimscale(50.0);
    EXPECT_EQ(view->getDimtxt(), 2.5);
    // The scale keeps the 1.0 the new style started with, although 50 was just passed in. The
    // arrowhead likewise stays at the default 1 and not the 5 given to setArrow.
    EXPECT_EQ(view->getDimscale(), 1.0);
    EXPECT_EQ(view->getArrow(0), 1);
    // The one setter here that reports success, and its value can be read back at once.
    EXPECT_EQ(view->setDimfxl(4.0), S_OK);
    EXPECT_EQ(view->getDimfxl(), 4.0);
}

} // namespace
