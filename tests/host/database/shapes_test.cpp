// Shapes: their values checked, the shape file of their style found through findFile, transformation
// and both filing forms.
#include "db_fixture.h"

#include "krs_win.h"

#include <fstream>
#include <numbers>

namespace krs::test {
namespace {

using Shapes = DbTest;

TEST_F(Shapes, ValuesOutOfRangeAreRefused) {
    AcDbShape shape(AcGePoint3d(1, 2, 0), 2);
    // The setters run while this array is initialised, one after another on the same shape. The
    // loop below only compares the statuses they returned.
    const struct {
        const char* name;
        Acad::ErrorStatus status;
    } cases[] = {
        {"size 0", shape.setSize(0)},
        {"negative width", shape.setWidthFactor(-1)},
        {"oblique 90 degrees", shape.setOblique(std::numbers::pi / 2)},
        {"empty name", shape.setName(L"")},
        {"zero normal", shape.setNormal(AcGeVector3d(0, 0, 0))},
        {"no style", shape.setStyleId(AcDbObjectId())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, Acad::eInvalidInput);
    }
    // A refused value leaves the old one in place: the size given to the constructor and the
    // default width factor.
    EXPECT_DOUBLE_EQ(shape.size(), 2);
    EXPECT_DOUBLE_EQ(shape.widthFactor(), 1);
}

TEST_F(Shapes, TheShapeFileOfTheStyleIsFoundThroughFindFile) {
    const std::string file = ::testing::TempDir() + "host_shapes_symbols.shx";
    // The content does not matter, because the file only has to be found. The temporary stream
    // closes it at the end of the statement.
    std::ofstream(file) << "not read";
    // This style is left out of the loop below, so it stays a text font and serves as the style
    // that a shape must refuse.
    const AcDbObjectId font = addTableRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"Font");
    const AcDbObjectId symbols =
        addTableRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"Symbols");
    const AcDbObjectId missing =
        addTableRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"Missing");
    for (const auto& [id, name] :
         {std::pair{symbols, KrsWinToWindowsPath(file)}, std::pair{missing, std::wstring(L"none.shx")}}) {
        Opened<AcDbTextStyleTableRecord> style(id, AcDb::kForWrite);
        style->setIsShapeFile(true);
        style->setFileName(name.c_str());
    }
    AcDbShape shape;
    std::wstring path;
    // Without a style there is no file to look for, which is a different status from a file that
    // is not found.
    EXPECT_EQ(shape.findShapeFile(path), Acad::eNotApplicable);
    EXPECT_EQ(shape.setStyleId(font), Acad::eInvalidInput); // a text font, no shape file
    ASSERT_EQ(shape.setStyleId(symbols), Acad::eOk);
    ASSERT_EQ(shape.findShapeFile(path), Acad::eOk);
    EXPECT_EQ(path, KrsWinToWindowsPath(file));
    // Setting the style does not check that its file exists; the missing file shows only when it
    // is looked for.
    ASSERT_EQ(shape.setStyleId(missing), Acad::eOk);
    EXPECT_EQ(shape.findShapeFile(path), Acad::eFileNotFound);
}

TEST_F(Shapes, TransformAndReadBackInBothForms) {
    auto* shape = new AcDbShape(AcGePoint3d(1, 1, 0), 2, 0, 1.5);
    shape->setName(L"ARROW");
    shape->setShapeNumber(7);
    shape->setOblique(0.2);
    // The matrix on the right acts first: (1, 1, 0) is scaled to (2, 2, 0) and then turned by 90
    // degrees to (-2, 2, 0). The size grows from 2 to 4, while the width factor is a ratio and
    // stays 1.5.
    ASSERT_EQ(shape->transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis) *
                                 AcGeMatrix3d::scaling(2)),
              Acad::eOk);
    EXPECT_TRUE(shape->position().isEqualTo(AcGePoint3d(-2, 2, 0)));
    EXPECT_NEAR(shape->size(), 4, 1e-12);
    EXPECT_NEAR(shape->widthFactor(), 1.5, 1e-12);
    EXPECT_NEAR(shape->rotation(), std::numbers::pi / 2, 1e-12);
    // The shape was transformed before it joined the database, so both files hold the changed
    // values.
    const AcDbObjectId id = append(shape);
    for (bool dxf : {true, false}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        auto copy = readBack(dxf);
        // The id belongs to the original database, so its counterpart in the copy has to be found
        // first.
        Opened<AcDbShape> read(idIn(copy.get(), id), AcDb::kForRead);
        ASSERT_TRUE(read);
        EXPECT_STREQ(read->name(), L"ARROW");
        EXPECT_TRUE(read->position().isEqualTo(AcGePoint3d(-2, 2, 0)));
        EXPECT_NEAR(read->size(), 4, 1e-12);
        EXPECT_NEAR(read->rotation(), std::numbers::pi / 2, 1e-12);
        EXPECT_NEAR(read->widthFactor(), 1.5, 1e-12);
        EXPECT_NEAR(read->oblique(), 0.2, 1e-12);
        EXPECT_EQ(read->shapeNumber(), dxf ? 0 : 7); // DXF names the shape only
    }
}

} // namespace
} // namespace krs::test
