// Linetype codes and ids, line weights, geometry attributes on host entities, the styles a list of
// geometries needs, and the document scale record.
#include "KRSGeometry/krsRepeatedShape.h"
#include "KRSGeometry/krsText.h"
#include "kernel/KrsColors.h"
#include "geometry/KrsApplyProperties.h"
#include "geometry/KrsDocumentScale.h"
#include "geometry/KrsLinetypes.h"
#include "geometry_fixture.h"

#include <algorithm>

namespace {

using krs::test::GeometryTest;
using krs::test::Opened;

using LinetypeMapping = GeometryTest;

// Checks how platform property values map to host ones and back. Linetype codes and line weights
// are converted first; then geometry attributes are applied to entities, with a reference entity
// as fallback. The style tests collect the text styles and linetype codes that a list of
// geometries needs and check which of them get made, and the scale tests read a document's scale
// text into one shared record. The fixture supplies the drawing db, which serves as the working
// database, and the recorders styles and documents, which show what the tested code asked for or
// supply its document settings.
TEST_F(LinetypeMapping, CodesOfRecords) {
    // A second drawing beside the working one: its records must give the same codes, so the code
    // has to come from the record's own drawing.
    AcDbDatabase side(true, true);
    // Names match regardless of case, as "dashdot" gives 3. A null id and an id of another record
    // type both give 0 instead of failing.
    const struct {
        const char* what;
        AcDbObjectId id;
        int32_t code;
    } rows[] = {
        {"by layer", db->byLayerLinetype(), KRS_LINETYPE_BYLAYER},
        {"by block", db->byBlockLinetype(), KRS_LINETYPE_BYBLOCK},
        {"by layer of a side drawing", side.byLayerLinetype(), KRS_LINETYPE_BYLAYER},
        {"by block of a side drawing", side.byBlockLinetype(), KRS_LINETYPE_BYBLOCK},
        {"a standard name in other case", addLinetype(L"dashdot"), 3},
        {"a standard name in a side drawing", addLinetype(L"THICK", &side), 101},
        {"a null id", AcDbObjectId(), 0},
        {"a record that is no linetype", db->layerZero(), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(krsGetLinetypeCode(row.id), row.code);
    }
}

TEST_F(LinetypeMapping, NoWorkingDatabaseGivesNoCodeAndNoId) {
    // Made while the drawing is still the working one, so the id is good and the 0 below comes
    // from the missing working database alone.
    const AcDbObjectId dashed = addLinetype(L"DASHED");
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(krsGetLinetypeCode(dashed), 0);
    // Starts as a valid id to show that a failed lookup clears the output and does not leave the
    // old value in it.
    AcDbObjectId id = dashed;
    EXPECT_TRUE(krsGetLinetypeId(id, 2, nullptr).isNull());
    EXPECT_TRUE(id.isNull());
    EXPECT_TRUE(KrGetLinetypeId(id, L"DASHED", nullptr).isNull());
}

TEST_F(LinetypeMapping, IdsOfCodes) {
    const AcDbObjectId dashed = addLinetype(L"Dashed");
    // An external reference's records are named "<block>|<name>". The host refuses "|" in names it is
    // given, so the reference's drawing is read from a drawing text that has them.
    AcDbDatabase xref(false, true);
    {
        AcDbDatabase source(true, true);
        addLinetype(L"PLAN_DASHED", &source);
        addLinetype(L"DASHDOT", &source);
        std::string text;
        ASSERT_EQ(source.writeDxfText(text), Acad::eOk);
        const size_t at = text.find("PLAN_DASHED");
        ASSERT_NE(at, std::string::npos);
        // "PLAN" has four characters, so the underscore sits at offset 4. Replacing one character
        // by another keeps the length of the text.
        text[at + 4] = '|';
        ASSERT_EQ(xref.readDxfText(text), Acad::eOk);
    }
    AcDbObjectId xrefDashed;
    // Makes sure the name with the bar survived the reading. With a null id here the "block|name"
    // row below would pass by comparing null with null.
    ASSERT_FALSE(KrGetLinetypeId(xrefDashed, L"PLAN|DASHED", &xref).isNull());
    // The block's name, PLAN, is what the lookup puts before the bar, so this link has to exist
    // before the rows run.
    xref.setXrefBlockId(addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db.get(), L"PLAN"));
    // A null database means the working drawing. In the external reference code 2 leads to
    // PLAN|DASHED, while code 3 finds nothing although a plain DASHDOT is there. Unknown and unset
    // codes give a null id.
    const struct {
        const char* what;
        int code;
        AcDbDatabase* database;
        AcDbObjectId expected;
    } rows[] = {
        {"by layer", KRS_LINETYPE_BYLAYER, db.get(), db->byLayerLinetype()},
        {"by block of the working drawing", KRS_LINETYPE_BYBLOCK, nullptr, db->byBlockLinetype()},
        {"by layer of an external reference", KRS_LINETYPE_BYLAYER, &xref, xref.byLayerLinetype()},
        {"a standard code", 2, nullptr, dashed},
        {"a standard code the drawing lacks", 3, db.get(), AcDbObjectId()},
        {"a standard code in an external reference: block|name", 2, &xref, xrefDashed},
        {"the plain name does not count in an external reference", 3, &xref, AcDbObjectId()},
        {"a code nobody gave out", 999999, db.get(), AcDbObjectId()},
        {"not set", KRS_LINETYPE_NOT_SET, db.get(), AcDbObjectId()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Begins as the continuous linetype, so the rows that expect null also prove that the
        // output is overwritten.
        AcDbObjectId id = db->continuousLinetype();
        // The id is both returned and stored in the argument, and the two must agree.
        EXPECT_EQ(krsGetLinetypeId(id, row.code, row.database), row.expected);
        EXPECT_EQ(id, row.expected);
    }
}

TEST_F(LinetypeMapping, SideDrawingKeepsByLayerAndByBlockIntoAnotherDrawing) {
    // An entity of an export drawing carries the export drawing's by-layer linetype; its code must find
    // the by-layer linetype of the next drawing, not a dynamic code that drawing does not know.
    AcDbDatabase exported(true, true);
    for (AcDbObjectId source : {exported.byLayerLinetype(), exported.byBlockLinetype()}) {
        AcDbObjectId id;
        // The way an entity's linetype takes between drawings: source id to code, then code to an
        // id of the target drawing.
        krsGetLinetypeId(id, krsGetLinetypeCode(source), db.get());
        EXPECT_EQ(id, source == exported.byLayerLinetype() ? db->byLayerLinetype() : db->byBlockLinetype());
    }
}

TEST_F(LinetypeMapping, IdsOfNames) {
    const AcDbObjectId border = addLinetype(L"BORDER");
    AcDbObjectId id;
    // The name is matched regardless of case; an unknown name and a null name both give a null id.
    EXPECT_EQ(KrGetLinetypeId(id, L"border", nullptr), border);
    EXPECT_TRUE(KrGetLinetypeId(id, L"FENCE", db.get()).isNull());
    EXPECT_TRUE(KrGetLinetypeId(id, nullptr, db.get()).isNull());
}

TEST(LineWeightMapping, PlatformToHost) {
    // Weights are in hundredths of a millimetre and go to the nearest one the host has: 36 is 1
    // from 35 and 4 from 40, so 35; 38 is 2 from 40, so 40; 51 goes to 50 and 52 to 53. Above the
    // range the result is 211. Negative values without a meaning of their own give 0, as do "by
    // standard" and "not set".
    const struct {
        int platform;
        AcDb::LineWeight host;
    } rows[] = {
        {KRS_LINEWEIGHT_DEFAULT, AcDb::kLnWtByLwDefault},
        {KRS_LINEWEIGHT_BYBLOCK, AcDb::kLnWtByBlock},
        {KRS_LINEWEIGHT_BYLAYER, AcDb::kLnWtByLayer},
        {KRS_LINEWEIGHT_BY_STANDARD, AcDb::kLnWt000},
        {KRS_LINEWEIGHT_NOT_SET, AcDb::kLnWt000},
        {0, AcDb::kLnWt000},
        {35, AcDb::kLnWt035},
        {36, AcDb::kLnWt035},
        {38, AcDb::kLnWt040},
        {51, AcDb::kLnWt050},
        {52, AcDb::kLnWt053},
        {211, AcDb::kLnWt211},
        {5000, AcDb::kLnWt211},
        {-9, AcDb::kLnWt000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.platform);
        EXPECT_EQ(krsToAcDbLineWeight(row.platform), row.host);
    }
}

TEST(LineWeightMapping, HostToPlatform) {
    // The host value is kept as a plain integer so that -4 and -7, which are no line weights of
    // the host, can be tried too; they come back as not set. Ordinary weights pass unchanged.
    const struct {
        int host;
        int platform;
    } rows[] = {
        {AcDb::kLnWtByLwDefault, KRS_LINEWEIGHT_DEFAULT},
        {AcDb::kLnWtByBlock, KRS_LINEWEIGHT_BYBLOCK},
        {AcDb::kLnWtByLayer, KRS_LINEWEIGHT_BYLAYER},
        {-4, KRS_LINEWEIGHT_NOT_SET},
        {-7, KRS_LINEWEIGHT_NOT_SET},
        {0, 0},
        {53, 53},
        {211, 211},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.host);
        // The cast lets values through that the enumeration does not name.
        EXPECT_EQ(KrLineWeightFromAcad(static_cast<AcDb::LineWeight>(row.host)), row.platform);
    }
}

class GeometryProperties : public GeometryTest {
protected:
    // The reference line differs from newEntity() in layer, linetype, colour, weight and scale, so
    // a result shows at once whether it came from the reference or from the entity itself.
    void SetUp() override {
        GeometryTest::SetUp();
        addRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"REFERENCE");
        addRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"AXES");
        dashed = addLinetype(L"DASHED");
        border = addLinetype(L"BORDER");
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        // Has to come before the setters below, since it resets layer, colour, linetype, weight
        // and scale to the drawing's current values.
        line->setDatabaseDefaults(db.get());
        line->setLayer(L"REFERENCE");
        line->setLinetype(border);
        line->setColorIndex(5);
        line->setLineWeight(AcDb::kLnWt070);
        line->setLinetypeScale(3.0);
        reference = append(line);
    }
    // A new entity of the drawing with its own attributes: layer 0, continuous, colour 1, 0.25 mm.
    std::unique_ptr<AcDbLine> newEntity() {
        // The entity is never appended to the drawing, so the unique pointer stays its owner.
        auto line = std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
        line->setDatabaseDefaults(db.get());
        line->setLinetype(db->continuousLinetype());
        line->setColorIndex(1);
        line->setLineWeight(AcDb::kLnWt025);
        return line;
    }
    AcDbObjectId dashed, border, reference;
};

TEST_F(GeometryProperties, AttributesAndTheirFallBacks) {
    Opened<AcDbEntity> ref(reference, AcDb::kForRead);
    AcCmColor referenceColor = ref->color();
    AcCmColor green = KrColorToAcCmColor(0x0000FF02); // the standard's colour of code 2
    // A value set in the geometry wins, then the reference's, then what the entity had. "By
    // standard" takes colour and weight from the linetype code and, with code 0, falls back to the
    // reference. A code the drawing lacks is different: the entity keeps continuous and does not
    // take the reference's BORDER. For 999999 the standard knows nothing, which gives black and
    // the thinnest weight.
    const struct {
        const char* what;
        uint32_t color;
        int32_t lineType;
        int32_t lineWeight;
        bool withReference;
        AcCmColor expectedColor;
        AcDbObjectId expectedLinetype;
        AcDb::LineWeight expectedWeight;
    } rows[] = {
        {"own values", 0x000000FF, 2, 50, true, KrColorToAcCmColor(0x000000FF), dashed, AcDb::kLnWt050},
        {"by layer and by block", KRS_COLOR_BYLAYER, KRS_LINETYPE_BYBLOCK, KRS_LINEWEIGHT_BYLAYER, true,
         KrColorToAcCmColor(KRS_COLOR_BYLAYER), db->byBlockLinetype(), AcDb::kLnWtByLayer},
        {"the standard's colour and weight of the code", KRS_COLOR_BY_STANDARD, 2, KRS_LINEWEIGHT_BY_STANDARD,
         true, green, dashed, AcDb::kLnWt020},
        {"standard colour and weight without code: the reference's", KRS_COLOR_BY_STANDARD, 0,
         KRS_LINEWEIGHT_BY_STANDARD, true, referenceColor, border, AcDb::kLnWt070},
        {"not set: the reference's", KRS_COLOR_NOT_SET, 0, KRS_LINEWEIGHT_NOT_SET, true, referenceColor,
         border, AcDb::kLnWt070},
        {"not set without reference: the entity's own", KRS_COLOR_NOT_SET, 0, KRS_LINEWEIGHT_NOT_SET, false,
         KrColorToAcCmColor(0x000000FF), db->continuousLinetype(), AcDb::kLnWt025},
        {"a code the drawing lacks keeps the entity's linetype", 0x000000FF, 3, 50, true,
         KrColorToAcCmColor(0x000000FF), db->continuousLinetype(), AcDb::kLnWt050},
        {"a code the standard has no colour for", KRS_COLOR_BY_STANDARD, 999999, KRS_LINEWEIGHT_BY_STANDARD,
         false, KrColorToAcCmColor(0), db->continuousLinetype(), AcDb::kLnWt000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto entity = newEntity();
        // Replaces colour index 1 by a colour converted from a platform value, so the rows can
        // state the entity's own colour through the same conversion.
        entity->setColor(KrColorToAcCmColor(0x000000FF));
        KrsEntityGeometry geometry;
        geometry.m_color = row.color;
        geometry.m_lineType = row.lineType;
        geometry.m_lineWeight = row.lineWeight;
        krsApplyGeometryProperties(entity.get(), geometry, 0, row.withReference ? ref.object : nullptr,
                                   nullptr);
        EXPECT_EQ(entity->color(), row.expectedColor);
        EXPECT_EQ(entity->linetypeId(), row.expectedLinetype);
        EXPECT_EQ(entity->lineWeight(), row.expectedWeight);
        // The geometry carries no layer or scale property here, so both come from the reference
        // when there is one and otherwise stay as the entity had them.
        EXPECT_EQ(entity->layer(), row.withReference ? L"REFERENCE" : L"0");
        EXPECT_DOUBLE_EQ(entity->linetypeScale(), row.withReference ? 3.0 : 1.0);
    }
}

TEST_F(GeometryProperties, NamedPropertiesAndPartState) {
    Opened<AcDbEntity> ref(reference, AcDb::kForRead);
    auto entity = newEntity();
    KrsEntityGeometry geometry;
    geometry.m_color = 0x00FF0000;
    geometry.m_lineType = 2;
    geometry.m_lineWeight = 50;
    // The name wins over the code: m_lineType 2 would give DASHED, yet BORDER is expected.
    geometry.setSProperty(kKrGeomPropLineTypeName, L"border");
    geometry.setRProperty(kKrGeomPropLineTypeScale, 0.5);
    // Found regardless of case; the entity then reports the layer under the spelling of its
    // record, AXES.
    geometry.setSProperty(kKrGeomPropLayer, L"axes");
    KrGeomPartState state;
    // Both bits are set, so the state's colour and weight replace the geometry's own 0x00FF0000
    // and 50.
    state.flags = 1 | 2;
    state.color = KRS_COLOR_BYBLOCK;
    state.lineWeight = 100;
    krsApplyGeometryProperties(entity.get(), geometry, 0, ref.object, &state);
    EXPECT_EQ(entity->linetypeId(), border);
    EXPECT_TRUE(entity->color().isByBlock());
    EXPECT_EQ(entity->lineWeight(), AcDb::kLnWt100);
    EXPECT_DOUBLE_EQ(entity->linetypeScale(), 0.5);
    EXPECT_EQ(entity->layer(), L"AXES");

    // Without the flag bits the part state is not consulted.
    state.flags = 0;
    // The same entity is used again and still carries the by-block colour and weight 100, so the
    // geometry's values have to be written anew.
    krsApplyGeometryProperties(entity.get(), geometry, 0, nullptr, &state);
    EXPECT_EQ(entity->color(), KrColorToAcCmColor(0x00FF0000));
    EXPECT_EQ(entity->lineWeight(), AcDb::kLnWt050);
}

TEST_F(GeometryProperties, ExtendedProperties) {
    Opened<AcDbEntity> ref(reference, AcDb::kForRead);
    auto entity = newEntity();
    KrGeomExtendedPropArray properties;
    // The same code and "by standard" values as in the table for geometry members, now given as
    // properties; colour 0x0000FF02 and weight 20 must come out here too.
    properties.setIProperty(kKrGeomPropLineType, 2);
    properties.setIProperty(kKrGeomPropColor, static_cast<int32_t>(KRS_COLOR_BY_STANDARD));
    properties.setIProperty(kKrGeomPropLineWeight, KRS_LINEWEIGHT_BY_STANDARD);
    properties.setRProperty(kKrGeomPropLineTypeScale, 2.0);
    properties.setSProperty(kKrGeomPropLayer, L"AXES");
    krsApplyExtendedProperties(entity.get(), properties, 0, ref.object);
    EXPECT_EQ(entity->linetypeId(), dashed);
    EXPECT_EQ(entity->color(), KrColorToAcCmColor(0x0000FF02));
    EXPECT_EQ(entity->lineWeight(), AcDb::kLnWt020);
    EXPECT_DOUBLE_EQ(entity->linetypeScale(), 2.0);
    EXPECT_EQ(entity->layer(), L"AXES");

    // Nothing given: an absent property reads 0, which is no linetype (the reference's), black and the
    // thinnest weight; scale and layer are the reference's.
    auto other = newEntity();
    krsApplyExtendedProperties(other.get(), KrGeomExtendedPropArray(), 0, ref.object);
    EXPECT_EQ(other->linetypeId(), border);
    EXPECT_EQ(other->color(), KrColorToAcCmColor(0));
    EXPECT_EQ(other->lineWeight(), AcDb::kLnWt000);
    EXPECT_DOUBLE_EQ(other->linetypeScale(), 3.0);
    EXPECT_EQ(other->layer(), L"REFERENCE");
}

using StylesForGeometry = GeometryTest;

// Builds a text geometry with the two things the style collection looks for, a text style name and
// a linetype code.
KrsEntityGeometry textGeometry(const wchar_t* style, int32_t lineType) {
    krsText text;
    text.setTextStyleName(style);
    KrsEntityGeometry geometry;
    geometry.setText(text);
    geometry.m_lineType = lineType;
    return geometry;
}

TEST_F(StylesForGeometry, MissingTextStylesAndStandardLinetypesAreMade) {
    addLinetype(L"DASHED");
    const AcDbObjectId border = addLinetype(L"BORDER");
    krsGeomEntArray geometries;
    geometries.Add(textGeometry(L"Standard", 1));
    KrsEntityGeometry withSubGeometry = textGeometry(L"GOST 2.304", KRS_LINETYPE_BYLAYER);
    // The inner text is reached through text() after setText, so it goes into the geometry's own
    // text. Its style ISO and its code 2 can be found by descending into the sub-geometry alone.
    withSubGeometry.text()->geometry().Add(textGeometry(L"ISO", 2));
    geometries.Add(withSubGeometry);
    KrsEntityGeometry line{KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))};
    line.m_lineType = 3;
    geometries.Add(line);
    // The line is changed and added again, so the array has to hold copies: code 3 is expected
    // among the loaded linetypes although the variable no longer has it.
    line.m_lineType = 1;
    geometries.Add(line);
    KrsEntityGeometry shape;
    shape.setGeometryType(kKrsRepeatedShape);
    // Elements of a repeated shape count as well: SHAPES must be made, while the unset linetype
    // asks for no loading.
    shape.getRepeatedShape()->elements.Add(textGeometry(L"SHAPES", KRS_LINETYPE_NOT_SET));
    line.m_lineType = 101;
    shape.getRepeatedShape()->elements.Add(line);
    geometries.Add(shape);
    KrGeomExtendedPropArray properties;
    properties.setSProperty(kKrGeomPropLineTypeName, L"border");
    properties.setIProperty(kKrGeomPropLineType, 101); // hidden by the name

    // Null for both lists marks the outermost call, which makes the collected styles itself.
    EXPECT_EQ(krsPrepareStylesForGeometry(db.get(), geometries, &properties, nullptr, nullptr), S_OK);
    // "Standard" is in the drawing; the others are made.
    std::vector<std::wstring> created = styles.createdTextStyles;
    // Sorted because the order in which the styles are made is not part of the check.
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, (std::vector<std::wstring>{L"GOST 2.304", L"ISO", L"SHAPES"}));
    // Codes 1, 2, 3, 101 and BORDER's dynamic code were met; 2 is in the drawing, BORDER is no standard
    // one: the others are loaded, the last met first.
    const std::vector<std::pair<AcDbDatabase*, int32_t>> loaded{
        {db.get(), 101}, {db.get(), 3}, {db.get(), 1}};
    EXPECT_EQ(documents.loadedLinetypes, loaded);
    EXPECT_GT(krsGetLinetypeCode(border), 1000);
}

TEST_F(StylesForGeometry, NestedCallsCollectIntoTheCallersLists) {
    krsGeomEntArray geometries;
    geometries.Add(textGeometry(L"ISO", 2));
    KrsTextStyleNames names;
    KrsLinetypeCodes codes;
    // The list already holds 2, and the text geometry brings 2 again. It must not be entered
    // twice, so just 101 from the properties is added and the size becomes 2.
    codes.Add(2);
    KrGeomExtendedPropArray properties;
    properties.setIProperty(kKrGeomPropLineType, 101);
    EXPECT_EQ(krsPrepareStylesForGeometry(db.get(), geometries, &properties, &names, &codes), S_OK);
    EXPECT_TRUE(names.HasKey(KrsStringW(L"ISO")));
    ASSERT_EQ(codes.GetSize(), 2);
    EXPECT_EQ(codes[0], 2);
    EXPECT_EQ(codes[1], 101);
    // With the caller's lists given, nothing is made or loaded; that is left to the outermost
    // call.
    EXPECT_TRUE(styles.createdTextStyles.empty());
    EXPECT_TRUE(documents.loadedLinetypes.empty());
}

TEST_F(StylesForGeometry, RefusedCalls) {
    krsGeomEntArray geometries;
    KrsTextStyleNames names;
    KrsLinetypeCodes codes;
    EXPECT_EQ(krsPrepareStylesForGeometry(nullptr, geometries, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: !pDb "));
    // The two lists go together: both or neither. One without the other is refused with E_FAIL and
    // a report.
    EXPECT_EQ(krsPrepareStylesForGeometry(db.get(), geometries, nullptr, &names, nullptr), E_FAIL);
    EXPECT_EQ(krsPrepareStylesForGeometry(db.get(), geometries, nullptr, nullptr, &codes), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: pMapTS && !pArrLT || !pMapTS && pArrLT "));
}

using DocumentScale = GeometryTest;

TEST_F(DocumentScale, KindsOfScaleTexts) {
    // A reference to the document's stored settings, so each scale text set in the loop is seen by
    // the next call.
    auto& params = documents.documents[db.get()];
    params.value2009 = 4.5;
    params.value6244 = true;
    // The order of the rows matters, since they all fill the same record. The kind is set anew
    // each time, but a text that gives no scale leaves the number of the row before: "1/7" still
    // shows 2.5 and the empty text still shows 100.
    const struct {
        const wchar_t* text;
        int32_t kind;
        double scale;
    } rows[] = {
        {L"1/100", kKrsScaleNamed, 0.01},
        {L"2.5", kKrsScaleNumeric, 2.5},
        {L"1/7", kKrsScaleNone, 2.5}, // a name the style manager does not know; the scale stays
        {L"scale", kKrsScaleNone, 2.5},
        {L"/100", kKrsScaleNone, 2.5}, // "/" only as the first character: no name, no number
        {L"100", kKrsScaleNumeric, 100},
        {L"", kKrsScaleNone, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << KrsWinToUtf8(row.text));
        params.scale = row.text;
        KrsDocumentScaleInfo* info = krsGetDocumentScaleInfo(db.get(), 0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, row.kind);
        EXPECT_DOUBLE_EQ(info->scale, row.scale);
        EXPECT_DOUBLE_EQ(info->param2009, 4.5);
        EXPECT_TRUE(info->param6244);
    }
    // Two entries for seven rows: "1/100" and "1/7", the two texts with something before the
    // slash, are looked up in the scale list.
    EXPECT_EQ(styles.scaleListModes, (std::vector<bool>{true, true}));
}

TEST_F(DocumentScale, OneRecordForAllCallers) {
    documents.documents[db.get()].scale = L"2.5";
    KrsDocumentScaleInfo* first = krsGetDocumentScaleInfo(db.get(), 0);
    AcDbDatabase side(true, true);
    documents.documents[&side].scale = L"1/100";
    KrsDocumentScaleInfo* second = krsGetDocumentScaleInfo(&side, 0);
    // The second call fills the same record for another drawing, so what the first pointer shows
    // changes too. Values needed later have to be copied before the next call.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->kind, kKrsScaleNamed);

    // Without a database or a document the record comes back as it was, with a report.
    AcDbDatabase withoutDocument(true, true);
    EXPECT_EQ(krsGetDocumentScaleInfo(&withoutDocument, 0), first);
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: !pDoc "));
    EXPECT_EQ(krsGetDocumentScaleInfo(nullptr, 0), first);
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: !pDb "));
    // Still the values of the side drawing, 1/100 as 0.01: neither refused call reset them.
    EXPECT_EQ(first->kind, kKrsScaleNamed);
    EXPECT_DOUBLE_EQ(first->scale, 0.01);
}

} // namespace
