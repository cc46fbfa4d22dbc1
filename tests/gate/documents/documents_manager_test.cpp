// The documents manager against the host's documents and the platform core's object manager: one
// document per database with the id stored in the drawing, the same file read twice, the results of
// openDrawing, new drawings, the current document and what removal reports.
#include "documents/KrsDocumentDatabase.h"
#include "documents/KrsDocumentId.h"
#include "documents/KrsDocumentsLifecycle.h"
#include "documents_fixture.h"

namespace krs::test {
namespace {

using DocumentsManager = DocumentsTest;

// A manager's constructor puts it into gpKrDocManager and its destructor restores the pointer it
// found there, so managers nest like a stack. The inner block exists to end the second manager's
// life before the last check.
TEST_F(DocumentsManager, IsInstalledInTheTypesLibrarysPointerAndPutsThePreviousOneBack) {
    EXPECT_EQ(gpKrDocManager, static_cast<IKrDocumentsManager*>(&gKrDocumentManager));
    {
        CKrDocumentManager another;
        EXPECT_EQ(gpKrDocManager, static_cast<IKrDocumentsManager*>(&another));
        void* out = nullptr;
        EXPECT_EQ(another.QueryInterface(IID_IKrDocumentsManager, &out), S_OK);
        EXPECT_EQ(out, static_cast<IKrDocumentsManager*>(&another));
        // QueryInterface counted a reference for `out`. It is given back while the stack object
        // still lives, so its count is balanced before its destructor runs.
        another.Release();
    }
    EXPECT_EQ(gpKrDocManager, static_cast<IKrDocumentsManager*>(&gKrDocumentManager));
}

// Each pass makes a drawing, saves it, closes it and opens the file again. The id must survive
// through the file alone, because by then the platform no longer knows the document.
TEST_F(DocumentsManager, AWorkingDrawingKeepsItsDocumentAndIdThroughSaveAndReopenInBothForms) {
    for (const char* name : {"kept.dwg", "kept.dxf"}) {
        SCOPED_TRACE(name);
        cadhost::newDocument();
        DocumentPtr first = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(first);
        EXPECT_EQ(gKrDocumentManager.getActiveDocument().p, first.p) << "made once";
        const krsWorkID id = first->getWorkID();
        EXPECT_FALSE(id.isNull());
        EXPECT_TRUE(known(id));
        // Reads the id back out of the drawing rather than from the document object, so the check
        // covers what a save would write.
        krsWorkID stored;
        EXPECT_EQ(krsReadDocumentId(first, stored), S_OK);
        EXPECT_EQ(stored, id);

        const std::wstring path = pathOf(name);
        ASSERT_EQ(first->save(path.c_str()), S_OK);
        ASSERT_TRUE(cadhost::closeDocument(acDocManager->curDocument()));
        // `first` still holds a reference, so the object outlives its removal from the platform
        // and its id and database pointer can be read here. It is dropped only after these checks.
        EXPECT_FALSE(known(id)) << "the closing drawing's document leaves the platform";
        EXPECT_EQ(gate(first)->m_pDbBase, nullptr) << "and forgets its database";
        first = nullptr;

        ASSERT_TRUE(cadhost::openDocument(path));
        DocumentPtr reopened = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(reopened);
        // The stored id is taken over unchanged because the earlier document left the platform
        // when its drawing closed. With that document still known, the id would be a duplicate,
        // the case of the next test.
        EXPECT_EQ(reopened->getWorkID(), id);
        ASSERT_TRUE(cadhost::closeDocument(acDocManager->curDocument()));
    }
}

TEST_F(DocumentsManager, TheSameFileReadTwiceGivesTheSecondAFreshIdWrittenIntoIt) {
    cadhost::newDocument();
    DocumentPtr original = gKrDocumentManager.getActiveDocument();
    const krsWorkID id = original->getWorkID();
    const std::wstring path = pathOf("twice.dwg");
    ASSERT_EQ(original->save(path.c_str()), S_OK);
    // The original has to be gone before the file is opened. Otherwise it would still occupy the
    // id, and the first copy could not keep it.
    original = nullptr;
    ASSERT_TRUE(cadhost::closeDocument(acDocManager->curDocument()));

    AcApDocument* one = cadhost::openDocument(path);
    AcApDocument* two = cadhost::openDocument(path);
    ASSERT_TRUE(one && two);
    // Both host documents come from one file and so carry the same stored id. The one opened and
    // asked for first keeps it, and the later one has to give way.
    DocumentPtr first = gKrDocumentManager.getDocumentByApDocument(one);
    DocumentPtr second = gKrDocumentManager.getDocumentByApDocument(two);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getWorkID(), id);
    EXPECT_NE(second->getWorkID(), id);
    // Comparing the drawing's stored id with the document's shows that the fresh id was written
    // into the second drawing and not just held in memory.
    krsWorkID stored;
    EXPECT_EQ(krsReadDocumentId(second, stored), S_OK);
    EXPECT_EQ(stored, second->getWorkID());
    EXPECT_EQ(gKrDocumentManager.documentCount(), 2);
}

TEST_F(DocumentsManager, OpenDrawingAnswersByWhereTheDrawingIs) {
    cadhost::newDocument();
    DocumentPtr saved = gKrDocumentManager.getActiveDocument();
    const std::wstring path = pathOf("open.dwg");
    ASSERT_EQ(saved->save(path.c_str()), S_OK);
    const std::wstring other = pathOf("other.dwg");
    ASSERT_EQ(saved->save(other.c_str()), S_OK);
    ASSERT_TRUE(cadhost::closeDocument(acDocManager->curDocument()));
    saved = nullptr;
    // The table starts with one host document, this new drawing, and with neither saved file open.
    // That is why the first row ends with two.
    cadhost::newDocument();

    struct Row {
        const char* name;
        std::wstring path;
        bool sideOnly;
        int hostFault; // an answer of the host's open, or 0
        HRESULT expected;
        int hostDocumentsAfter;
    };
    // The rows build on each other, so their order matters. Row one opens `path` in the editor,
    // which lets row two answer S_FALSE. Fault 53 fails without opening `other`, so with fault 2
    // it can still be read aside as new (S_OK), and the row after that finds it already there
    // (S_FALSE). The host's count stays at 2 because a drawing read aside is no host document.
    const std::vector<Row> rows = {
        {"opened in the editor", path, false, 0, S_OK, 2},
        {"open in the editor already", path, false, 0, S_FALSE, 2},
        {"a host that cannot show it", other, false, 53, E_NOINTERFACE, 2},
        {"read aside when the editor declines", other, false, 2, S_OK, 2},
        {"read aside already", other, false, 0, S_FALSE, 2},
        {"a missing file", pathOf("missing.dwg"), false, 0, E_FAIL, 2},
        {"a missing file read aside", pathOf("missing.dwg"), true, 0, E_FAIL, 2},
        {"an empty name", L"", false, 0, E_FAIL, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.hostFault)
            cadhost::injectFault("appContextOpenDocument", row.hostFault);
        // A non-null start value shows that a failing open writes null to the result instead of
        // leaving it untouched.
        IKrDocument* document = reinterpret_cast<IKrDocument*>(1);
        EXPECT_EQ(gKrDocumentManager.openDrawing(&document, row.path.c_str(), false, row.sideOnly),
                  row.expected);
        EXPECT_EQ(document != nullptr, SUCCEEDED(row.expected));
        EXPECT_EQ(acDocManager->documentCount(), row.hostDocumentsAfter);
        // Releasing the caller's reference does not close the drawing: the manager keeps its
        // document, and the "already" rows rely on that.
        if (document)
            document->Release();
        cadhost::clearFaults();
    }

    IKrDocument* editor = nullptr;
    ASSERT_EQ(gKrDocumentManager.openDrawing(&editor, path.c_str(), false, false), S_FALSE);
    // A document of the editor uses the host's database without owning it. One read aside owns its
    // database, and the host finds no document for it.
    EXPECT_EQ(gate(editor)->m_pDbBase, acDocManager->document(gate(editor)->m_pDbBase)->database());
    EXPECT_FALSE(gate(editor)->m_bOwnsDatabase);
    IKrDocument* aside = nullptr;
    ASSERT_EQ(gKrDocumentManager.openDrawing(&aside, other.c_str(), true, true), S_FALSE);
    EXPECT_TRUE(gate(aside)->m_bOwnsDatabase);
    EXPECT_EQ(acDocManager->document(gate(aside)->m_pDbBase), nullptr);
    EXPECT_EQ(aside->close(), S_OK) << "the side database goes with its document";
    EXPECT_EQ(gate(aside)->m_pDbBase, nullptr);
    EXPECT_FALSE(known(aside->getWorkID()));
    editor->Release();
    aside->Release();
}

TEST_F(DocumentsManager, ANewDocumentIsActiveOnlyWhenAsked) {
    AcApDocument* first = cadhost::newDocument();
    // A null result pointer is refused before anything else is checked here, so `first` is still
    // the active drawing below.
    EXPECT_EQ(gKrDocumentManager.newDocument(nullptr, nullptr, true), E_INVALIDARG);
    IKrDocument* created = nullptr;
    ASSERT_EQ(gKrDocumentManager.newDocument(&created, nullptr, false), S_OK);
    ASSERT_TRUE(created);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), first);
    EXPECT_NE(acDocManager->document(gate(created)->m_pDbBase), first);
    created->Release();
    ASSERT_EQ(gKrDocumentManager.newDocument(&created, nullptr, true), S_OK);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), acDocManager->document(gate(created)->m_pDbBase));
    created->Release();
    cadhost::injectFault("appContextNewDocument", Acad::eInvalidInput);
    // `created` still holds the address released just above, so the null check proves that a
    // failed call clears the result.
    EXPECT_EQ(gKrDocumentManager.newDocument(&created, nullptr, true), E_FAIL);
    EXPECT_EQ(created, nullptr);
}

TEST_F(DocumentsManager, FindsDocumentsByPathAndListsTheOpenOnes) {
    cadhost::newDocument();
    DocumentPtr active = gKrDocumentManager.getActiveDocument();
    const std::wstring path = pathOf("found.dwg");
    {
        // A drawing file of its own (a drawing saved from the editor would be that document's file).
        AcDbDatabase file(true, false);
        ASSERT_EQ(file.saveAs(path.c_str()), Acad::eOk);
    }
    ASSERT_TRUE(cadhost::openDocument(path));
    DocumentPtr byPath = gKrDocumentManager.findDocumentByPath(path.c_str());
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath.p, gKrDocumentManager.getActiveDocument().p);
    std::wstring upper = path;
    for (auto& c : upper)
        c = towupper(c);
    EXPECT_EQ(gKrDocumentManager.findDocumentByPath(upper.c_str()).p, byPath.p) << "without regard to case";
    EXPECT_EQ(gKrDocumentManager.findDocumentByPath(nullptr).p, byPath.p) << "null: the active document";
    EXPECT_FALSE(gKrDocumentManager.findDocumentByPath(pathOf("none.dwg").c_str()));

    // The list follows the order of opening, and each entry carries a reference that the caller
    // must release.
    KrsArray<IKrDocument*> open;
    EXPECT_EQ(gKrDocumentManager.getOpenDocuments(open), S_OK);
    ASSERT_EQ(open.GetSize(), 2);
    EXPECT_EQ(open[0], active.p);
    EXPECT_EQ(open[1], byPath.p);
    for (int i = 0; i < open.GetSize(); ++i)
        open[i]->Release();
}

TEST_F(DocumentsManager, RemovalClearsTheCurrentDocumentAndReportsLayoutsAndNamedBlocks) {
    cadhost::newDocument();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    DocumentPtr main = gKrDocumentManager.getActiveDocument();
    gKrDocumentManager.setCurrentDocument(main);

    // Blocks of every kind of name, each with a sub-document.
    std::vector<std::pair<std::wstring, bool>> blocks = {
        {L"Door", true}, {L"_Arrow", false}, {L"*U7", false}};
    std::vector<krsWorkID> ids;
    {
        AcAxDocLock lock(database);
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, database->blockTableId(), AcDb::kForWrite), Acad::eOk);
        for (const auto& block : blocks) {
            auto* record = new AcDbBlockTableRecord;
            record->setName(block.first.c_str());
            AcDbObjectId recordId;
            ASSERT_EQ(table->add(recordId, record), Acad::eOk);
            record->close();
            ids.push_back(gpIdsManager->getKrsIdByAcadId(recordId, true));
        }
        table->close();
    }
    // The model space already exists, so it is added to both lists by hand. `ids` and `blocks`
    // must stay parallel, since the loop after the removal pairs them by index.
    ids.push_back(gpIdsManager->getKrsIdByAcadId(database->modelSpaceId(), true));
    blocks.push_back({L"*Model_Space", true});
    for (const krsWorkID& id : ids)
        ASSERT_TRUE(gKrDocumentManager.getDocumentById(id)) << "a sub-document for every block";

    // Removes the document directly while the host drawing stays open, so the results come from
    // the manager and not from a closing drawing.
    gKrDocumentManager.removeDocument(database);
    EXPECT_FALSE(gKrDocumentManager.getCurrentDocument());
    EXPECT_FALSE(known(main->getWorkID()));
    // The count covers main documents only: it is 0 although the sub-documents of "_Arrow" and
    // "*U7" are still known.
    EXPECT_EQ(gKrDocumentManager.documentCount(), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(KrsWinToUtf8(blocks[i].first));
        EXPECT_EQ(known(ids[i]), !blocks[i].second);
        // Takes the remaining sub-documents out of the object manager so that they do not outlast
        // the test. It is called for the ids already removed as well.
        gpKrObjManager->ObjectRemoved(ids[i]);
    }
    gKrDocumentManager.removeDocument(nullptr); // reported, nothing else
}

TEST_F(DocumentsManager, TheActiveSpaceIsTheSubDocumentOfTheCurrentLayout) {
    cadhost::newDocument();
    DocumentPtr model = gKrDocumentManager.getActiveSpaceDocument();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->isSub());
    EXPECT_TRUE(model->isModel());
    // Asking again with the same layout current returns the same sub-document, not a new one.
    EXPECT_EQ(gKrDocumentManager.getActiveSpaceDocument().p, model.p);

    ASSERT_EQ(acdbLayoutManager()->setCurrentLayout(L"Layout1"), Acad::eOk);
    DocumentPtr layout = gKrDocumentManager.getActiveSpaceDocument();
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->isLayout());
    EXPECT_FALSE(layout->isModel());
    KrsStringW name;
    // The name is the layout's own, not that of the paper space block behind it.
    EXPECT_EQ(layout->getName(name), S_OK);
    EXPECT_STREQ(name, L"Layout1");
}

TEST_F(DocumentsManager, ThePlatformsStartHandsOverTheActiveDocumentAndItsEndReleasesAll) {
    cadhost::newDocument();
    cadhost::newDocument();
    // Nothing in this test has set a current document before, so the one read next comes from this
    // call.
    krsDocumentsAtInit();
    DocumentPtr active = gKrDocumentManager.getCurrentDocument();
    ASSERT_TRUE(active);
    EXPECT_EQ(active.p, gKrDocumentManager.getActiveDocument().p);
    EXPECT_EQ(krsDatabaseOfDocument(active), acdbHostApplicationServices()->workingDatabase());
    EXPECT_EQ(krsDatabaseOfDocument(nullptr), nullptr);
    krsApplyStandardsToNewDocuments(); // both drawings are new: every main document is asked for once
    EXPECT_EQ(gKrDocumentManager.documentCount(), 2);

    // `active` keeps its object alive through the release, which is what allows its id and
    // database to be asked for afterwards.
    krsReleaseDocuments();
    EXPECT_EQ(gKrDocumentManager.documentCount(), 0);
    EXPECT_FALSE(gKrDocumentManager.getCurrentDocument());
    EXPECT_FALSE(known(active->getWorkID()));
    EXPECT_EQ(krsDatabaseOfDocument(active), nullptr) << "a released document has no database";
}

} // namespace
} // namespace krs::test
