// Members that drawings of other programs carry, with the host API's accessors: each set through the
// API, written in both forms (DXF and the host's DWG) and read back.
#include "db_fixture.h"

#include <functional>

namespace krs::test {
namespace {

// Runs tables of cases through both file forms. For each case an object is made in the fixture's
// drawing and changed while open for write. Once all cases are set, the drawing is read back from
// DXF and then from DWG, and each check looks at its object in the copy. All cases of a table
// share one drawing, so one case must not disturb another. The class is declared ahead because the
// cases take a reference to it, while its own run takes the cases.
class MemberCases;

// One case: `make` makes the object, `set` changes it (open for write), `check` the one read back.
struct MemberCase {
    // Names the case in the failure messages, together with the file form.
    const char* what;
    // Must return the id of an object that is already closed, since run opens it for write next.
    // The fixture is passed in, so a lambda can use its helpers without a capture.
    std::function<AcDbObjectId(MemberCases&, AcDbDatabase*)> make;
    // Gets the base class and casts it to the class that its own case made. It must leave the
    // object open, as run closes it.
    std::function<void(AcDbObject*)> set;
    // Sees the object of the copy. Ids captured from the original drawing do not belong to that
    // database.
    std::function<void(const AcDbObject*)> check;
};

class MemberCases : public DbTest {
public:
    using DbTest::append;

    // Each case made and set, then the drawing written in each form, read back and each case checked.
    void run(const std::vector<MemberCase>& cases) {
        // Kept in step with the cases, so that ids[i] belongs to cases[i] in the loop below.
        std::vector<AcDbObjectId> ids;
        for (const MemberCase& c : cases) {
            const AcDbObjectId id = c.make(*this, db.get());
            AcDbObject* object = nullptr;
            // A failure here ends run at once, before the index of a later case could go out of
            // step.
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk) << c.what;
            c.set(object);
            // Closed before the next case is made and before the drawing is written.
            object->close();
            ids.push_back(id);
        }
        // The object is set once and then filed in each form from the same drawing, so a failure
        // in one form alone points to that form's reading or writing.
        for (bool dxf : {true, false}) {
            std::unique_ptr<AcDbDatabase> copy = readBack(dxf);
            for (size_t i = 0; i < cases.size(); ++i) {
                SCOPED_TRACE(std::string(cases[i].what) + (dxf ? " through DXF" : " through DWG"));
                // Opened for read, which is enough for the checks, as they take a const object.
                Opened<AcDbObject> read(idIn(copy.get(), ids[i]), AcDb::kForRead);
                ASSERT_TRUE(read);
                cases[i].check(read.object);
            }
        }
    }
    AcDbObjectId line() { return append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0))); }
    // The \P in the contents is MText's paragraph break, so the text has two lines. The column
    // case checks this location and width again after reading.
    AcDbObjectId mtext() {
        auto* m = new AcDbMText;
        m->setContents(L"first\\Psecond");
        m->setLocation(AcGePoint3d(3, 4, 0));
        m->setWidth(10);
        return append(m);
    }
    // Puts the entity into paper space, taking the layer and other defaults from the drawing
    // first. Once appended it belongs to the database, so it is closed and not deleted.
    AcDbObjectId paperEntity(AcDbEntity* entity) {
        AcDbBlockTableRecord* paper = nullptr;
        EXPECT_EQ(acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite), Acad::eOk);
        entity->setDatabaseDefaults(db.get());
        AcDbObjectId id;
        EXPECT_EQ(paper->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        paper->close();
        return id;
    }
    // The record needs its name before it is added, because the table keeps its records by name.
    // Afterwards it belongs to the table and is only closed.
    AcDbObjectId layer(const wchar_t* name) {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, db->layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord;
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }
    // The layout is reached through the block record of paper space. A null id comes back when
    // that does not open, and the caller has to check for it.
    AcDbObjectId paperLayout() {
        Opened<AcDbBlockTableRecord> paper(db->paperSpaceId(), AcDb::kForRead);
        return paper ? paper->getLayoutId() : AcDbObjectId();
    }
};

TEST_F(MemberCases, EntityAndLayerTransparency) {
    run({
        {"an alpha", [](MemberCases& t, AcDbDatabase*) { return t.line(); },
         [](AcDbObject* o) { AcDbEntity::cast(o)->setTransparency(AcCmTransparency(uint8_t(77))); },
         [](const AcDbObject* o) {
             const AcCmTransparency t = AcDbEntity::cast(o)->transparency();
             EXPECT_TRUE(t.isByAlpha());
             EXPECT_EQ(t.alpha(), 77);
         }},
        {"by block", [](MemberCases& t, AcDbDatabase*) { return t.line(); },
         [](AcDbObject* o) {
             // Set through the method, as by block carries no alpha value of its own.
             AcCmTransparency byBlock;
             byBlock.setMethod(AcCmTransparency::kByBlock);
             AcDbEntity::cast(o)->setTransparency(byBlock);
         },
         [](const AcDbObject* o) { EXPECT_TRUE(AcDbEntity::cast(o)->transparency().isByBlock()); }},
        {"by layer (the default)", [](MemberCases& t, AcDbDatabase*) { return t.line(); }, [](AcDbObject*) {},
         [](const AcDbObject* o) { EXPECT_TRUE(AcDbEntity::cast(o)->transparency().isByLayer()); }},
        {"a layer's", [](MemberCases& t, AcDbDatabase*) { return t.layer(L"Glass"); },
         [](AcDbObject* o) {
             // Half transparent: 255 x 0.5 is 127.5, and the check expects it rounded to an alpha
             // of 128.
             EXPECT_EQ(AcDbLayerTableRecord::cast(o)->setTransparency(AcCmTransparency(0.5)), Acad::eOk);
         },
         [](const AcDbObject* o) { EXPECT_EQ(AcDbLayerTableRecord::cast(o)->transparency().alpha(), 128); }},
    });
}

TEST_F(MemberCases, TextStyleBigFontAndGenerationFlags) {
    run({{"big font and flags",
          [](MemberCases&, AcDbDatabase* db) {
              // The style is added to its table by hand and closed along with the table, so that
              // run can open it.
              AcDbTextStyleTable* table = nullptr;
              EXPECT_EQ(acdbOpenObject(table, db->textStyleTableId(), AcDb::kForWrite), Acad::eOk);
              auto* style = new AcDbTextStyleTableRecord;
              style->setName(L"Asian");
              AcDbObjectId id;
              EXPECT_EQ(table->add(id, style), Acad::eOk);
              style->close();
              table->close();
              return id;
          },
          [](AcDbObject* o) {
              auto* style = AcDbTextStyleTableRecord::cast(o);
              EXPECT_EQ(style->setBigFontFileName(L"bigfont.shx"), Acad::eOk);
              // 6 is 2 + 4, two flags at once, so losing either of them shows.
              style->setFlagBits(6);
          },
          [](const AcDbObject* o) {
              const auto* style = AcDbTextStyleTableRecord::cast(o);
              std::wstring big;
              style->bigFontFileName(big);
              EXPECT_EQ(big, L"bigfont.shx");
              EXPECT_EQ(style->flagBits(), 6);
          }}});
}

TEST_F(MemberCases, MTextBackgroundLineSpacingAndColumns) {
    run({
        {"background fill", [](MemberCases& t, AcDbDatabase*) { return t.mtext(); },
         [](AcDbObject* o) {
             auto* m = AcDbMText::cast(o);
             EXPECT_EQ(m->setBackgroundFill(true), Acad::eOk);
             AcCmColor color;
             color.setRGB(10, 20, 30);
             // Choosing a colour of its own also means not using the drawing's background colour,
             // which the check looks at too.
             EXPECT_EQ(m->setBackgroundFillColor(color), Acad::eOk);
             EXPECT_EQ(m->setBackgroundScaleFactor(2.5), Acad::eOk);
             // The refused value must leave the 2.5 set just before, and that is what the check
             // reads.
             EXPECT_EQ(m->setBackgroundScaleFactor(7), Acad::eInvalidInput);
         },
         [](const AcDbObject* o) {
             const auto* m = AcDbMText::cast(o);
             EXPECT_TRUE(m->backgroundFillOn());
             EXPECT_FALSE(m->useBackgroundColorOn());
             AcCmColor color;
             m->getBackgroundFillColor(color);
             // The mask drops the top byte and keeps red, green and blue, with red highest: 10, 20
             // and 30 in three bytes.
             EXPECT_EQ(color.rgb() & 0xFFFFFF, (10u << 16) | (20u << 8) | 30u);
             double scale = 0;
             m->getBackgroundScaleFactor(scale);
             EXPECT_EQ(scale, 2.5);
         }},
        {"the drawing's background colour", [](MemberCases& t, AcDbDatabase*) { return t.mtext(); },
         [](AcDbObject* o) {
             auto* m = AcDbMText::cast(o);
             m->setBackgroundFill(true);
             m->setUseBackgroundColor(true);
         },
         [](const AcDbObject* o) { EXPECT_TRUE(AcDbMText::cast(o)->useBackgroundColorOn()); }},
        {"line spacing", [](MemberCases& t, AcDbDatabase*) { return t.mtext(); },
         [](AcDbObject* o) {
             auto* m = AcDbMText::cast(o);
             EXPECT_EQ(m->setLineSpacingStyle(AcDb::kExactly), Acad::eOk);
             EXPECT_EQ(m->setLineSpacingFactor(1.75), Acad::eOk);
             // Refused as well, so 1.75 has to survive it.
             EXPECT_EQ(m->setLineSpacingFactor(9), Acad::eInvalidInput);
         },
         [](const AcDbObject* o) {
             const auto* m = AcDbMText::cast(o);
             EXPECT_EQ(m->lineSpacingStyle(), AcDb::kExactly);
             EXPECT_EQ(m->lineSpacingFactor(), 1.75);
         }},
        {"static columns", [](MemberCases& t, AcDbDatabase*) { return t.mtext(); },
         [](AcDbObject* o) {
             auto* m = AcDbMText::cast(o);
             m->setColumnType(AcDbMText::kStaticColumns);
             // The count is set before the heights, since it decides which column indices exist:
             // with two columns 0 and 1 are valid, and 2 is refused below.
             m->setColumnCount(2);
             m->setColumnWidth(4);
             m->setColumnGutterWidth(0.5);
             // The two heights differ, so a mix-up of the columns would show when the second is
             // read back.
             m->setColumnHeight(0, 6);
             m->setColumnHeight(1, 3);
             EXPECT_EQ(m->setColumnHeight(2, 1), Acad::eOutOfRange);
         },
         [](const AcDbObject* o) {
             const auto* m = AcDbMText::cast(o);
             AcDbMText::ColumnType type = AcDbMText::kNoColumns;
             int count = 0;
             double width = 0, gutter = 0, second = 0;
             m->getColumnType(type);
             m->getColumnCount(count);
             m->getColumnWidth(width);
             m->getColumnGutterWidth(gutter);
             m->getColumnHeight(1, second);
             EXPECT_EQ(type, AcDbMText::kStaticColumns);
             EXPECT_EQ(count, 2);
             EXPECT_EQ(width, 4);
             EXPECT_EQ(gutter, 0.5);
             EXPECT_EQ(second, 3);
             EXPECT_EQ(m->location(), AcGePoint3d(3, 4, 0)); // the embedded object's groups stay its own
             EXPECT_EQ(m->width(), 10);
         }},
    });
}

TEST_F(MemberCases, ViewportFrozenLayersRenderModeAndStatus) {
    // Made before run, because the viewport's setter needs the id of an existing layer.
    const AcDbObjectId frozen = layer(L"Hidden here");
    run({{"frozen layers, render mode, grid",
          [](MemberCases& t, AcDbDatabase*) { return t.paperEntity(new AcDbViewport); },
          [frozen](AcDbObject* o) {
              auto* v = AcDbViewport::cast(o);
              v->setWidth(20);
              v->setHeight(10);
              EXPECT_EQ(v->freezeLayersInViewport(AcDbObjectIdArray{frozen}), Acad::eOk);
              EXPECT_EQ(v->setRenderMode(AcDbViewport::kHiddenLine), Acad::eOk);
              v->setGridOn();
              v->setUcsIconVisible();
          },
          [](const AcDbObject* o) {
              const auto* v = AcDbViewport::cast(o);
              AcDbObjectIdArray layers;
              v->getFrozenLayerList(layers);
              ASSERT_EQ(layers.size(), 1u);
              // The layer has another id in the copy, so it is recognised by its name and not by
              // the captured id.
              EXPECT_EQ(recordNameOf(layers[0]), L"Hidden here");
              EXPECT_TRUE(v->isLayerFrozenInViewport(layers[0]));
              EXPECT_EQ(v->renderMode(), AcDbViewport::kHiddenLine);
              EXPECT_TRUE(v->isGridOn());
              EXPECT_TRUE(v->isUcsIconVisible());
              // Snap was not switched on. This catches a neighbouring status flag being read in
              // its place.
              EXPECT_FALSE(v->isSnapOn());
          }}});
}

TEST_F(MemberCases, LayoutPageSetup) {
    const AcDbObjectId layout = paperLayout();
    // Without a layout, run would fail on opening a null id, so the test stops here.
    ASSERT_FALSE(layout.isNull());
    // The layout already exists in the drawing, so making the object is no more than returning its
    // id.
    run({{"page setup", [layout](MemberCases&, AcDbDatabase*) { return layout; },
          [](AcDbObject* o) {
              auto* l = AcDbLayout::cast(o);
              EXPECT_EQ(l->setPlotCfgName(L"DWG To PDF.pc3"), Acad::eOk);
              EXPECT_EQ(l->setCanonicalMediaName(L"ISO_A3_(420.00_x_297.00_MM)"), Acad::eOk);
              EXPECT_EQ(l->setPlotPaperSize(420, 297), Acad::eOk);
              // Must be refused without touching the 420 by 297 set on the line before.
              EXPECT_EQ(l->setPlotPaperSize(-1, 297), Acad::eInvalidInput);
              // Left, bottom, right and top, all different, so that values read back in the wrong
              // order show.
              EXPECT_EQ(l->setPlotPaperMargins(5, 6, 7, 8), Acad::eOk);
              EXPECT_EQ(l->setCustomPrintScale(1, 50), Acad::eOk);
              EXPECT_EQ(l->setPlotPaperUnits(AcDbPlotSettings::kMillimeters), Acad::eOk);
              EXPECT_EQ(l->setPlotRotation(AcDbPlotSettings::k90degrees), Acad::eOk);
              EXPECT_EQ(l->setPlotOrigin(1.5, 2.5), Acad::eOk);
              EXPECT_EQ(l->setLimits(AcGePoint2d(-10, -5), AcGePoint2d(410, 292)), Acad::eOk);
              EXPECT_EQ(l->setUcsOrthoType(1), Acad::eOk);
          },
          [](const AcDbObject* o) {
              const auto* l = AcDbLayout::cast(o);
              std::wstring device, media;
              l->getPlotCfgName(device);
              l->getCanonicalMediaName(media);
              EXPECT_EQ(device, L"DWG To PDF.pc3");
              EXPECT_EQ(media, L"ISO_A3_(420.00_x_297.00_MM)");
              double w = 0, h = 0, left = 0, bottom = 0, right = 0, top = 0, num = 0, den = 0, x = 0, y = 0;
              l->getPlotPaperSize(w, h);
              l->getPlotPaperMargins(left, bottom, right, top);
              l->getCustomPrintScale(num, den);
              l->getPlotOrigin(x, y);
              EXPECT_EQ(w, 420);
              EXPECT_EQ(h, 297);
              // Top is the last of the four margins, so a value lost or shifted among them would
              // change it.
              EXPECT_EQ(top, 8);
              // The scale is kept as its two numbers, 1 and 50, not as the quotient 0.02.
              EXPECT_EQ(den, 50);
              EXPECT_EQ(x, 1.5);
              EXPECT_EQ(l->plotPaperUnits(), AcDbPlotSettings::kMillimeters);
              EXPECT_EQ(l->plotRotation(), AcDbPlotSettings::k90degrees);
              AcGePoint2d min, max;
              l->getLimits(min, max);
              EXPECT_EQ(min, AcGePoint2d(-10, -5));
              EXPECT_EQ(l->ucsOrthoType(), 1);
          }}});
}

TEST_F(MemberCases, BlockReferenceInRowsAndColumns) {
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, db->blockTableId(), AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    // The block stays empty, as the case is about the reference and not about what it shows.
    block->setName(L"Tile");
    AcDbObjectId blockId;
    ASSERT_EQ(blocks->add(blockId, block), Acad::eOk);
    block->close();
    // Block and table are closed before run, since the reference made there points to this block.
    blocks->close();
    run({{"rows and columns",
          [blockId](MemberCases& t, AcDbDatabase*) {
              // In order: 4 columns, 3 rows, 2.5 between columns and 1.25 between rows.
              return t.append(new AcDbMInsertBlock(AcGePoint3d(1, 1, 0), blockId, 4, 3, 2.5, 1.25));
          },
          [](AcDbObject* o) {
              auto* m = AcDbMInsertBlock::cast(o);
              // No rows at all is refused, and the 3 from the constructor must remain.
              EXPECT_EQ(m->setRows(0), Acad::eInvalidInput);
              // Replaces the 1.25 of the constructor, so the check can tell that the setter's
              // value was filed.
              EXPECT_EQ(m->setRowSpacing(1.5), Acad::eOk);
          },
          [](const AcDbObject* o) {
              const auto* m = AcDbMInsertBlock::cast(o);
              // The cast gives null if the object came back as a plain block reference, so the
              // check stops before using it.
              ASSERT_NE(m, nullptr);
              EXPECT_EQ(m->columns(), 4);
              EXPECT_EQ(m->rows(), 3);
              EXPECT_EQ(m->columnSpacing(), 2.5);
              EXPECT_EQ(m->rowSpacing(), 1.5);
          }}});
}

} // namespace
} // namespace krs::test
