// The native gate's text services over a drawing: the technical text's contents with its ids and
// corners (and the editor's data removed when there is none), the text of texts and multiline texts,
// new multiline texts, their fragments and the drawn length of a fragment's text.
#include "native/CKrNativeGate.h"

#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "geometry/KrMTextFragment.h"
#include "kernel/CKrsTransactionManager.h"

#include "../documents/documents_fixture.h"
#include "db_all.h"
#include "support/trace_capture.h"

#include <algorithm>
#include <type_traits>

namespace krs::test {
namespace {

// Checks the gate's text calls by building texts in a new drawing through the host, calling the
// gate with their work ids and reading the result back through the host. Helpers append entities,
// attach extended data and read it again; each helper that writes locks the drawing for itself, so
// a test that writes through SetText or CreateMText takes its own lock. After such writes
// krsEndAllTransactions has to run before the objects are opened directly. Entities with extended
// data stand in for technical texts and for what their editor leaves behind.
class NativeText : public DocumentsTest {
protected:
    void SetUp() override {
        SharedMonitor().Clear(); // the monitor exists before the first report
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use document and db without checking them.
        ASSERT_NE(document, nullptr);
        db = document->database();
        // The host accepts extended data only under registered application names, so each name
        // used in the tests is registered before setXData needs it.
        for (const wchar_t* application : {L"TTE_XData", L"KRSTTC", L"KRSTTEdit", L"OTHER"})
            acdbRegApp(application, db);
    }
    void TearDown() override {
        // Transactions end first, since a test stopped by an ASSERT may have left one running. The
        // id map then drops the drawing's ids while db can still be used.
        krsEndAllTransactions();
        gpIdsManager->purgeDatabase(db);
        DocumentsTest::TearDown();
    }

    // `entity` appended to `block` (model space by default) and closed.
    AcDbObjectId append(AcDbEntity* entity, AcDbObjectId block = AcDbObjectId()) {
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        // A default argument can't refer to the member db, so a null id stands for the model space
        // and is replaced here.
        EXPECT_EQ(acdbOpenObject(space, block.isNull() ? db->modelSpaceId() : block, AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    // The height and the y position are fixed. Tests that need several texts pass different x
    // values, which gives each text extents of its own.
    AcDbObjectId multiline(const wchar_t* contents, double x = 0.0) {
        auto* text = new AcDbMText;
        text->setContents(contents);
        text->setLocation(AcGePoint3d(x, 10, 0));
        text->setTextHeight(2.0);
        return append(text);
    }
    // Replaces the entity's extended data by the chain (freed here).
    void setXData(AcDbObjectId id, resbuf* chain) {
        AcAxDocLock lock(db);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(entity->setXData(chain), Acad::eOk);
        entity->close();
        // The host keeps its own copy of the data, so the chain can be released as soon as it is
        // attached. Callers must not use it afterwards.
        acutRelRb(chain);
    }
    bool hasXData(AcDbObjectId id, const wchar_t* application) {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        resbuf* data = entity ? entity->xData(application) : nullptr;
        if (entity)
            entity->close();
        // The first buffer is the application name itself, so data counts as present only when
        // something follows it. A null chain and a bare name both mean none.
        const bool has = data && data->rbnext;
        acutRelRb(data);
        return has;
    }
    static krsWorkID workIdOf(AcDbObjectId id) { return gpIdsManager->getKrsIdByAcadId(id, true); }
    template <class T> std::wstring textOf(AcDbObjectId id) {
        T* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        std::wstring text;
        // The branch not taken is dropped at compile time, which is needed because the two text
        // classes name their getters differently.
        if constexpr (std::is_same_v<T, AcDbMText>)
            text = entity->contents();
        else
            text = entity->textStringConst();
        entity->close();
        return text;
    }

    AcApDocument* document = nullptr;
    AcDbDatabase* db = nullptr;
};

TEST_F(NativeText, TechnicalTextParagraphsIdsAndCornersComeFromTheLayouts) {
    const AcDbObjectId numbered = multiline(L"\\A1;\\Q0;{1. First}");
    // The gate finds a technical text by its TTE_XData section. This one has two 1070 values, the
    // next text has one, and the third starts with a 1000 string instead.
    setXData(numbered, acutBuildList(1001, L"TTE_XData", 1070, 0, 1070, 2, 0));
    const AcDbObjectId plain = multiline(L"\\A1;\\Q0;abcdef", 20.0);
    setXData(plain, acutBuildList(1001, L"TTE_XData", 1070, 1, 0));
    const AcDbObjectId otherFirstGroup = multiline(L"\\A1;\\Q0;3. Not used", 40.0);
    setXData(otherFirstGroup, acutBuildList(1001, L"TTE_XData", 1000, L"x", 0));
    multiline(L"\\A1;\\Q0;4. No data", 60.0);
    // A single-line text stays out of the result even with the same application data, as does the
    // multiline text above that has no data.
    const AcDbObjectId single = append(new AcDbText(AcGePoint3d(0, 0, 0), L"5. Text"));
    setXData(single, acutBuildList(1001, L"TTE_XData", 1070, 3, 0));
    const AcDbObjectId edited = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    setXData(edited, acutBuildList(1001, L"KRSTTC", 1000, L"kept", 0));

    krsWorkIDArray ids;
    ids.Add(krsNewObjectWorkID()); // emptied first
    KrsStringW contents;
    KrsArray<KrGePoint3d> corners;
    ASSERT_EQ(gKrNativeGate.BuildTechnicalTextContents(&ids, &contents, &corners), S_OK);
    // Each text with a leading 1070 value gives one paragraph closed by \P. The first loses its
    // braces and gets the prefix \2; while abcdef is cut to def. The third text adds nothing here,
    // though its id and corners are still listed.
    EXPECT_STREQ(contents, L"\\2;1. First\\Pdef\\P");
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(ids[0], workIdOf(numbered));
    EXPECT_EQ(ids[1], workIdOf(plain));
    EXPECT_EQ(ids[2], workIdOf(otherFirstGroup));
    // Two corners are stored for each id, so text k has its corners at 2k and 2k + 1, and three
    // ids give six.
    ASSERT_EQ(corners.GetSize(), 6);
    AcDbExtents extents;
    {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, plain, AcDb::kForRead), Acad::eOk);
        entity->getGeomExtents(extents);
        entity->close();
    }
    // Index 2 is the first corner of the second text, its upper left: least x with greatest y.
    // Index 3 is the lower right. The pair is therefore not the minimum and maximum point of the
    // extents.
    EXPECT_DOUBLE_EQ(corners[2].x, extents.minPoint().x);
    EXPECT_DOUBLE_EQ(corners[2].y, extents.maxPoint().y);
    EXPECT_DOUBLE_EQ(corners[3].x, extents.maxPoint().x);
    EXPECT_DOUBLE_EQ(corners[3].y, extents.minPoint().y);
    EXPECT_TRUE(hasXData(edited, L"KRSTTC")); // a technical text exists: the editor's data stays
    EXPECT_EQ(gKrNativeGate.BuildTechnicalTextContents(nullptr, &contents, &corners), E_POINTER);
}

TEST_F(NativeText, WithoutTechnicalTextTheEditorsDataLeavesTheLayoutEntities) {
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // One chain carries three sections, each opened by a 1001 name: two of the editor's and one of
    // another application. This shows that removal goes by name and leaves the rest of the
    // entity's data alone.
    setXData(line, acutBuildList(1001, L"KRSTTC", 1000, L"a", 1001, L"KRSTTEdit", 1070, 1, 1001, L"OTHER",
                                 1000, L"b", 0));
    // A block that is not a layout keeps its entities' data.
    AcDbObjectId blockId;
    {
        // The braces end this lock and close the table and the block before append opens the block
        // again for write.
        AcAxDocLock lock(db);
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        block->setName(L"Part");
        EXPECT_EQ(table->add(blockId, block), Acad::eOk);
        block->close();
        table->close();
    }
    const AcDbObjectId inBlock =
        append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1), blockId);
    setXData(inBlock, acutBuildList(1001, L"KRSTTC", 1000, L"c", 0));

    krsWorkIDArray ids;
    // Starts with old text so that the empty string seen below shows that the call clears its
    // output when it finds nothing.
    KrsStringW contents = L"old";
    KrsArray<KrGePoint3d> corners;
    ASSERT_EQ(gKrNativeGate.BuildTechnicalTextContents(&ids, &contents, &corners), S_OK);
    EXPECT_STREQ(contents, L"");
    EXPECT_TRUE(ids.IsEmpty());
    // The line lies in model space, which is a layout's block, so it loses both editor sections.
    // The circle lies in Part, which no layout uses, and keeps its data.
    EXPECT_FALSE(hasXData(line, L"KRSTTC"));
    EXPECT_FALSE(hasXData(line, L"KRSTTEdit"));
    EXPECT_TRUE(hasXData(line, L"OTHER"));
    EXPECT_TRUE(hasXData(inBlock, L"KRSTTC"));
}

TEST_F(NativeText, TextsAreReadAndWrittenOnlyForTextsAndMultilineTexts) {
    const AcDbObjectId mtext = multiline(L"first\\Pline");
    const AcDbObjectId text = append(new AcDbText(AcGePoint3d(0, 0, 0), L"single"));
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    KrsStringW read;
    EXPECT_EQ(gKrNativeGate.GetText(workIdOf(mtext), &read), S_OK);
    // The contents come back with their formatting codes: the paragraph break is still the two
    // characters \P and not a line feed.
    EXPECT_STREQ(read, L"first\\Pline");
    EXPECT_EQ(gKrNativeGate.GetText(workIdOf(text), &read), S_OK);
    EXPECT_STREQ(read, L"single");
    EXPECT_EQ(gKrNativeGate.GetText(workIdOf(line), &read), E_FAIL);
    EXPECT_EQ(gKrNativeGate.GetText(krsNewObjectWorkID(), &read), E_FAIL);

    AcAxDocLock lock(db);
    EXPECT_EQ(gKrNativeGate.SetText(workIdOf(mtext), L"new\\Ptext"), S_OK);
    EXPECT_EQ(gKrNativeGate.SetText(workIdOf(text), L"renamed"), S_OK);
    // SetText tells a wrong kind of object, E_INVALIDARG, from an unknown id, E_FAIL, whereas
    // GetText answers E_FAIL to both.
    EXPECT_EQ(gKrNativeGate.SetText(workIdOf(line), L"x"), E_INVALIDARG);
    EXPECT_EQ(gKrNativeGate.SetText(krsNewObjectWorkID(), L"x"), E_FAIL);
    // Comes after the successful write, so the final check for renamed also shows that a null text
    // leaves the entity as it was.
    EXPECT_EQ(gKrNativeGate.SetText(workIdOf(text), nullptr), E_FAIL);
    krsEndAllTransactions();
    EXPECT_EQ(textOf<AcDbMText>(mtext), L"new\\Ptext");
    EXPECT_EQ(textOf<AcDbText>(text), L"renamed");
}

TEST_F(NativeText, SettingATextMakesTheObjectsWrapperMarkItsNextWrite) {
    const AcDbObjectId text = append(new AcDbText(AcGePoint3d(0, 0, 0), L"single"));
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
    MComQIPtr<CKrDbEntity> wrapper(created);
    // AddObject receives nothing but the object, so the work id must already be bound for the
    // wrapper to be found under the text's id.
    wrapper->bind(text, workIdOf(text));
    ASSERT_EQ(gpKrObjManager->AddObject(created), S_OK);
    // Drops the reference the factory handed out; the smart pointer keeps the wrapper alive for
    // the checks below.
    created->Release();
    // Any value other than -1 would do here: it makes the -1 expected after SetText visible as a
    // change.
    wrapper->m_nNativeStamp = 7;
    AcAxDocLock lock(db);
    EXPECT_EQ(gKrNativeGate.SetText(workIdOf(text), L"renamed"), S_OK);
    EXPECT_EQ(wrapper->m_nNativeStamp, -1);
    krsEndAllTransactions();
    gpKrObjManager->ObjectRemoved(workIdOf(text));
}

TEST_F(NativeText, AMultilineTextIsCreatedInTheActiveSpaceWithItsAttachment) {
    // CreateMText gets no document below, its last argument being null, so the current document is
    // set first to settle where the text goes.
    gKrDocumentManager.setCurrentDocument(gKrDocumentManager.getActiveDocument());
    krsWorkID id;
    AcAxDocLock lock(db);
    // The line break \r\n becomes one \P, and the pair 2, 1 after the height 2.5 becomes the
    // attachment kMiddleRight. The value 30 is the width of the text.
    ASSERT_EQ(gKrNativeGate.CreateMText(&id, L"a\r\nb", KrGePoint3d(1, 2, 0), KrGeVector3d(0, 1, 0), 2.5, 2,
                                        1, 30.0, nullptr),
              S_OK);
    krsEndAllTransactions();
    const AcDbObjectId hostId = gpIdsManager->getIdByKrsId(id);
    AcDbMText* text = nullptr;
    ASSERT_EQ(acdbOpenObject(text, hostId, AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(text->contents(), L"a\\Pb");
    EXPECT_EQ(text->attachment(), AcDbMText::kMiddleRight);
    EXPECT_EQ(text->location(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(text->direction(), AcGeVector3d(0, 1, 0));
    EXPECT_DOUBLE_EQ(text->textHeight(), 2.5);
    EXPECT_DOUBLE_EQ(text->width(), 30.0);
    EXPECT_EQ(text->ownerId(), db->modelSpaceId());
    text->close();

    krsWorkID none;
    // An empty and a null text both give 1, which is not negative and so passes a SUCCEEDED check.
    // Callers have to compare with S_OK or look at the id, which stays null.
    EXPECT_EQ(
        gKrNativeGate.CreateMText(&none, L"", KrGePoint3d(), KrGeVector3d(1, 0, 0), 1, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(
        gKrNativeGate.CreateMText(&none, nullptr, KrGePoint3d(), KrGeVector3d(1, 0, 0), 1, 0, 0, 0, nullptr),
        1);
    EXPECT_TRUE(none.isNull());
}

// A document given is the one the text goes into: a layout's block, or a drawing's model space.
TEST_F(NativeText, AMultilineTextGoesIntoTheDocumentGiven) {
    // A layout's document is looked up by the work id of its block, here the paper space, and not
    // by the id of a layout object.
    const DocumentPtr paper =
        gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(db->paperSpaceId(), true));
    const DocumentPtr main = gKrDocumentManager.getActiveDocument();
    ASSERT_TRUE(paper && main);
    const struct {
        const char* what;
        IKrDocument* document;
        AcDbObjectId block;
    } rows[] = {
        {"a layout", paper, db->paperSpaceId()},
        {"a drawing", main, db->modelSpaceId()},
    };
    AcAxDocLock lock(db);
    // The current document is not changed between the rows, so the differing owners show that the
    // argument alone decides where the text goes.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        krsWorkID id;
        ASSERT_EQ(gKrNativeGate.CreateMText(&id, L"note", KrGePoint3d(), KrGeVector3d(1, 0, 0), 1.0, 0, 0,
                                            0.0, row.document),
                  S_OK);
        krsEndAllTransactions();
        AcDbEntity* text = nullptr;
        ASSERT_EQ(acdbOpenObject(text, gpIdsManager->getIdByKrsId(id), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(text->ownerId(), row.block);
        text->close();
    }
}

TEST_F(NativeText, FragmentsComeFromMultilineTextsOnly) {
    const AcDbObjectId mtext = multiline(L"Hello\\PWorld");
    KrsArray<KrMTextFragment> fragments;
    ASSERT_EQ(gKrNativeGate.GetMTextFragments(workIdOf(mtext), &fragments), S_OK);
    ASSERT_EQ(fragments.GetSize(), 2);
    EXPECT_STREQ(fragments[0].m_text, L"Hello");
    EXPECT_STREQ(fragments[1].m_text, L"World");
    EXPECT_FALSE(fragments[0].m_bVertical);
    // For horizontal text the fragment's height is its caps height.
    EXPECT_DOUBLE_EQ(fragments[0].m_dHeight, fragments[0].m_dCapsHeight);
    EXPECT_GT(fragments[0].m_dExtentsWidth, 0.0);

    const AcDbObjectId text = append(new AcDbText(AcGePoint3d(0, 0, 0), L"single"));
    // A single-line text gives 1 and empties the array, which still held Hello and World. An
    // entity that is no text gives E_INVALIDARG, an unknown id E_FAIL and a missing output
    // E_POINTER.
    EXPECT_EQ(gKrNativeGate.GetMTextFragments(workIdOf(text), &fragments), 1);
    EXPECT_TRUE(fragments.IsEmpty());
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // Cleared so that the message searched for below can come only from the next call.
    SharedMonitor().Clear();
    EXPECT_EQ(gKrNativeGate.GetMTextFragments(workIdOf(line), &fragments), E_INVALIDARG);
    const std::vector<std::wstring> texts = SharedMonitor().Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::wstring& text) {
        return text.find(L"RETERRIF marco, expr: !pMT ") != std::wstring::npos;
    }));
    EXPECT_EQ(gKrNativeGate.GetMTextFragments(krsNewObjectWorkID(), &fragments), E_FAIL);
    EXPECT_EQ(gKrNativeGate.GetMTextFragments(workIdOf(mtext), nullptr), E_POINTER);
}

TEST_F(NativeText, VerticalFragmentsAreAsTallAsTheirExtents) {
    auto* text = new AcDbMText;
    text->setContents(L"AB");
    text->setTextHeight(2.0);
    // Only the flow direction is set, no vertical text style, and that is enough for the fragment
    // to be marked vertical.
    text->setFlowDirection(AcDbMText::kTtoB);
    const AcDbObjectId id = append(text);
    KrsArray<KrMTextFragment> fragments;
    ASSERT_EQ(gKrNativeGate.GetMTextFragments(workIdOf(id), &fragments), S_OK);
    ASSERT_FALSE(fragments.IsEmpty());
    EXPECT_TRUE(fragments[0].m_bVertical);
    EXPECT_NE(fragments[0].m_dHeight, 0.0);
}

TEST_F(NativeText, AFragmentsTextIsMeasuredInItsFont) {
    // The fragment supplies just the font and the sizes. The text to measure is the second
    // argument, so m_text is not filled in.
    KrMTextFragment shape;
    shape.m_dCapsHeight = 2.0;
    shape.m_dWidthFactor = 1.0;
    shape.m_dTrackingFactor = 1.0;
    shape.m_fontFile = L"txt";
    AcGiTextStyle style(db);
    style.setTextSize(2.0);
    style.setFileName(L"txt");
    // The expected value is measured by the host with a style of the same font and size. A count
    // of -1 takes the whole string, and the last argument has it measured raw, without reading
    // control codes.
    const AcGePoint2d expected = style.extents(L"abc", false, -1, true);
    EXPECT_DOUBLE_EQ(gKrNativeGate.GetMTextFragmentTextLength(&shape, L"abc"), expected.x);
    // Vertical text: the measured height less half the caps height.
    shape.m_bVertical = 1;
    style.setVertical(true);
    const double height = style.extents(L"abc", false, -1, true).y;
    EXPECT_GT(height, 2.0);
    // The caps height is 2.0, so half of it is the 1.0 taken off. The check above that the height
    // exceeds 2.0 rules out a measurement of one flat line.
    EXPECT_DOUBLE_EQ(gKrNativeGate.GetMTextFragmentTextLength(&shape, L"abc"), height - 1.0);

    KrMTextFragment trueType = shape;
    // The copy was made after shape had become vertical, so the flag is cleared again for a
    // horizontal measurement.
    trueType.m_bVertical = 0;
    // The copy keeps the font file txt as well. A length equal to Arial's therefore shows that a
    // face name takes precedence over the font file.
    trueType.m_faceName = L"Arial";
    AcGiTextStyle face(db);
    face.setFont(L"Arial", false, false, 1, 0);
    face.setTextSize(2.0);
    EXPECT_DOUBLE_EQ(gKrNativeGate.GetMTextFragmentTextLength(&trueType, L"Wil"),
                     face.extents(L"Wil", false, -1, true).x);
}

} // namespace
} // namespace krs::test
