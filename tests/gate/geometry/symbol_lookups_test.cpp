// Text style, dimension style and layer look-ups with their fall-backs; layers made with the
// standard's settings.
#include "kernel/KrsColors.h"
#include "RotnCtl.h"
#include "geometry/KrsSymbolLookups.h"
#include "geometry_fixture.h"

#include <cstdlib>

namespace {

using krs::test::GeometryTest;
using krs::test::Opened;

using StyleLookups = GeometryTest;

TEST_F(StyleLookups, TextAndDimensionStyles) {
    // The styles are stored in upper case and looked up below as iso and Narrow, which shows that
    // case does not matter.
    const AcDbObjectId iso = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"ISO");
    const AcDbObjectId gost = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"GOST");
    const AcDbObjectId narrow = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db.get(), L"NARROW");
    using Lookup = Acad::ErrorStatus (*)(AcDbObjectId&, const wchar_t*, AcDbDatabase*);
    const struct {
        const char* what;
        // Both look-ups share this signature, so one table can drive them.
        Lookup lookup;
        const wchar_t* name;
        AcDbDatabase* database;
        Acad::ErrorStatus status;
        // Expected in failing rows too: a missing name answers eKeyNotFound and still gives the
        // current style, whereas a missing database gives a null id.
        AcDbObjectId id;
    } rows[] = {
        {"text style", krsGetTextStyleId, L"iso", db.get(), Acad::eOk, iso},
        {"missing text style: the current one", krsGetTextStyleId, L"ROMANS", db.get(), Acad::eKeyNotFound,
         db->textstyle()},
        {"text style without database", krsGetTextStyleId, L"ISO", nullptr, Acad::eInvalidInput,
         AcDbObjectId()},
        {"dimension style", krsGetDimStyleId, L"Narrow", db.get(), Acad::eOk, narrow},
        {"missing dimension style: the current one", krsGetDimStyleId, L"WIDE", db.get(), Acad::eKeyNotFound,
         db->dimstyle()},
        {"empty name: the standard's", krsGetDimStyleId, L"", db.get(), Acad::eOk, gost},
        {"null name: the standard's", krsGetDimStyleId, nullptr, db.get(), Acad::eOk, gost},
        {"dimension style without database", krsGetDimStyleId, L"GOST", nullptr, Acad::eInvalidInput,
         AcDbObjectId()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh id for each row keeps the result of the row before from satisfying a row that
        // expects a null id.
        AcDbObjectId id;
        EXPECT_EQ(row.lookup(id, row.name, row.database), row.status);
        EXPECT_EQ(id, row.id);
    }
    // The standard's dimension style missing from the drawing: the current one.
    styles.dimStyle = L"DIN";
    AcDbObjectId id;
    // An empty name stands for the standard's style, now DIN, which the drawing lacks. The caller
    // gets the current style, and the status tells that it is a substitute.
    EXPECT_EQ(krsGetDimStyleId(id, L"", db.get()), Acad::eKeyNotFound);
    EXPECT_EQ(id, db->dimstyle());
}

TEST_F(StyleLookups, TextStyleNames) {
    const AcDbObjectId iso = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"ISO");
    wchar_t* name = krsGetTextStyleName(iso);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, L"ISO");
    // The name is a copy that belongs to the caller and must be given back with free, not delete.
    free(name);
    EXPECT_EQ(krsGetTextStyleName(db->layerZero()), nullptr); // a record of another kind
    EXPECT_EQ(krsGetTextStyleName(AcDbObjectId()), nullptr);
}

using LayerLookups = GeometryTest;

TEST_F(LayerLookups, ExistingMissingAndCreated) {
    const AcDbObjectId walls = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"WALLS");
    AcDbObjectId id;
    EXPECT_EQ(krsGetLayerId(id, L"walls", false, db.get()), walls);
    // An empty or null name means the current layer. The next line shows that this holds even when
    // creation is asked for.
    EXPECT_EQ(krsGetLayerId(id, L"", false, db.get()), db->clayer());
    EXPECT_EQ(krsGetLayerId(id, nullptr, true, db.get()), db->clayer());
    // Without the create flag a missing layer is an ordinary answer: a null id and, as the next
    // line checks, no report.
    EXPECT_TRUE(krsGetLayerId(id, L"DOORS", false, db.get()).isNull());
    EXPECT_TRUE(reports().empty());

    const AcDbObjectId doors = krsGetLayerId(id, L"DOORS", true, db.get());
    ASSERT_FALSE(doors.isNull());
    EXPECT_EQ(krs::test::recordNameOf(doors), L"DOORS");
    // The second look-up may not create anything, so the equal id proves that the first one left a
    // lasting record in the table.
    EXPECT_EQ(krsGetLayerId(id, L"DOORS", false, db.get()), doors);

    // A name the host refuses is not made; the failure is reported.
    EXPECT_TRUE(krsGetLayerId(id, L"A|B", true, db.get()).isNull());
    // The report quotes the source text of the failed expression, so renaming a variable in that
    // call changes the text expected here.
    EXPECT_TRUE(reported(L"ERRRET3 marco, expr:KrCreateLayer(stName, &idLayer, pDb) "));
    EXPECT_TRUE(krsGetLayerId(id, L"WALLS", true, nullptr).isNull());
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: !pDb "));
}

TEST_F(LayerLookups, LayerTableThatDoesNotOpen) {
    // Makes opening an object fail, so the look-up cannot read the layer table. It must then give
    // a null id and not go on to create the layer, although the flag allows it.
    cadhost::injectFault("acdbOpenObject", Acad::eWasOpenForWrite);
    AcDbObjectId id;
    EXPECT_TRUE(krsGetLayerId(id, L"WALLS", true, db.get()).isNull());
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: Acad::eOk != pDb->getLayerTable(pLT, AcDb::kForRead) "));
}

TEST_F(LayerLookups, CreatedLayersTakeTheStandardsSettings) {
    // Must be a reference: the layer settings added below have to reach the entry kept for this
    // drawing, not a local copy.
    auto& params = documents.documents[db.get()];
    params.layers[L"AXES"] = {0x000000FF, 35};
    // The stored weight -5 comes out as the host's default line weight, while the 35 above becomes
    // kLnWt035.
    params.layers[L"FRAME"] = {KRS_COLOR_BYBLOCK, -5};
    const std::wstring unplotted = static_cast<const wchar_t*>(KrGetUnplottedLayerName());
    std::wstring unplottedOtherCase = unplotted;
    // Changes only the case of the name, so the layer must be recognised without regard to case.
    // The loop also checks that the new record keeps the spelling it was given.
    for (auto& c : unplottedOtherCase)
        c = static_cast<wchar_t>(std::towlower(c));
    AcCmColor white;
    white.setColorIndex(7);
    AcCmColor index254;
    index254.setColorIndex(254);
    const struct {
        const char* what;
        std::wstring name;
        AcCmColor color;
        AcDb::LineWeight weight;
        bool off;
        bool plottable;
    } rows[] = {
        {"settings of the document", L"AXES", KrColorToAcCmColor(0x000000FF), AcDb::kLnWt035, false, true},
        {"default weight of the document", L"FRAME", KrColorToAcCmColor(KRS_COLOR_BYBLOCK),
         AcDb::kLnWtByLwDefault, false, true},
        {"no settings: the host's defaults", L"NOTES", white, AcDb::kLnWtByLwDefault, false, true},
        {"the non-plotting layer in other case", unplottedOtherCase, index254, AcDb::kLnWtByLwDefault, false,
         false},
        {"the invisible layer in lower case", L"vq_invisible", white, AcDb::kLnWtByLwDefault, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        AcDbObjectId id;
        // S_OK means that a layer was really made; one that already existed would answer S_FALSE.
        // The test stops here on failure because the id is opened next.
        ASSERT_EQ(KrCreateLayer(row.name.c_str(), &id, db.get()), S_OK);
        Opened<AcDbLayerTableRecord> layer(id, AcDb::kForRead);
        ASSERT_TRUE(layer);
        EXPECT_EQ(std::wstring(layer->getName()), row.name);
        EXPECT_EQ(layer->color(), row.color);
        EXPECT_EQ(layer->lineWeight(), row.weight);
        EXPECT_EQ(layer->isOff(), row.off);
        EXPECT_EQ(layer->isPlottable(), row.plottable);
    }
}

TEST_F(LayerLookups, CreateLayerResults) {
    const AcDbObjectId walls = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"WALLS");
    AcDbObjectId id;
    // S_FALSE is still a success: no layer is made, but the id is filled in with the existing one.
    EXPECT_EQ(KrCreateLayer(L"walls", &id, db.get()), S_FALSE);
    EXPECT_EQ(id, walls);
    EXPECT_EQ(KrCreateLayer(L"", &id, db.get()), S_FALSE);
    EXPECT_EQ(id, db->clayer());
    // Null and empty names differ here: empty gives the current layer, null is an error.
    // krsGetLayerId treats both as the current layer.
    EXPECT_EQ(KrCreateLayer(nullptr, &id, db.get()), E_POINTER);
    EXPECT_EQ(KrCreateLayer(L"WALLS", &id, nullptr), E_POINTER);
    // The id is optional, and the layer is made without it.
    EXPECT_EQ(KrCreateLayer(L"NEW", nullptr, db.get()), S_OK);

    // A refused name leaves no record behind.
    auto layerCount = [this] {
        Opened<AcDbLayerTable> table(db->layerTableId(), AcDb::kForRead);
        return table->recordIds().size();
    };
    // Taken after NEW was added and just before the refused call, so that any difference comes
    // from that call alone.
    const size_t count = layerCount();
    // The host reserves the vertical bar for names that come from external references, so it
    // refuses this one. The equal count shows that no half-made record stays in the table.
    EXPECT_EQ(KrCreateLayer(L"WALLS|A", &id, db.get()), E_INVALIDARG);
    EXPECT_EQ(layerCount(), count);

    // A table that does not open for write.
    cadhost::injectFault("acdbOpenObject", Acad::eWasOpenForRead);
    EXPECT_EQ(KrCreateLayer(L"OTHER", &id, db.get()), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: Acad::eOk != pDb->getSymbolTable(pLT, AcDb::kForWrite) "));
}

TEST_F(LayerLookups, LayersOfADocumentsDrawingAreMadeUnderItsLock) {
    // Unlike the fixture's database, this drawing belongs to an open document, so changing it
    // calls for a document lock.
    AcApDocument* document = cadhost::newDocument();
    ASSERT_NE(document, nullptr);
    AcDbDatabase* drawing = document->database();
    AcDbObjectId id;
    EXPECT_EQ(KrCreateLayer(L"LOCKED", &id, drawing), S_OK);
    EXPECT_EQ(krs::test::recordNameOf(id), L"LOCKED");
    // The lock is given back: another exclusive lock succeeds.
    EXPECT_EQ(acDocManager->lockDocument(document, AcAp::kXWrite), Acad::eOk);
    // Undoes the test's own lock from the line before, so that the document does not stay locked.
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
}

} // namespace
