// Text styles as the platform sees them: the snapshot of a host text style (fonts, height, width
// factor, obliquing angle, flags), the two overrides, the extents of texts against the host's
// character widths, and update writing the snapshot back.
#include "style_fixture.h"

#include "IKrObjects/IKrTextStyle.h"
#include "documents/KrsStyleManagerCache.h"
#include "krs_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace krs::test;

namespace {

// The host's proportional face: advances in thousandths of the em; the text size is the height of the
// capitals, 0.716 of the em.
constexpr double kCapitals = 0.716;
constexpr double kW = 0.944, ka = 0.556, kl = 0.222;

class TextStyleTest : public StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        krsReleaseStyleManagerCache();
    }
    void TearDown() override {
        krsReleaseStyleManagerCache();
        StyleTest::TearDown();
    }

    AcDbObjectId addStyle(const wchar_t* name, const wchar_t* file, double size, double xScale,
                          double oblique, uint8_t flags = 0, bool vertical = false) {
        const AcDbObjectId id = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(name);
        Opened<AcDbTextStyleTableRecord> record(id, AcDb::kForWrite);
        record->setFileName(file);
        record->setTextSize(size);
        record->setXScale(xScale);
        record->setObliquingAngle(oblique);
        record->setFlagBits(flags);
        record->setIsVertical(vertical);
        return id;
    }

    static std::wstring fileOf(AcDbObjectId id) {
        Opened<AcDbTextStyleTableRecord> record(id, AcDb::kForRead);
        std::wstring file;
        record->fileName(file);
        return file;
    }
};

TEST_F(TextStyleTest, TheSnapshotReadsTheHostStyle) {
    addStyle(L"Notes", L"Arial.ttf", 2.5, 0.8, 0.2);
    addStyle(L"Mirror", L"gost_missing.shx", 0, 1.0, -0.1, 2 | 4);
    addStyle(L"Tower", L"txt", 3.0, 1.0, 0, 0, true);
    const struct {
        const wchar_t* name;
        bool trueType;
        const wchar_t* font;
        int32_t charset;
        double height, widthFactor, oblique;
        bool backward, upsideDown, vertical;
    } rows[] = {
        {L"notes", true, L"Arial", 0, 2.5, 0.8, 0.2, false, false, false},
        {L"Mirror", false, L"gost_missing.shx", 1, 0, 1.0, -0.1, true, true, false},
        {L"Tower", false, L"txt", 1, 3.0, 1.0, 0, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.name));
        auto style = styles()->getTextStyle(row.name);
        ASSERT_TRUE(style);
        EXPECT_STREQ(style->getName(), row.name);
        EXPECT_EQ(style->isTrueType(), row.trueType);
        // A shape font the host does not find keeps the style's file name.
        EXPECT_STREQ(style->getFontFile(), row.font);
        EXPECT_EQ(style->getCharset(), row.charset);
        EXPECT_FALSE(style->isBold());
        EXPECT_FALSE(style->isItalic());
        EXPECT_EQ(style->getHeight(), row.height);
        EXPECT_EQ(style->getWidthFactor(), row.widthFactor);
        EXPECT_EQ(style->getWidthFactorRaw(), row.widthFactor);
        EXPECT_EQ(style->getObliquingAngle(), row.oblique);
        EXPECT_EQ(style->isBackward(), row.backward);
        EXPECT_EQ(style->isUpsideDown(), row.upsideDown);
        EXPECT_EQ(style->isVertical(), row.vertical);
        EXPECT_EQ(style->getIID(), IID_IKrTextStyle);
    }
}

TEST_F(TextStyleTest, AShapeFileTheHostFindsIsNamedByItsFullPath) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gate_text_style_fonts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "gost_test.shx") << "";
    const std::wstring full = KrsWinToWindowsPath((folder / "gost_test.shx").string());
    addStyle(L"Found", full.c_str(), 0, 1.0, 0);
    auto style = styles()->getTextStyle(L"Found");
    ASSERT_TRUE(style);
    EXPECT_FALSE(style->isTrueType());
    EXPECT_EQ(std::wstring(style->getFontFile()), full);
    std::filesystem::remove_all(folder);
}

TEST_F(TextStyleTest, TheOverridesStandForTheStylesValuesUntilSet) {
    addStyle(L"Slanted", L"txt", 2.0, 0.7, 0.25);
    auto style = styles()->getTextStyle(L"Slanted");
    ASSERT_TRUE(style);
    style->setObliquingAngle(-0.3);
    EXPECT_EQ(style->getObliquingAngle(), -0.3);
    style->setObliquingAngle(-10.0);
    EXPECT_EQ(style->getObliquingAngleRaw(), -10.0);
    EXPECT_EQ(style->getObliquingAngle(), 0.25);
    style->setWidthFactor(0);
    EXPECT_EQ(style->getWidthFactorRaw(), 0);
    EXPECT_EQ(style->getWidthFactor(), 0.7);
    style->setWidthFactor(-1);
    EXPECT_EQ(style->getWidthFactorRaw(), 0);
    style->setWidthFactor(1.5);
    EXPECT_EQ(style->getWidthFactor(), 1.5);
    style->setHeight(-2);
    EXPECT_EQ(style->getHeight(), 2.0);
    style->setHeight(0);
    EXPECT_EQ(style->getHeight(), 0);
}

TEST_F(TextStyleTest, ExtentsFollowTheHostsCharacterWidths) {
    addStyle(L"Notes", L"Arial.ttf", 2.5, 0.8, 0);
    addStyle(L"Shapes", L"txt", 0, 0.5, 0);
    auto notes = styles()->getTextStyle(L"Notes");
    auto shapes = styles()->getTextStyle(L"Shapes");
    ASSERT_TRUE(notes);
    ASSERT_TRUE(shapes);
    const double wall = (kW + ka + kl + kl) / kCapitals;
    KrGePoint2d size = notes->getTextSize(L"Wall");
    EXPECT_NEAR(size.x, wall * 2.5 * 0.8, 1e-9);
    EXPECT_NEAR(size.y, 2.5, 1e-9);
    // The overrides measure without touching the host style.
    notes->setHeight(5.0);
    notes->setWidthFactor(1.0);
    size = notes->getTextSize(L"Wall");
    EXPECT_NEAR(size.x, wall * 5.0, 1e-9);
    EXPECT_NEAR(size.y, 5.0, 1e-9);
    // A shape font: every character as wide as the height times the width factor.
    shapes->setHeight(3.0);
    size = shapes->getTextSize(L"Wall");
    EXPECT_NEAR(size.x, 4 * 3.0 * 0.5, 1e-9);
    EXPECT_NEAR(size.y, 3.0, 1e-9);
    for (const wchar_t* nothing : {L"", static_cast<const wchar_t*>(nullptr)}) {
        const KrGePoint2d size0 = notes->getTextSize(nothing), extents0 = notes->getTextExtents(nothing, 10);
        EXPECT_EQ(size0.x, 0);
        EXPECT_EQ(size0.y, 0);
        EXPECT_EQ(extents0.x, 0);
        EXPECT_EQ(extents0.y, 0);
    }
    // As a multiline text of a width, in the style's height: the host's geometric extents of that text
    // (the host stand-in reports its width and text height).
    const KrGePoint2d box = shapes->getTextExtents(L"Wall", 20);
    EXPECT_NEAR(box.x, 20, 1e-9);
    EXPECT_NEAR(box.y, 3.0, 1e-9);
}

TEST_F(TextStyleTest, UpdateWritesTheSnapshotIntoTheHostStyle) {
    const AcDbObjectId slanted = addStyle(L"Slanted", L"txt", 2.0, 0.7, 0.25);
    auto style = styles()->getTextStyle(L"Slanted");
    ASSERT_TRUE(style);
    // Never set: the values read from the host go back as they were; a font never read stays.
    EXPECT_EQ(style->update(), S_OK);
    {
        Opened<AcDbTextStyleTableRecord> record(slanted, AcDb::kForRead);
        EXPECT_EQ(record->xScale(), 0.7);
        EXPECT_EQ(record->obliquingAngle(), 0.25);
        EXPECT_EQ(record->textSize(), 2.0);
    }
    EXPECT_EQ(fileOf(slanted), L"txt");
    // "Not set" overrides write the style's own values; a negative angle is an angle.
    style->setObliquingAngle(-10.0);
    style->setWidthFactor(0);
    EXPECT_EQ(style->update(), S_OK);
    {
        Opened<AcDbTextStyleTableRecord> record(slanted, AcDb::kForRead);
        EXPECT_EQ(record->xScale(), 0.7);
        EXPECT_EQ(record->obliquingAngle(), 0.25);
    }
    style->setObliquingAngle(-0.2);
    style->setWidthFactor(1.2);
    style->setHeight(3.5);
    style->setFont(nullptr, L"romans.shx");
    EXPECT_EQ(style->update(), S_OK);
    {
        Opened<AcDbTextStyleTableRecord> record(slanted, AcDb::kForRead);
        EXPECT_EQ(record->xScale(), 1.2);
        EXPECT_EQ(record->obliquingAngle(), -0.2);
        EXPECT_EQ(record->textSize(), 3.5);
    }
    EXPECT_EQ(fileOf(slanted), L"romans.shx");
    // A TrueType font.
    style->setTrueTypeFont(nullptr, L"Verdana", true, false, 204, 34);
    EXPECT_EQ(style->update(), S_OK);
    {
        Opened<AcDbTextStyleTableRecord> record(slanted, AcDb::kForRead);
        std::wstring typeface;
        bool bold = true, italic = false;
        int charset = 0, pitch = 0;
        ASSERT_EQ(record->font(typeface, bold, italic, charset, pitch), Acad::eOk);
        EXPECT_EQ(typeface, L"Verdana");
        EXPECT_FALSE(bold);
        EXPECT_TRUE(italic);
        EXPECT_EQ(charset, 204);
        EXPECT_EQ(pitch, 34);
    }
    // A style whose record is gone, a style without a name.
    style->setFont(L"Gone", nullptr);
    EXPECT_EQ(style->update(), E_FAIL);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(style->update(), E_FAIL);
}

TEST_F(TextStyleTest, AnUnknownNameReadsTheStandardsStyle) {
    // The standard's style ("GOST 2.304") made by the style manager first, upright in product mode 2.
    auto standard = styles()->getTextStyle(L"");
    ASSERT_TRUE(standard);
    EXPECT_STREQ(standard->getName(), L"GOST 2.304");
    {
        Opened<AcDbTextStyleTableRecord> record(recordId<AcDbTextStyleTable>(db.get(), L"GOST 2.304"),
                                                AcDb::kForWrite);
        record->setTextSize(7.0);
    }
    krsReleaseStyleManagerCache();
    auto* unknown = new CKrTextStyle;
    unknown->setName(L"Nowhere");
    EXPECT_STREQ(unknown->getName(), L"Nowhere");
    EXPECT_EQ(unknown->getHeight(), 7.0);
    unknown->Release();
}

} // namespace
