// The drawing standards in a drawing: linetypes of the standard's file by product, the text style and
// the dimension styles in a new drawing and in one that has them already (what changes, what stays),
// the child styles of standard 2, the decimals and the sheet of the XML settings, and the seams the
// settings call.
#include "geometry/KrsDrawingStandards.h"
#include "geometry/KrsStandardsUpdates.h"

#include "IKrObjects/IKrsXmlNode.h"
#include "geometry_fixture.h"
#include "krplatform_control.h"
#include "krs_win.h"
#include "rotnctl_control.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace krs::test {
namespace {

// A settings element of a test: a name, attributes and children; paths of plain names and one
// [@name="value"] test.
class TestXmlNode : public IKrsXmlNode {
public:
    explicit TestXmlNode(std::wstring elementName) : name(std::move(elementName)) {}
    // Returns the new child, not this node, so a chained add goes one level deeper. To give one
    // element several children, keep the returned reference and call add on it each time. The
    // reference stays good when more children are added, because the vector holds pointers and
    // only those move.
    TestXmlNode& add(const std::wstring& childName,
                     std::vector<std::pair<std::wstring, std::wstring>> attributes = {}) {
        children.push_back(std::make_unique<TestXmlNode>(childName));
        children.back()->attributes = std::move(attributes);
        return *children.back();
    }
    KrsStringW getName() override { return name.c_str(); }
    // Gives the first match in the order the children were added, or null when nothing matches. It
    // goes through selectNodes, so the path is recorded here as well.
    IKrsXmlNode* selectSingleNode(const wchar_t* path) override {
        KrsArray<IKrsXmlNode*> nodes;
        selectNodes(path, nodes);
        return nodes.GetSize() ? nodes[0] : nullptr;
    }
    HRESULT selectNodes(const wchar_t* path, KrsArray<IKrsXmlNode*>& nodes) override {
        // Recorded before the search, so a path that finds nothing is recorded too.
        paths.push_back(path);
        std::wstring rest = path;
        const size_t slash = rest.find(L'/');
        // Without a slash the position is npos and substr takes the whole path as the last step.
        // For "dimstyles/dimstyle" the step is "dimstyles" and "dimstyle" is left for the matching
        // children.
        const std::wstring step = rest.substr(0, slash);
        for (const auto& child : children)
            if (child->name == step) {
                if (slash == std::wstring::npos)
                    nodes.Add(child.get());
                else
                    child->selectNodes(rest.substr(slash + 1).c_str(), nodes);
            }
        return S_OK;
    }
    // A missing attribute clears the value and gives S_FALSE, which still passes SUCCEEDED. A
    // caller has to compare with S_OK to tell a missing attribute from an empty one.
    HRESULT getAttribute(const wchar_t* attribute, KrsStringW& value) override {
        for (const auto& [key, text] : attributes)
            if (key == attribute) {
                value = text.c_str();
                return S_OK;
            }
        value = L"";
        return S_FALSE;
    }

    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<std::unique_ptr<TestXmlNode>> children;
    // Holds only the paths asked of this very node. The rest of a longer path is recorded by the
    // child that continues the search, so the root's list shows what its caller spelt out and
    // nothing of the recursion.
    std::vector<std::wstring> paths;
};

// Answers the style questions from plain fields, so a test can change standard, scale or settings
// between two calls without registering the services again.
class StandardStyleServices : public TestStyleServices {
public:
    int32_t standardNumber = 1;
    double drawingScale = 1.0;
    // Not owned. Null means a drawing without XML settings; otherwise the tree has to outlive each
    // call that reads it.
    IKrsXmlNode* settings = nullptr;
    int32_t standard() override { return standardNumber; }
    KrsStringW currentTextStyle(bool standardStyle) override { return standardStyle ? L"GOST 2.304" : L""; }
    double currentScale(bool) override { return drawingScale; }
    IKrsXmlNode* xmlSettings() override { return settings; }
};

class DrawingStandards : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        krplatform::reset();
        rotnctl::reset();
        // The address of a fixture member is registered, so later calls see the fields as each
        // test sets them.
        krsSetStyleServices(&standardStyles);
        standardStyles.dimStyle = L"GOST";
        // Code to name, as the standard calls its linetypes. Code 7 is left out on purpose for the
        // test of an unknown code. Code 2, SOLID_THIN, is here and in the file, yet loading with
        // index 0 is expected to leave it out.
        standardStyles.linetypes = {{3, L"WAVY"},          {4, L"DASHED"},        {5, L"DASHDOT_THIN"},
                                    {6, L"DASHDOT_THICK"}, {8, L"CUTTING_PLANE"}, {9, L"ZIGZAG"},
                                    {2, L"SOLID_THIN"}};
        // The address of the fixture in the folder's name keeps fixtures that live at the same
        // time in one process apart.
        folder = std::filesystem::temp_directory_path() /
                 ("krs_standards_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        // The names after the asterisks have to match the names in the map above. The stream is a
        // temporary, so the file is flushed and closed at the end of the statement, before any
        // test reads it.
        std::ofstream(folder / "GOST 2.303-68.lin")
            << "*WAVY,w\nA,2,-0.5\n*DASHED,d\nA,5,-2\n*DASHDOT_THIN,t\nA,15,-2,0,-2\n*DASHDOT_THICK,k\nA,10,-"
               "2,0,-2\n"
               "*CUTTING_PLANE,c\nA,20,-10\n*ZIGZAG,z\nA,10,-2\n*SOLID_THIN,s\nA,1,0\n";
        std::ofstream(folder / "Lotwise.lin") << "*LW_WINDOW,a\nA,8,-2\n*LW_WINDOW_WALL,b\nA,8,-2,2,-2\n"
                                                 "*LW_CUTCONTOUR,c\nA,12,-2\n*LW_PROPERTY_DASH,d\nA,4,-2\n";
        krplatform::setText(7, KrsWinToWindowsPath(folder.string()) + L"\\");
    }
    void TearDown() override {
        krplatform::reset();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be deleted
        // neither fails the test nor keeps the base TearDown from running.
        std::filesystem::remove_all(folder, ignored);
        GeometryTest::TearDown();
    }

    // The names of the linetypes in the order the table's iterator gives them, without the three
    // that belong to every drawing. An empty result therefore means that nothing was loaded.
    std::vector<std::wstring> linetypes() const {
        std::vector<std::wstring> names;
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        AcDbSymbolTableIterator* it = nullptr;
        table->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbSymbolTableRecord* record = nullptr;
            it->getRecord(record, AcDb::kForRead);
            // Kept in a string of its own, because the record is closed before the list is used.
            const std::wstring text = record->getName();
            if (text != L"ByBlock" && text != L"ByLayer" && text != L"Continuous")
                names.push_back(text);
            record->close();
        }
        // The iterator belongs to the caller of newIterator, and the table may be closed only when
        // the walk is over.
        delete it;
        table->close();
        return names;
    }
    // The status of getAt is not looked at: the id starts out null, and a null id is how the tests
    // recognise a name the table does not have.
    template <class Table> AcDbObjectId recordOf(const wchar_t* name) const {
        Table* table = nullptr;
        EXPECT_EQ(db->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        table->getAt(name, id);
        table->close();
        return id;
    }
    AcDbObjectId dimStyle(const wchar_t* name) const { return recordOf<AcDbDimStyleTable>(name); }
    AcDbObjectId textStyle(const wchar_t* name) const { return recordOf<AcDbTextStyleTable>(name); }
    static std::wstring fontOf(const AcDbTextStyleTableRecord* style) {
        std::wstring name;
        style->fileName(name);
        return name;
    }

    StandardStyleServices standardStyles;
    std::filesystem::path folder;
};

TEST_F(DrawingStandards, NewDrawingGetsLinetypesTextStyleAndDimensionStyle) {
    standardStyles.drawingScale = 2.0;
    // Nothing is to be overwritten here, yet the styles get the standard's values, because they
    // are created by this very call.
    EXPECT_EQ(krsSetupDrawingStandards(db.get(), false, true), 0);
    // The comparison includes the order. DASHED comes before WAVY, although both the map and the
    // file name WAVY first, and SOLID_THIN is missing because it is loaded only by its own code.
    EXPECT_EQ(linetypes(), (std::vector<std::wstring>{L"DASHED", L"WAVY", L"DASHDOT_THIN", L"DASHDOT_THICK",
                                                      L"CUTTING_PLANE", L"ZIGZAG"}));
    const AcDbObjectId text = textStyle(L"GOST 2.304");
    ASSERT_FALSE(text.isNull());
    {
        Opened<AcDbTextStyleTableRecord> style(text, AcDb::kForRead);
        // Close to 15 degrees in radians, but not pi/12 to the last digit: the two differ from the
        // eleventh decimal on, more than EXPECT_DOUBLE_EQ lets pass.
        EXPECT_DOUBLE_EQ(style->obliquingAngle(), 0.26179938783333334);
        EXPECT_EQ(fontOf(style.object), L"VQ_Gost2304.shx");
    }
    // Follows the drawing scale: 10 at scale 2 here, 5 at scale 1 in the test of existing styles.
    EXPECT_DOUBLE_EQ(db->textsize(), 10.0);
    EXPECT_EQ(db->textstyle(), text);
    const AcDbObjectId dim = dimStyle(L"GOST");
    ASSERT_FALSE(dim.isNull());
    EXPECT_EQ(db->dimstyle(), dim);
    Opened<AcDbDimStyleTableRecord> style(dim, AcDb::kForRead);
    EXPECT_EQ(style->dimtxsty(), text);
    EXPECT_DOUBLE_EQ(style->dimdli(), 8);
    EXPECT_DOUBLE_EQ(style->dimcen(), 5);
    EXPECT_DOUBLE_EQ(style->dimtfac(), 0.75);
    EXPECT_TRUE(style->dimtoh());
    EXPECT_EQ(style->dimdec(), 3);
    EXPECT_EQ(style->dimdsep(), L',');
    // The scale of 2 does not reach dimscale under standard 1. Under standard 2 the column test
    // expects 100 at scale 100.
    EXPECT_DOUBLE_EQ(style->dimscale(), 0);
    EXPECT_TRUE(dimStyle(L"GOST$2").isNull()); // standard 1 has no child styles
    // Setup has to leave undo recording switched on when it returns.
    EXPECT_TRUE(db->undoRecording());
}

TEST_F(DrawingStandards, ExistingStylesKeepTheirValuesUnlessOverwritten) {
    // Both records carry the defaults of a fresh record, such as the font txt and a dimdli of
    // 0.38, which makes an untouched value easy to tell from a standard one.
    const AcDbObjectId text =
        addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"GOST 2.304");
    const AcDbObjectId dim = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"GOST");
    const double textSize = db->textsize();
    // The order matters, since both rounds use the same records: once the overwriting round has
    // run, the defaults are gone.
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        EXPECT_EQ(krsSetupDrawingStandards(db.get(), overwrite, true), 0);
        // The ids are compared to show that an existing style is changed in place, never replaced,
        // and that it becomes current even when its values are kept.
        EXPECT_EQ(db->textstyle(), text);
        EXPECT_EQ(db->dimstyle(), dim);
        Opened<AcDbTextStyleTableRecord> textRecord(text, AcDb::kForRead);
        EXPECT_EQ(fontOf(textRecord.object), overwrite ? L"VQ_Gost2304.shx" : L"txt");
        Opened<AcDbDimStyleTableRecord> dimRecord(dim, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(dimRecord->dimdli(), overwrite ? 8 : 0.38);
        EXPECT_EQ(dimRecord->dimdec(), overwrite ? 3 : 4);
        // The text size goes with writing the text style. It stays when an existing style is kept,
        // whereas a newly created style sets it even without overwriting, as the test of a new
        // drawing shows.
        EXPECT_DOUBLE_EQ(db->textsize(), overwrite ? 5.0 : textSize);
    }
    // Without makeCurrent the current styles stay.
    const AcDbObjectId other = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"Other");
    db->setDimstyle(other);
    krsSetupDrawingStandards(db.get(), true, false);
    EXPECT_EQ(db->dimstyle(), other);
}

TEST_F(DrawingStandards, ColumnsOfTheDimensionTableByProductAndStandard) {
    // The product is looked at before the standard: 10 contains the bit 8, so its row expects the
    // product's column although the standard is 2. A standard that is neither 1 nor 2 has a column
    // of its own.
    const struct {
        const char* what;
        int32_t product;
        int32_t standard;
        double dli, exo, scale;
        int dec, zin;
        wchar_t separator;
        bool sd1, tix;
    } rows[] = {
        {"product mode 8", 8, 1, 8, 0, 0.1, 2, 0, L'.', true, true},
        {"product mode 10 has the bit 8", 10, 2, 8, 0, 0.1, 2, 0, L'.', true, true},
        {"standard 1", 0, 1, 8, 0, 0, 3, 8, L',', false, false},
        {"standard 2", 0, 2, 7, 0.625, 100, 3, 8, L',', false, false},
        {"another standard", 2, 5, 3.75, 0.625, 0, 2, 8, L'.', false, false},
    };
    standardStyles.drawingScale = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh drawing for each row, so no value of the row before can pass for a result. The
        // assignment deletes the old database, so the new one has to be made the working database
        // at once.
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        krplatform::setProductId(row.product);
        standardStyles.standardNumber = row.standard;
        krsSetupDrawingStandards(db.get(), true, true);
        Opened<AcDbDimStyleTableRecord> style(dimStyle(L"GOST"), AcDb::kForRead);
        EXPECT_DOUBLE_EQ(style->dimdli(), row.dli);
        EXPECT_DOUBLE_EQ(style->dimexo(), row.exo);
        EXPECT_DOUBLE_EQ(style->dimscale(), row.scale);
        EXPECT_EQ(style->dimdec(), row.dec);
        EXPECT_EQ(style->dimzin(), row.zin);
        EXPECT_EQ(style->dimdsep(), row.separator);
        EXPECT_EQ(style->dimsd1(), row.sd1);
        EXPECT_EQ(style->dimtix(), row.tix);
    }
}

TEST_F(DrawingStandards, StandardTwoAddsFourChildStylesAndKeepsExistingOnes) {
    standardStyles.standardNumber = 2;
    // Added before its parent style exists and with default values. The number after the dollar
    // sign is the host's dimension family: 2 angular, 3 diameter, 4 radius, 7 leader.
    const AcDbObjectId leader = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"GOST$7");
    krsSetupDrawingStandards(db.get(), false, true);
    for (const wchar_t* name : {L"GOST$2", L"GOST$3", L"GOST$7", L"GOST$4"}) {
        SCOPED_TRACE(std::wstring(name).size());
        EXPECT_FALSE(dimStyle(name).isNull());
    }
    EXPECT_EQ(dimStyle(L"GOST$7"), leader);
    {
        Opened<AcDbDimStyleTableRecord> kept(leader, AcDb::kForRead);
        // The default arrow size of a fresh record, which shows that the existing child was passed
        // over and not filled with the standard's values.
        EXPECT_DOUBLE_EQ(kept->dimasz(), 0.18);
        Opened<AcDbDimStyleTableRecord> diameter(dimStyle(L"GOST$3"), AcDb::kForRead);
        EXPECT_EQ(diameter->dimatfit(), 1);
        EXPECT_TRUE(diameter->dimupt());
        // The child has its own arrow: open here, while the parent has the oblique tick.
        EXPECT_EQ(acdbDimArrowName(diameter->dimblk()), std::wstring(L"_OPEN30"));
        Opened<AcDbDimStyleTableRecord> main(dimStyle(L"GOST"), AcDb::kForRead);
        EXPECT_EQ(acdbDimArrowName(main->dimblk()), std::wstring(L"_OBLIQUE"));
        EXPECT_EQ(main->dimlwd(), AcDb::kLnWtByBlock);
    }
}

TEST_F(DrawingStandards, LinetypesByProductAndIndex) {
    // Index 0 asks for the whole set of the product, any other index for the one linetype with
    // that code. The order of the names counts in the comparison.
    const struct {
        const char* what;
        int32_t product;
        int32_t index;
        std::vector<std::wstring> loaded;
    } rows[] = {
        {"product mode 8: the four of Lotwise.lin",
         8,
         0,
         {L"LW_WINDOW", L"LW_WINDOW_WALL", L"LW_CUTCONTOUR", L"LW_PROPERTY_DASH"}},
        {"product mode 32: none", 32, 0, {}},
        {"one standard linetype by code", 0, 2, {L"SOLID_THIN"}},
        {"a code the standard does not name", 0, 7, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        db = std::make_unique<AcDbDatabase>(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        krplatform::setProductId(row.product);
        krsLoadStandardLinetypes(db.get(), row.index);
        EXPECT_EQ(linetypes(), row.loaded);
    }
    // A linetype the drawing has already is passed over.
    krplatform::setProductId(0);
    // This goes on in the drawing of the last row, which loaded nothing. The count of six after
    // two loads is therefore the set of index 0 alone, with no name added twice.
    krsLoadStandardLinetypes(db.get(), 0);
    krsLoadStandardLinetypes(db.get(), 0);
    EXPECT_EQ(linetypes().size(), 6u);
}

TEST_F(DrawingStandards, NothingWithoutHostFeaturesOrDatabase) {
    // With this flag set the call reports success and leaves the drawing as it is. It has to be
    // tested first, while the drawing is still empty.
    krplatform::setFlags(0x1000000);
    EXPECT_EQ(krsSetupDrawingStandards(db.get(), true, true), 0);
    EXPECT_TRUE(textStyle(L"GOST 2.304").isNull());
    EXPECT_TRUE(linetypes().empty());
    krplatform::setFlags(0);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // A null database stands for the working one, so the error appears only when there is no
    // working database either. The same call succeeds once it is set again.
    EXPECT_EQ(krsSetupDrawingStandards(nullptr, true, true), KRS_STANDARDS_NO_DATABASE);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    EXPECT_EQ(krsSetupDrawingStandards(nullptr, true, true), 0);
    EXPECT_FALSE(textStyle(L"GOST 2.304").isNull());
}

TEST_F(DrawingStandards, DecimalsFromTheSettingsOfTheStyleByName) {
    TestXmlNode root(L"standards");
    TestXmlNode& styles = root.add(L"dimstyles");
    // The style of another name comes first, with 6 decimals. Code that took the first style
    // instead of the one named GOST would give 6 and not 1.
    styles.add(L"dimstyle", {{L"name", L"Other"}}).add(L"prop", {{L"name", L"dimdec"}, {L"value", L"6"}});
    TestXmlNode& own = styles.add(L"dimstyle", {{L"name", L"GOST"}});
    // The name in capitals has to set dimdec all the same.
    own.add(L"prop", {{L"name", L"DIMDEC"}, {L"value", L"1"}});
    own.add(L"prop", {{L"name", L"dimadec"}, {L"value", L"x"}});
    // A property without a name has to be passed over; its 7 must not turn up in any of the values
    // below.
    own.add(L"prop", {{L"value", L"7"}});
    // Only the decimals are taken from these settings, so the text height stays at the table's 3.
    own.add(L"prop", {{L"name", L"dimtxt"}, {L"value", L"9"}});
    standardStyles.settings = &root;
    krsSetupDrawingStandards(db.get(), true, true);
    Opened<AcDbDimStyleTableRecord> style(dimStyle(L"GOST"), AcDb::kForRead);
    EXPECT_EQ(style->dimdec(), 1);
    EXPECT_EQ(style->dimadec(), 3); // the value "x" is no number: reported, the table's value stays
    EXPECT_DOUBLE_EQ(style->dimtxt(), 3);
    EXPECT_TRUE(reported(L"ERRCONTINUE2 marco, expr:xmlReadAttribute(pDSProp, _T(\"value\"), i) "));
    // The name is matched in code, never spelt into the path.
    EXPECT_EQ(root.paths, (std::vector<std::wstring>{L"dimstyles/dimstyle"}));
}

TEST_F(DrawingStandards, SheetLimitsFromTheSettings) {
    standardStyles.drawingScale = 100;
    // The sheet size is multiplied by the drawing scale: 420 by 297 at 100 gives 42000 by 29700.
    // If either side is missing, not a number or zero, neither limit is changed.
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> attributes;
        AcGePoint2d limmax;
    } rows[] = {
        {"A3 at 1:100", {{L"w", L"420"}, {L"h", L"297"}}, AcGePoint2d(42000, 29700)},
        {"no height", {{L"w", L"420"}}, AcGePoint2d(12, 9)},
        {"not a number", {{L"w", L"420"}, {L"h", L"a4"}}, AcGePoint2d(12, 9)},
        {"zero width", {{L"w", L"0"}, {L"h", L"297"}}, AcGePoint2d(12, 9)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Set back for each row, or the limits of the first row would remain and the rows that
        // change nothing would fail.
        db->setLimmin(AcGePoint2d(0, 0));
        db->setLimmax(AcGePoint2d(12, 9));
        TestXmlNode root(L"standards");
        root.add(L"view-limits", row.attributes);
        // The tree lives only as long as this round, so the pointer is renewed before each call
        // and cleared after the loop.
        standardStyles.settings = &root;
        krsApplyDrawingLimits(db.get());
        EXPECT_TRUE(db->limmax().isEqualTo(row.limmax));
        EXPECT_TRUE(db->limmin().isEqualTo(AcGePoint2d(0, 0)));
    }
    standardStyles.settings = nullptr;
    krsApplyDrawingLimits(db.get());
    EXPECT_TRUE(db->limmax().isEqualTo(AcGePoint2d(12, 9)));
}

TEST_F(DrawingStandards, DimensionStyleUpdatedToTheSettings) {
    const AcDbObjectId dim = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"GOST");
    const AcDbObjectId other = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"Other");
    db->setDimstyle(other);
    // The style has its values written even though it is not made current: dimdli goes from the
    // default 0.38 to 8. The second argument decides only whether it becomes the current style.
    krsUpdateDimensionStyleToSettings(db.get(), false);
    EXPECT_EQ(db->dimstyle(), other);
    {
        Opened<AcDbDimStyleTableRecord> style(dim, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(style->dimdli(), 8);
    }
    krsUpdateDimensionStyleToSettings(db.get(), true);
    EXPECT_EQ(db->dimstyle(), dim);
}

} // namespace
} // namespace krs::test
