// The style manager over a drawing: the module's instance in gpKrStyleManager, the style lists,
// text styles made for the drafting standard, layers, linetypes, the standard's colours and line
// weights, linetypes and scales (its base's), the colour dialog answered on the command line, and the
// answers without a drawing.
#include "style_fixture.h"

#include "krs_win.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace krs::test;

TEST_F(StyleTest, TheModulesStyleManagerIsInstalledAndAnotherOneIsStackedOnIt) {
    IKrStyleManager* module = styles();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(dynamic_cast<CKrStyleManager*>(module), nullptr);
    {
        // Constructing a manager installs it in gpKrStyleManager, and leaving the block puts the
        // former one back. Managers therefore have to go in the reverse order of their making,
        // which the scope guarantees here.
        DocumentStyleManager other;
        EXPECT_EQ(gpKrStyleManager, &other);
    }
    EXPECT_EQ(gpKrStyleManager, module);
    // The base's scales and standard.
    EXPECT_EQ(module->GetCurrentScale(true), 1.0);
    // A negative scale is refused as a bad argument.
    EXPECT_EQ(module->SetCurrentScale(-2.0, true), E_INVALIDARG);
    EXPECT_EQ(module->SetCurrentScale(50.0, false), S_OK);
    EXPECT_EQ(module->GetCurrentScale(false), 50.0);
    // The scale is set back to 1.0 because the module's manager outlives this test, and the 50.0
    // would otherwise still be in it.
    EXPECT_EQ(module->SetCurrentScale(1.0, false), S_OK);
    EXPECT_EQ(module->getStandard(), KRS_STANDARD);
}

TEST_F(StyleTest, ListsLeaveOutShapeFilesChildDimensionStylesAndTheSpecialLinetypes) {
    AcDbObjectId shapes = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(L"Shapes");
    {
        // The block closes the record, opened for writing, before the lists below read the table.
        Opened<AcDbTextStyleTableRecord> record(shapes, AcDb::kForWrite);
        record->setIsShapeFile(true);
    }
    addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(L"Notes");
    // Only some one-digit suffixes mark a child style: of these names $0, $4 and $7 are left out.
    // $1 and $5 stay although they are single digits, $44 has one digit too many, A$B has a
    // letter, and Plain$ has nothing after the sign.
    for (const wchar_t* name : {L"ISO-25", L"Standard$1", L"Standard$4", L"Standard$0", L"Standard$7",
                                L"Standard$5", L"Standard$44", L"A$B", L"Plain$"})
        addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(name);
    addRecord<AcDbLayerTable, AcDbLayerTableRecord>(L"Walls");
    addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(L"Dashed");

    KrsArray<KrsStringW> names;
    // The entry must be gone from the first result, which shows that the list methods empty the
    // array before they fill it. The calls below reuse the same array on that ground.
    names.Add(L"left over");
    EXPECT_EQ(styles()->getTextStyles(names), S_OK);
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"Standard", L"Notes"}));
    EXPECT_EQ(styles()->getDimStyles(names), S_OK);
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"Standard", L"ISO-25", L"Standard$1", L"Standard$5",
                                                         L"Standard$44", L"A$B", L"Plain$"}));
    EXPECT_EQ(styles()->getLayers(names), S_OK);
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"0", L"Walls"}));

    DocumentStyleManager documents;
    documents.databases[testDocument(0)] = db.get();
    names.RemoveAll();
    EXPECT_EQ(documents.getLinetypes(names, testDocument(0)), S_OK);
    // ByLayer and ByBlock are records of the linetype table too, but they do not appear in the
    // list.
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"Continuous", L"Dashed"}));
}

TEST_F(StyleTest, LinetypesComeFromTheDocumentGivenElseTheActiveOne) {
    AcDbDatabase other(true, true);
    // Center exists only in this second drawing, so finding it in the list tells which database
    // was read.
    addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(L"Center", &other);
    DocumentStyleManager documents;
    documents.databases[testDocument(1)] = &other;
    KrsArray<KrsStringW> names;
    // No document given and none active.
    EXPECT_EQ(documents.getLinetypes(names, nullptr), E_FAIL);
    EXPECT_TRUE(traced(L"RETERRIF marco, expr: !pDoc.p || !pDoc.p->m_pDbBase "));
    // A document without a database stands for the active one.
    documents.active = testDocument(1);
    // Document 2 is not in the map, so databaseOf answers null for it and the manager turns to the
    // active document 1.
    EXPECT_EQ(documents.getLinetypes(names, testDocument(2)), S_OK);
    EXPECT_EQ(namesOf(names), (std::vector<std::wstring>{L"Continuous", L"Center"}));
}

TEST_F(StyleTest, LinetypeNamesOfTheSpecialCodes) {
    DocumentStyleManager documents;
    AcDbDatabase other(true, true);
    documents.databases[testDocument(0)] = &other;
    struct Row {
        int32_t code;
        // The codes without a name, among them 0 and 1, give an empty string and not null;
        // EXPECT_STREQ would tell the two apart.
        const wchar_t* name;
    } rows[] = {{-1, L"ByLayer"}, {-2, L"ByBlock"}, {-3, L"Continuous"}, {0, L""}, {1, L""}, {-4, L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // No document is passed and this manager has neither a current nor an active one, yet the
        // names are the same as for a document with a database.
        EXPECT_STREQ(documents.GetLinetypeName(row.code, nullptr), row.name);
        EXPECT_STREQ(documents.GetLinetypeName(row.code, testDocument(0)), row.name);
    }
}

TEST_F(StyleTest, CreateTextStyleMakesTheStandardsStyleUprightOnlyInProductMode2) {
    struct Row {
        int32_t product;
        const wchar_t* name;
        // The angle is in radians: 0.2617993877991494 is pi/12, a slant of 15 degrees. Modes 1 and
        // 8 both give it, so the upright form belongs to mode 2 and is not the default for other
        // numbers.
        double angle;
    } rows[] = {
        {2, L"Upright", 0.0}, {1, L"Oblique", 0.2617993877991494}, {8, L"Oblique8", 0.2617993877991494}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.product);
        // The mode has to be set before the style is made, since it decides the slant written to
        // the record. Each row also has a name of its own; a repeated name would answer S_FALSE
        // and keep the first record.
        krplatform::setProductId(row.product);
        IKrTextStyle* style = nullptr;
        EXPECT_EQ(styles()->CreateTextStyle(row.name, &style), S_OK);
        ASSERT_NE(style, nullptr);
        EXPECT_STREQ(style->getName(), row.name);
        style->Release();
        // The record is read straight from the drawing's table, so the check does not depend on
        // what the returned style object reports.
        Opened<AcDbTextStyleTableRecord> record(recordId<AcDbTextStyleTable>(db.get(), row.name),
                                                AcDb::kForRead);
        ASSERT_TRUE(record);
        EXPECT_DOUBLE_EQ(record->obliquingAngle(), row.angle);
        // A text size of 0 leaves the height open, to be given with each text.
        EXPECT_EQ(record->textSize(), 0.0);
        std::wstring file;
        record->fileName(file);
        EXPECT_EQ(file, L"VQ_Gost2304.shx");
    }
}

TEST_F(StyleTest, CreateTextStyleOfAnExistingNameAnswers1AndStillGivesTheStyle) {
    addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(L"Notes");
    IKrTextStyle* style = nullptr;
    // The lookup ignores case, so NOTES finds Notes and no second record is made.
    EXPECT_EQ(styles()->CreateTextStyle(L"NOTES", &style), S_FALSE);
    ASSERT_NE(style, nullptr);
    style->Release();
    // The output pointer is optional; a caller who only wants the style to exist may pass null.
    EXPECT_EQ(styles()->CreateTextStyle(L"Notes", nullptr), S_FALSE);
    // The record kept its own values.
    Opened<AcDbTextStyleTableRecord> record(recordId<AcDbTextStyleTable>(db.get(), L"Notes"), AcDb::kForRead);
    // The record was added with an angle of 0, and the call for an existing name must not write
    // the standard's slant over it.
    EXPECT_EQ(record->obliquingAngle(), 0.0);
}

TEST_F(StyleTest, CreateTextStyleRefusesNamesTheHostRefuses) {
    // The cast gives the null entry the same type as the string literals; with a bare nullptr the
    // list would have no common element type.
    for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L"", L"a<b", L"semi;colon", L"star*"}) {
        SCOPED_TRACE(name ? KrsWinToUtf8(name) : "null");
        IKrTextStyle* style = nullptr;
        EXPECT_EQ(styles()->CreateTextStyle(name, &style), E_INVALIDARG);
        EXPECT_EQ(style, nullptr);
    }
    EXPECT_TRUE(traced(L"RETERRIF marco, expr: RTNORM != acdbSNValid(stName, TRUE) "));
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // Fine is a valid name, so this E_FAIL comes from the missing drawing and differs from the
    // E_INVALIDARG of a bad name.
    EXPECT_EQ(styles()->CreateTextStyle(L"Fine", nullptr), E_FAIL);
}

TEST_F(StyleTest, AnEmptyTextStyleNameIsTheStandardsStyleCreatedWhenMissing) {
    // With true the name comes from the drafting standard, with false from the drawing's current
    // setting.
    EXPECT_STREQ(styles()->CurrentTextStyle(true), L"GOST 2.304");
    EXPECT_STREQ(styles()->CurrentTextStyle(false), L"Standard");
    auto style = styles()->getTextStyle(L"");
    ASSERT_TRUE(style);
    EXPECT_STREQ(style->getName(), L"GOST 2.304");
    // Asking for the style was enough to add its record to the drawing: a getter that can write.
    EXPECT_FALSE(recordId<AcDbTextStyleTable>(db.get(), L"GOST 2.304").isNull());
    // An existing style is handed out as it is.
    auto standard = styles()->getTextStyle(L"Standard");
    ASSERT_TRUE(standard);
    EXPECT_STREQ(standard->getName(), L"Standard");
}

TEST_F(StyleTest, CurrentNamesAndTheCurrentLayer) {
    addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(L"ISO-25");
    AcDbObjectId walls = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(L"Walls");
    rotnctl::setStandardDimStyle(L"GOST 2.307");
    EXPECT_STREQ(styles()->CurrentDimStyle(true), L"GOST 2.307");
    EXPECT_STREQ(styles()->CurrentDimStyle(false), L"Standard");
    EXPECT_STREQ(styles()->CurrentLayer(), L"0");
    // The layer is found without regard to case, and the current name is then given in the
    // record's own spelling, Walls.
    EXPECT_EQ(styles()->SetCurrentLayer(L"WALLS"), S_OK);
    EXPECT_EQ(db->clayer(), walls);
    EXPECT_STREQ(styles()->CurrentLayer(), L"Walls");
    EXPECT_EQ(styles()->SetCurrentLayer(L"Roof"), E_INVALIDARG);
    EXPECT_TRUE(traced(L"RETERRIF marco, expr: id.isNull() "));
    EXPECT_EQ(styles()->SetCurrentLayer(nullptr), E_INVALIDARG);
    // Neither the unknown name nor null changed the current layer.
    EXPECT_EQ(db->clayer(), walls);
    EXPECT_STREQ(styles()->GetStandardStyleName(), L"VQ Standard");
}

TEST_F(StyleTest, WithoutADrawingTheListsFailAndTheNamesAreEmpty) {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    KrsArray<KrsStringW> names;
    names.Add(L"left over");
    EXPECT_EQ(styles()->getTextStyles(names), E_FAIL);
    // The array is emptied even when the call fails, so a caller never goes on with names from an
    // earlier drawing.
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(styles()->getDimStyles(names), E_FAIL);
    EXPECT_EQ(styles()->getLayers(names), E_FAIL);
    EXPECT_FALSE(styles()->getTextStyle(L"Standard"));
    EXPECT_TRUE(traced(L"RETERRIF3 marco, expr: !pDb "));
    EXPECT_FALSE(styles()->getLayer(L"0"));
    EXPECT_STREQ(styles()->CurrentTextStyle(false), L"");
    EXPECT_STREQ(styles()->CurrentDimStyle(false), L"");
    EXPECT_STREQ(styles()->CurrentLayer(), L"");
    // Without a drawing the answer is E_FAIL, even for layer 0; E_INVALIDARG is kept for a name
    // that the drawing does not have.
    EXPECT_EQ(styles()->SetCurrentLayer(L"0"), E_FAIL);
    EXPECT_STREQ(styles()->GetLinetypeName(-3, nullptr), L"");
}

TEST_F(StyleTest, CreateLayerWorksInTheCurrentDocument) {
    DocumentStyleManager documents;
    IKrLayer* layer = nullptr;
    // The fixture's drawing is the working database at this point, but that does not help: the
    // layer goes to the current document, and there is none yet.
    EXPECT_EQ(documents.CreateLayer(L"Doors", &layer), E_FAIL);
    EXPECT_TRUE(traced(L"RETERRIF marco, expr: !pWD "));
    // Both settings are needed: `current` picks the document and the map gives it a database.
    documents.current = testDocument(0);
    documents.databases[testDocument(0)] = db.get();
    EXPECT_EQ(documents.CreateLayer(L"Doors", &layer), S_OK);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->getName(), L"Doors");
    layer->Release();
    // The document is in order now, so the refusal is about the name; the vertical bar is kept for
    // names that come from external references.
    EXPECT_EQ(documents.CreateLayer(L"a|b", nullptr), E_INVALIDARG);
    EXPECT_TRUE(traced(L"ERRRET2 marco, expr:KrCreateLayer(stName, NULL, pWD->m_pDbBase) "));
}

TEST_F(StyleTest, StandardColoursAndLineWeightsAreTheStandardsParameters) {
    IKrDefParamManager* params = krplatform::parameterManager();
    // Each parameter below gets ten times its id as its value, so a result names the parameter it
    // was read from: 10120 can only be parameter 1012.
    ASSERT_NE(params, nullptr);
    // The platform keeps the standard's parameters; the test gives them values of its own.
    for (int32_t id : {1012, 1016, 1019, 1020, 1024, 1027, 1043, 1044})
        ASSERT_EQ(params->SetParam(id, KRS_STANDARD, KRSVariant(int32_t(id * 10)), nullptr), S_OK);
    // Codes 1, 5 and 8 read colour 1011 + code and weight 1019 + code, so 5 gives 1016 and 1024.
    // Code 9 leaves that run and reads 1043 and 1044. A code with 100 added means the same as
    // without it, as 105 shows for 5; codes outside these ranges, such as 10, 100 and 110, give 0.
    struct Row {
        int32_t code;
        uint32_t colour;
        int32_t weight;
    } rows[] = {{1, 10120, 10200}, {101, 10120, 10200}, {5, 10160, 10240},   {105, 10160, 10240},
                {8, 10190, 10270}, {9, 10430, 10440},   {109, 10430, 10440}, {10, 0, 0},
                {0, 0, 0},         {100, 0, 0},         {110, 0, 0},         {-1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(styles()->GetStandardColor(row.code, KRS_STANDARD), row.colour);
        EXPECT_EQ(styles()->GetStandardLineWeight(row.code, KRS_STANDARD), row.weight);
    }
}

TEST_F(StyleTest, TheStandardsLinetypesByCodeAndByName) {
    const struct {
        int32_t code;
        const wchar_t* name;
    } rows[] = {
        {1, L"SOLID_THICK"}, {4, L"DASHED"}, {5, L"DASHDOT_THIN"}, {8, L"CUTTING_PLANE"}, {9, L"ZIGZAG"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        KrsStringW name;
        ASSERT_EQ(styles()->GetStandardLinetypeName(row.code, name), S_OK);
        EXPECT_STREQ(name, row.name);
        // The way back from name to code must give the code the name was asked with.
        EXPECT_EQ(styles()->GetStandardLinetypeIndex(row.name), row.code);
    }
    // Names compare without regard to case; what the standard does not name is 0 and E_INVALIDARG.
    EXPECT_EQ(styles()->GetStandardLinetypeIndex(L"dashed"), 4);
    EXPECT_EQ(styles()->GetStandardLinetypeIndex(L"Continuous"), 0);
    EXPECT_EQ(styles()->GetStandardLinetypeIndex(nullptr), 0);
    // Code 101 is refused here, although the colours and line weights accept it as another form of
    // 1.
    for (int32_t code : {0, 10, 101, -1, 1001}) {
        SCOPED_TRACE(code);
        KrsStringW name(L"kept");
        EXPECT_EQ(styles()->GetStandardLinetypeName(code, name), E_INVALIDARG);
        // A refused code leaves the caller's string as it was.
        EXPECT_STREQ(name, L"kept");
    }
    // The new list replaces the former one as a whole: DASHED is no longer known, and THIN is
    // found as 2. The fixture resets rotnctl around each test, so the change stays in this one.
    rotnctl::setStandardLinetypes({{2, L"THIN"}});
    EXPECT_EQ(styles()->GetStandardLinetypeIndex(L"DASHED"), 0);
    EXPECT_EQ(styles()->GetStandardLinetypeIndex(L"thin"), 2);
}

TEST_F(StyleTest, ScalesByName) {
    // The factor is the right number divided by the left: 2:1 gives 0.5 and 3:7 gives 7/3. Both
    // the colon and the slash separate. In list mode a well-formed ratio can still be unknown, as
    // 1:3 is, while the free mode takes it. A zero, a missing part, a second colon, a leading
    // space or a sign is refused.
    const struct {
        const wchar_t* name;
        bool listMode;
        bool known;
        double factor;
    } rows[] = {
        {L"1:100", true, true, 100},    {L"1/100", true, true, 100},  {L"2:1", true, true, 0.5},
        {L"1:2.5", true, true, 2.5},    {L"1:3", false, true, 3},     {L"1:3", true, false, 0},
        {L"3:7", false, true, 7.0 / 3}, {L"1:0", false, false, 0},    {L"1:", false, false, 0},
        {L"100", false, false, 0},      {L"1:1:2", false, false, 0},  {L"a:b", false, false, 0},
        {L" 1:100", false, false, 0},   {L"-1:100", false, false, 0}, {L"", false, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << KrsWinToUtf8(row.name) << " list " << row.listMode);
        // The factor starts at -1, a value no row expects, so the check below also shows that an
        // unknown name leaves it untouched.
        double factor = -1;
        EXPECT_EQ(styles()->GetScaleByName(row.name, factor, row.listMode), row.known);
        EXPECT_DOUBLE_EQ(factor, row.known ? row.factor : -1);
    }
    double factor = -1;
    EXPECT_FALSE(styles()->GetScaleByName(nullptr, factor, false));
}

TEST_F(StyleTest, TheColourDialogIsAnsweredOnTheCommandLine) {
    AcDbObjectId walls = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(L"Walls");
    {
        Opened<AcDbLayerTableRecord> layer(walls, AcDb::kForWrite);
        AcCmColor green;
        green.setColorIndex(3);
        layer->setColor(green);
    }
    // Walls, with colour 3, is made the current layer so that the prompt has a known layer colour
    // to show.
    db->setClayer(walls);
    // Results are colour words with red in the lowest byte: 10,20,30 is 0A, 14, 1E in hex and
    // becomes 0x001E140A. ByLayer and ByBlock are marked in the top byte, FE and FD. Cancel, the
    // \x03 character and an empty answer keep the colour passed in. In the last row 300 is
    // rejected, the question is asked again, and 2 gives yellow.
    struct Row {
        const char* answer;
        uint32_t result;
    } rows[] = {{"Cancel\n", 0x00563412},  {"\x03", 0x00563412},    {"ByLayer\n", 0xFE000000},
                {"byblock\n", 0xFD000000}, {"1\n", 0x000000FF},     {"10,20,30\n", 0x001E140A},
                {"\n", 0x00563412},        {"300\n2\n", 0x0000FFFF}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        cadhost::clearTranscript();
        // The answer is queued before the call, because SelectColor reads it from the command line
        // while it runs.
        cadhost::type(KrsWinFromUtf8(row.answer));
        EXPECT_EQ(styles()->SelectColor(0x00563412), row.result);
    }
    // The transcript is cleared for each row, so these two checks see the last row alone, the one
    // that answers 300 first.
    EXPECT_NE(cadhost::transcript().find(L"Not a color: 300"), std::wstring::npos);
    EXPECT_NE(cadhost::transcript().find(L"(layer color 3)"), std::wstring::npos);
}

TEST_F(StyleTest, SystemVariablesRtfAndTheSlotsOfLaterParts) {
    EXPECT_EQ(styles()->GetLinetypeScale(), db->ltscale());
    // Both start at -1, so a value of 0 or more in osmode shows that the call wrote it.
    int32_t osmode = -1, autosnap = -1;
    EXPECT_EQ(styles()->GetOsnapModes(osmode, autosnap), S_OK);
    EXPECT_GE(osmode, 0);
    // The text must begin with {\rtf exactly: capitals, a leading space and a cut-off prefix do
    // not count, and null is answered with false.
    struct Row {
        const wchar_t* text;
        bool rtf;
    } rows[] = {{L"{\\rtf1 text}", true}, {L"{\\RTF1 text}", false}, {L"{\\rt", false}, {L"", false},
                {nullptr, false},         {L" {\\rtf", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text ? KrsWinToUtf8(row.text) : "null");
        EXPECT_EQ(styles()->IsRtf(row.text), row.rtf);
    }
    // The linetype box is a child window: without a parent there is none (linetype_combo_box_test.cpp).
    EXPECT_EQ(styles()->CreateLinetypeComboBox(0, 0, 10, 10, nullptr, 1, nullptr, false), nullptr);
    // Null is accepted, so a caller may pass on the result of a failed creation.
    styles()->DestroyLinetypeComboBox(nullptr);
}
