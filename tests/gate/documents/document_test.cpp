// A platform document over the host's drawings: names and kinds of main documents and their
// layouts and blocks, saving, closing, the layer lock test with its messages, extents, undo, the UCS,
// parameters, albums, the summary information and what later work has not filled yet.
#include "KRSTypes/KrsResources.h"
#include "KRSVariant.h"
#include "documents_fixture.h"
#include "optional_modules_control.h"
#include "support/trace_capture.h"

#include <functional>

namespace krs::test {
namespace {

// Each test starts with one new host drawing, with `database` as the host's view of it and `main`
// as its platform document. The helpers add references, blocks and lines straight through the host
// and return the matching sub-document, found by turning the host id into a work id and asking the
// documents manager. Tests then call the document and compare its answers with the host's state,
// with the fixture's `printed` messages, or with the trace records in the shared monitor.
class DocumentTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        krsRegisterApplicationNames(database);
        main = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(main);
    }
    void TearDown() override {
        // The reference is dropped before the base fixture takes the drawings down.
        main = nullptr;
        DocumentsTest::TearDown();
    }

    // An external reference to `path`, loaded as `xref`, and its sub-document.
    DocumentPtr xrefBlock(const wchar_t* name, const wchar_t* path, AcDbDatabase* xref) {
        AcAxDocLock lock(database);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, database->blockTableId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord;
        record->setName(name);
        // No file is read: the path and the loaded database are put on the record by hand, so the
        // path need not exist on disk. The caller keeps `xref` alive while the reference is in
        // use.
        record->setPathName(path);
        record->setXrefDatabase(xref);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(id, true));
    }
    // A named block with one line from (0,0) to `end`, and its sub-document.
    DocumentPtr block(const wchar_t* name, const AcGePoint3d& end) {
        AcAxDocLock lock(database);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, database->blockTableId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord;
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        // The table is no longer needed once the record is in it, but the record stays open until
        // its line has been appended.
        table->close();
        addLine(record, end);
        record->close();
        return gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(id, true));
    }
    static void addLine(AcDbBlockTableRecord* record, const AcGePoint3d& end) {
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), end);
        // After the append the line belongs to the database, so it is closed and never deleted.
        EXPECT_EQ(record->appendAcDbEntity(line), Acad::eOk);
        line->close();
    }
    // Takes the name of the layout's block, such as `*Paper_Space`, not the layout name that the
    // document reports, such as Layout1.
    DocumentPtr layoutDocument(const wchar_t* blockName) {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, database->blockTableId(), AcDb::kForRead), Acad::eOk);
        AcDbObjectId id;
        table->getAt(blockName, id);
        table->close();
        return gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(id, true));
    }

    AcDbDatabase* database = nullptr;
    DocumentPtr main;
};
using Document = DocumentTest;

TEST_F(Document, NamesAndKindsOfTheDrawingItsLayoutsAndBlocks) {
    // Declared before the rows, so it is destroyed after the document references they hold.
    AcDbDatabase site(true, true);
    struct Row {
        const char* what;
        DocumentPtr document;
        const wchar_t* name;
        int32_t kind;
        bool sub, layout, model;
    };
    // The kinds add up bit by bit: each row has 8, the sub-documents add 16, layouts add 32, model
    // space adds 64 and the external reference adds 128. Model space is thus 8 + 16 + 32 + 64 =
    // 120, and a plain block 8 + 16 = 24.
    const Row rows[] = {
        {"the drawing", main, L"Drawing1.dwg", 8, false, false, false},
        {"model space", layoutDocument(L"*Model_Space"), L"Model", 120, true, true, true},
        {"a paper-space layout", layoutDocument(L"*Paper_Space"), L"Layout1", 56, true, true, false},
        {"a block", block(L"Door", AcGePoint3d(1, 1, 0)), L"Door", 24, true, false, false},
        {"an external reference", xrefBlock(L"Site", L"C:\\plans\\site.dwg", &site), L"C:\\plans\\site.dwg",
         152, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.document);
        KrsStringW name;
        EXPECT_EQ(row.document->getName(name), S_OK);
        EXPECT_STREQ(name, row.name);
        EXPECT_EQ(row.document->getDocumentType(), row.kind);
        EXPECT_EQ(row.document->isSub(), row.sub);
        EXPECT_EQ(row.document->isLayout(), row.layout);
        EXPECT_EQ(row.document->isModel(), row.model);
        IKrDocument* parent = nullptr;
        row.document->getParent(&parent);
        // The parent must be the very same object as `main`, not another document over the same
        // drawing. A main document has none and leaves the pointer null. A parent that is returned
        // carries a reference, released below.
        EXPECT_EQ(parent, row.sub ? main.p : nullptr);
        if (parent)
            parent->Release();
    }
    // Index 4 is the external reference, so the order of the rows matters here.
    const DocumentPtr& xref = rows[4].document;
    EXPECT_EQ(gate(xref)->m_pDbBase, &site) << "the referenced drawing is the one worked on";
    KrsStringW path;
    EXPECT_EQ(xref->getPath(path), S_OK);
    EXPECT_STREQ(path, L"C:\\plans\\site.dwg");
    // The name of the model layout depends on the resource language at the time it is read. The
    // language is a global setting, so it is put back to English straight after the call, before
    // the result is checked.
    krsSetResourceLanguage(KrsResourceLanguage::Russian);
    KrsStringW model;
    layoutDocument(L"*Model_Space")->getName(model);
    krsSetResourceLanguage(KrsResourceLanguage::English);
    EXPECT_STREQ(model, L"Модель");
}

TEST_F(Document, SavesWithAPathInTheCurrentFormatAndWithoutOneOnlyWhenSavedBefore) {
    SharedMonitor().Clear(); // the monitor runs before the first trace
    EXPECT_TRUE(main->isNew());
    EXPECT_EQ(main->save(nullptr), E_FAIL) << "a drawing never saved has nowhere to go";
    const std::wstring path = pathOf("saved.dwg");
    EXPECT_EQ(main->save(path.c_str()), S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "saved.dwg"));
    EXPECT_EQ(database->lastSavedAsVersion(), AcDb::kDHL_1027) << "the test build's host release is 19";
    // The drawing in the editor now lives in that file, as after SAVEAS: its host document takes the
    // name, it is no longer new, and a save without a path goes there.
    EXPECT_FALSE(main->isNew());
    EXPECT_STREQ(acDocManager->document(database)->fileName(), path.c_str());
    EXPECT_STREQ(acDocManager->document(database)->docTitle(), L"saved.dwg");
    KrsStringW saved;
    EXPECT_EQ(main->getPath(saved), S_OK);
    EXPECT_STREQ(saved, path.c_str());
    // This save goes over the file written above, and the old file is kept as `saved.bak`.
    EXPECT_EQ(main->save(nullptr), S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "saved.bak"));
    // The backup is removed so that the one looked for after the next save can only come from that
    // save.
    std::filesystem::remove(folder / "saved.bak");

    // Saved in place, in the version it was saved as, keeping the old file as a backup.
    AcDbDatabase* side = new AcDbDatabase(false, true);
    ASSERT_EQ(side->readDwgFile(path.c_str()), Acad::eOk);
    CKrDocument* aside = new CKrDocument;
    aside->m_pDbBase = side;
    // The document now owns the database, so the test does not delete `side` itself and must not
    // use it after the release at the end.
    aside->m_bOwnsDatabase = true;
    // Earlier saves left their own records in the monitor. Clearing it leaves just the two saves
    // below to compare.
    SharedMonitor().Clear();
    EXPECT_EQ(aside->save(nullptr), S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "saved.bak"));
    EXPECT_EQ(side->lastSavedAsVersion(), AcDb::kDHL_1027);
    // A save that fails says so in the trace's colour.
    const std::wstring gone = pathOf("gone/saved.dwg");
    // The folder `gone` is not there, and a save without a path goes to the database's file name,
    // so the next save has to fail.
    side->setFilename(gone.c_str());
    EXPECT_EQ(aside->save(nullptr), E_FAIL);
    std::vector<std::pair<std::wstring, uint32_t>> saving;
    for (const CapturedTrace& record : SharedMonitor().Records())
        if (record.text.rfind(L"Saving", 0) == 0)
            saving.emplace_back(record.text, record.colour);
    // Both saves write the same sentence, so only the colour tells the failed one from the one
    // that worked. The order matters as well, since the lists are compared item by item.
    const std::vector<std::pair<std::wstring, uint32_t>> expected = {
        {L"Saving \"" + path + L"\" ver = 31", 0x645050u}, {L"Saving \"" + gone + L"\" ver = 31", 190u}};
    EXPECT_EQ(saving, expected);
    aside->Release();
}

TEST_F(Document, ClosesOnlyMainDocuments) {
    DocumentPtr model = layoutDocument(L"*Model_Space");
    // A sub-document cannot close the drawing it is part of: the call is refused and the host's
    // document count stays at 1.
    EXPECT_EQ(model->close(), E_ACCESSDENIED);
    EXPECT_EQ(acDocManager->documentCount(), 1);
    // A drawing the host refuses to close stays open with its document in the documents manager.
    cadhost::injectFault("appContextCloseDocument", Acad::eLockViolation);
    EXPECT_EQ(main->close(), E_FAIL);
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_EQ(gate(main)->m_pDbBase, database);
    EXPECT_EQ(gKrDocumentManager.getDocumentByDatabase(database, false).p, main.p);
    EXPECT_TRUE(known(main->getWorkID()));
    EXPECT_EQ(main->close(), S_OK);
    // The test's reference keeps the object alive after the close, so it can still be asked for
    // its work id, which is no longer registered. The calls that follow show how a document
    // without a database answers: a second close is E_POINTER, the name fails, and detaching has
    // nothing left to do.
    EXPECT_FALSE(known(main->getWorkID()));
    EXPECT_FALSE(gKrDocumentManager.getDocumentByDatabase(database, false));
    EXPECT_EQ(acDocManager->documentCount(), 0);
    EXPECT_EQ(main->close(), E_POINTER);
    KrsStringW name;
    EXPECT_EQ(main->getName(name), E_FAIL);
    EXPECT_EQ(gate(main)->detachDatabase(), S_FALSE);
}

// Without the reactor hub to take it out while the host destroys the drawing, a closed drawing's
// document is forgotten after the close, reading nothing of the deleted database.
TEST_F(Document, AClosedDrawingsDocumentGoesEvenWithoutTheReactorHub) {
    acDocManager->removeReactor(gEventsCaller.documentManagerFace());
    EXPECT_EQ(main->close(), S_OK);
    EXPECT_FALSE(known(main->getWorkID()));
    EXPECT_FALSE(gKrDocumentManager.getDocumentByDatabase(database, false));
    // The reactor goes back so that its removal does not outlast this test. The checks above are
    // EXPECTs, which do not leave the function, so this line is reached even when one fails.
    acDocManager->addReactor(gEventsCaller.documentManagerFace());
}

TEST_F(Document, TheLayerTestSaysWhyObjectsCannotGoOnALayer) {
    // Held for the whole test, because asking about a layer can add it to the drawing and the
    // current layer is changed further down.
    AcAxDocLock lock(database);
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, database->layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* locked = new AcDbLayerTableRecord;
        locked->setName(L"Walls");
        locked->setIsLocked(true);
        ASSERT_EQ(table->add(locked), Acad::eOk);
        locked->close();
        table->close();
    }
    struct Row {
        const char* what;
        const wchar_t* layer;
        bool locked;
        std::wstring message;
    };
    // An empty name stands for the current layer, which in a new drawing is the unlocked layer 0.
    // A message is expected exactly where the answer is true, so a refusal is never silent and an
    // acceptance prints nothing.
    const Row rows[] = {
        {"the current layer, unlocked", L"", false, L""},
        {"a locked layer", L"Walls", true, L"Layer \"Walls\" is read-only."},
        {"an unlocked layer", L"0", false, L""},
        {"a new layer", L"Doors", false, L""},
        {"an invalid name", L"a<b", true,
         L"Invalid characters in layer name \"a<b\". The following characters are not valid in layer names: "
         L"<>/\\\\\":?*|,=`"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, a message from an earlier row would be counted against the current one.
        printed.clear();
        EXPECT_EQ(main->isLayerLocked(row.layer), row.locked);
        if (row.message.empty()) {
            EXPECT_TRUE(printed.empty());
        } else {
            EXPECT_EQ(printed, std::vector<std::wstring>{row.message});
        }
    }
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, database->layerTableId(), AcDb::kForRead), Acad::eOk);
    // Asking about a valid name that was not in the table created the layer, which is why "Doors"
    // was reported as not locked.
    EXPECT_TRUE(table->has(L"Doors"));
    AcDbObjectId walls;
    table->getAt(L"Walls", walls);
    table->close();
    ASSERT_EQ(database->setClayer(walls), Acad::eOk);
    printed.clear();
    // A null name means the current layer just as an empty one does. Now that this is the locked
    // "Walls", the answer is true, and the message speaks of the current layer without naming it.
    EXPECT_TRUE(main->isLayerLocked(nullptr));
    EXPECT_EQ(printed, std::vector<std::wstring>{L"Current layer is read-only."});
}

TEST_F(Document, BlockExtentsAreKeptOnceComputed) {
    DocumentPtr door = block(L"Door", AcGePoint3d(2, 3, 0));
    _krsBoundBlock extents;
    // Extents are given for blocks only; the drawing itself and its model space both answer
    // E_NOTIMPL.
    EXPECT_EQ(main->getExtents(extents), E_NOTIMPL);
    EXPECT_EQ(layoutDocument(L"*Model_Space")->getExtents(extents), E_NOTIMPL);
    ASSERT_EQ(door->getExtents(extents), S_OK);
    EXPECT_TRUE(extents.m_bValid);
    // The line runs from (0,0) to (2,3), so the box is 2 along its X axis and 3 along its Y axis.
    EXPECT_DOUBLE_EQ(extents.m_axisX.x, 2);
    EXPECT_DOUBLE_EQ(extents.m_axisY.y, 3);

    {
        AcAxDocLock lock(database);
        AcDbBlockTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, gate(door)->m_idTableRecord, AcDb::kForWrite), Acad::eOk);
        // This line would stretch the box to 10 by 10. The second call still gives 2, so code that
        // changes a block cannot count on fresh extents from a document that has already computed
        // them.
        addLine(record, AcGePoint3d(10, 10, 0));
        record->close();
    }
    ASSERT_EQ(door->getExtents(extents), S_OK);
    EXPECT_DOUBLE_EQ(extents.m_axisX.x, 2) << "the cache is not recomputed";
    EXPECT_DOUBLE_EQ(door->getBasePoint().x, 0);
}

TEST_F(Document, ActivatingALayoutMakesItCurrent) {
    DocumentPtr layout = layoutDocument(L"*Paper_Space");
    EXPECT_EQ(layout->activate(), S_OK);
    EXPECT_EQ(acdbLayoutManager()->getActiveLayoutBTRId(database), gate(layout)->m_idTableRecord);
    // S_FALSE reports that the layout was current already. A plain block has no layout to make
    // current, so it fails instead.
    EXPECT_EQ(layout->activate(), S_FALSE);
    EXPECT_EQ(block(L"Door", AcGePoint3d(1, 0, 0))->activate(), E_FAIL);
    EXPECT_EQ(main->activate(), S_FALSE) << "the drawing is the active one";
    // The second drawing becomes the active one, which gives `main->activate()` a real switch to
    // make.
    cadhost::newDocument();
    EXPECT_EQ(main->activate(), S_OK);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), acDocManager->document(database));
}

// A lock the host refuses is E_ACCESSDENIED with the documents' report, and nothing is done; the
// host's current document comes back after a save.
TEST_F(Document, ARefusedLockIsAccessDeniedForActivatingALayoutAndSaving) {
    DocumentPtr layout = layoutDocument(L"*Paper_Space");
    // The active layout and the host's current document are noted before the calls, to show
    // afterwards that the refused ones changed neither.
    const AcDbObjectId before = acdbLayoutManager()->getActiveLayoutBTRId(database);
    AcApDocument* current = acDocManager->curDocument();
    const std::wstring path = pathOf("refused.dwg");
    struct Row {
        const char* what;
        std::function<HRESULT()> call;
    };
    // The calls are kept as lambdas so that both go through the same steps. They capture the
    // locals by reference and run only inside this test.
    const Row rows[] = {{"activate a layout", [&] { return layout->activate(); }},
                        {"save with a path", [&] { return main->save(path.c_str()); }}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SharedMonitor().Clear();
        cadhost::injectFault("lockDocument", Acad::eLockViolation);
        EXPECT_EQ(row.call(), E_ACCESSDENIED);
        bool reported = false;
        for (const auto& text : SharedMonitor().Texts())
            reported = reported || text.find(L"RETERRIF marco, expr: Acad::eOk != docLock.lockStatus() ") !=
                                       std::wstring::npos;
        EXPECT_TRUE(reported);
        // Faults are cleared after each row, so none is left over for the next row or for the
        // checks after the loop.
        cadhost::clearFaults();
    }
    EXPECT_EQ(acdbLayoutManager()->getActiveLayoutBTRId(database), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.dwg"));
    EXPECT_EQ(acDocManager->curDocument(), current);
}

TEST_F(Document, UndoRecordingIsSwitchedOffOnce) {
    // The argument says whether to disable, so `true` turns the host's recording off. Asking again
    // for the state already set gives S_FALSE, and a sub-document cannot switch it at all.
    EXPECT_EQ(main->disableUndoRecording(true), S_OK);
    EXPECT_FALSE(database->undoRecording());
    EXPECT_EQ(main->disableUndoRecording(true), S_FALSE);
    EXPECT_EQ(main->disableUndoRecording(false), S_OK);
    EXPECT_TRUE(database->undoRecording());
    EXPECT_EQ(layoutDocument(L"*Model_Space")->disableUndoRecording(true), E_FAIL);
}

TEST_F(Document, TheUcsRoundTripsThroughTheHost) {
    KrGeMatrix3d ucs;
    // The last column holds the origin, so this UCS is shifted by 5 in X and 6 in Y.
    ucs(0, 3) = 5;
    ucs(1, 3) = 6;
    EXPECT_EQ(main->SetUCS(ucs), S_OK);
    KrGeMatrix3d back;
    EXPECT_EQ(main->GetUCS(back), S_OK);
    EXPECT_TRUE(back == ucs);
}

// A stand-alone factory for the object manager. Both methods of its class just fail, since the
// test compares the object's address and never reads a parameter.
HRESULT createParams(IKrObject** object) {
    class Params : public IKrDocParams {
        HRESULT GetParam(int32_t, int32_t, KRSVariant*) override { return E_FAIL; }
        HRESULT GetLayerSettings(const wchar_t*, uint32_t*, int32_t*) override { return E_FAIL; }
    };
    *object = new Params;
    return S_OK;
}

TEST_F(Document, ParametersAreSharedWithTheSubDocuments) {
    // The class has to be registered before the first call to `params()`, which needs it to create
    // the object. From then on the drawing and its sub-documents hand out that same object, and
    // the test does not release it.
    ASSERT_EQ(gpKrObjManager->RegisterClass(IID_IKrDocParams, createParams, L"Params", -1, 0, 0), S_OK);
    IKrDocParams* own = main->params();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(layoutDocument(L"*Model_Space")->params(), own);
    EXPECT_EQ(main->params(), own);
}

TEST_F(Document, AlbumsComeFromTheAlbumModuleOnlyWhenItIsThere) {
    // A pointer that is not null to begin with, and is never followed: finding it null afterwards
    // proves that the failed call cleared it.
    IKrAlbums* albums = reinterpret_cast<IKrAlbums*>(1);
    EXPECT_EQ(main->getAlbums(&albums), E_NOINTERFACE);
    EXPECT_EQ(albums, nullptr);
    EXPECT_EQ(main->setAlbums(nullptr), E_NOINTERFACE);

    // The module is loaded by its bare name, so its directory has to be known to the loader first.
    KrsWinAddModuleDirectory(KrsWinFromUtf8(KRS_OPTIONAL_MODULE_DIR));
    HMODULE module = LoadLibraryW(L"TriGate.dll");
    ASSERT_NE(module, nullptr);
    auto calls = reinterpret_cast<KrsOptionalCallCountFn>(GetProcAddress(module, KRS_OPTIONAL_CALL_COUNT));
    // The module counts the calls it receives. A rise of one shows that `getAlbums` really reached
    // it, which S_FALSE alone would not prove.
    const int32_t before = calls();
    EXPECT_EQ(main->getAlbums(&albums), S_FALSE) << "the module has no album";
    EXPECT_EQ(calls(), before + 1);
    // `calls` points into the module and must not be used once it is unloaded.
    FreeLibrary(module);
}

TEST_F(Document, CustomSummaryInformationIsAPropertyGroup) {
    const auto group = static_cast<krsPropertyType>(0x2000);
    IKrPropertySource* source = gate(main);
    EXPECT_EQ(source->setProperty(L"Client", group, KRSVariant(L"Acme")), S_OK);
    EXPECT_EQ(source->setProperty(L"Sheets", group, KRSVariant(int32_t(12))), S_OK);
    // This replaces the value stored under "Client" instead of adding a third key. The listing
    // below therefore has two names, with the first spelling kept and the value now "Beta".
    EXPECT_EQ(source->setProperty(L"client", group, KRSVariant(L"Beta")), S_OK)
        << "keys without regard to case";
    KrsArray<KrsStringW> names;
    ASSERT_EQ(source->getProperties(names, group), S_OK);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_STREQ(names[0], L"Client");
    EXPECT_STREQ(names[1], L"Sheets");
    KRSVariant value;
    EXPECT_EQ(source->getProperty(L"Client", group, value), S_OK);
    EXPECT_STREQ(value.getString(), L"Beta");
    EXPECT_EQ(source->getProperty(L"Sheets", group, value), S_OK);
    // The number 12 was stored, but it comes back as text.
    EXPECT_STREQ(value.getString(), L"12");
    // A missing key in a group the document handles is E_INVALIDARG, while a group it does not
    // handle for this name is E_FAIL.
    EXPECT_EQ(source->getProperty(L"Missing", group, value), E_INVALIDARG);
    EXPECT_EQ(source->getProperty(L"Client", static_cast<krsPropertyType>(0x1000), value), E_FAIL);
}

// Every call hands out a new native view (it holds no state of its own).
TEST_F(Document, EachViewRequestGivesANewNativeView) {
    IKrsNativeView* first = nullptr;
    IKrsNativeView* second = nullptr;
    ASSERT_EQ(main->getView(&first), S_OK);
    ASSERT_EQ(main->getView(&second), S_OK);
    EXPECT_NE(first, nullptr);
    // Both views are still held here. Had the first been released already, the second could have
    // been given the same address and the comparison would mean nothing.
    EXPECT_NE(first, second);
    first->Release();
    second->Release();
    EXPECT_EQ(main->getView(nullptr), E_POINTER);
}

// An external reference's drawing is saved under the reference's file lock, to its own file or the
// path given, and the lock is let go on every path (the host's reference commands work again).
TEST_F(Document, AnExternalReferenceIsSavedUnderItsFileLock) {
    const std::wstring partPath = pathOf("part.dwg");
    {
        // The inner scope destroys this database before the file is attached, leaving only the
        // file on disk.
        AcDbDatabase part(true, true);
        ASSERT_EQ(part.saveAs(partPath.c_str()), Acad::eOk);
    }
    AcDbObjectId blockId;
    {
        // The document lock is needed for the attach alone and is let go before the saves below.
        AcAxDocLock lock(database);
        ASSERT_EQ(acedXrefAttach(partPath.c_str(), L"Part", &blockId), Acad::eOk);
    }
    DocumentPtr xref = gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(blockId, true));
    ASSERT_TRUE(xref);
    ASSERT_TRUE(gate(xref)->m_bXref);
    // With the file gone, finding it again after the save proves that the save wrote it. The later
    // reload also needs it back on disk.
    std::filesystem::remove(folder / "part.dwg");

    EXPECT_EQ(xref->save(nullptr), S_OK) << "to the reference's own file";
    EXPECT_TRUE(std::filesystem::exists(folder / "part.dwg"));
    // The host's write is made to fail once, which takes the save through its error path. The next
    // save succeeds without the fault being cleared.
    cadhost::injectFault("saveAs", Acad::eFileAccessErr);
    EXPECT_EQ(xref->save(pathOf("failed.dwg").c_str()), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(folder / "failed.dwg"));
    EXPECT_EQ(xref->save(pathOf("copy.dwg").c_str()), S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "copy.dwg"));
    AcAxDocLock lock(database);
    EXPECT_EQ(acedXrefReload(L"Part"), Acad::eOk) << "the file lock was let go";
}

} // namespace
} // namespace krs::test
