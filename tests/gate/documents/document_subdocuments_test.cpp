// A document's sub-documents and external references: listing layouts and blocks, creating and
// erasing them, copying blocks and objects between drawings, and attaching, reloading, binding and
// repathing references with what the host's editor reactors hear.
#include "documents_fixture.h"
#include "layouts.h"
#include "xref.h"

namespace krs::test {
namespace {

// Each test gets a fresh host drawing, held as `database` on the host's side and as `main` on the
// platform's side. The tests act through `main` and its sub-documents, then look the result up in
// the host's own block table with `blockId` and `entityCount`, so a document call is not checked
// by another document call alone. Blocks needed beforehand are made in the host by `hostBlock`,
// and `documentOf` leads from a host block to its sub-document.
class SubDocuments : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // The new drawing must come first: the working database and the active document read below
        // are those of the drawing that is current at that moment.
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        main = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(main);
    }
    void TearDown() override {
        // The reference goes before the base fixture takes the drawings down, so the test does not
        // keep the document alive through that.
        main = nullptr;
        DocumentsTest::TearDown();
    }

    // The id starts null and stays null when the table does not open or has no such name, so
    // `isNull()` on the result is the tests' check for an absent block.
    AcDbObjectId blockId(AcDbDatabase* db, const wchar_t* name) const {
        AcDbBlockTable* table = nullptr;
        AcDbObjectId id;
        if (acdbOpenObject(table, db->blockTableId(), AcDb::kForRead) == Acad::eOk) {
            table->getAt(name, id);
            table->close();
        }
        return id;
    }
    // A block of `db` with one line, made directly in the host.
    AcDbObjectId hostBlock(AcDbDatabase* db, const wchar_t* name) {
        // Writing to a drawing's table needs its document locked. The lock is held until the
        // function returns, past the closing of the record.
        AcAxDocLock lock(db);
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, db->blockTableId(), AcDb::kForWrite), Acad::eOk);
        // Once added, the record belongs to the database and must be closed, not deleted. The
        // table can be closed at once, while the record stays open to take its line.
        auto* record = new AcDbBlockTableRecord;
        record->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        table->close();
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        EXPECT_EQ(record->appendAcDbEntity(line), Acad::eOk);
        line->close();
        record->close();
        return id;
    }
    // A second drawing, not activated.
    static DocumentPtr otherDrawing() {
        IKrDocument* other = nullptr;
        EXPECT_EQ(gKrDocumentManager.newDocument(&other, nullptr, false), S_OK);
        // `newDocument` hands out a counted reference and `kept` takes one of its own, so the
        // first is released here and the returned pointer holds the only one the test owns.
        DocumentPtr kept(other);
        if (other)
            other->Release();
        return kept;
    }
    static DocumentPtr documentOf(AcDbObjectId block) {
        return gKrDocumentManager.getDocumentById(gpIdsManager->getKrsIdByAcadId(block, true));
    }
    static int entityCount(AcDbObjectId block) {
        AcDbBlockTableRecord* record = nullptr;
        // -1 tells a block that cannot be opened, such as a null id, from an empty one, which
        // gives 0.
        if (acdbOpenObject(record, block, AcDb::kForRead) != Acad::eOk)
            return -1;
        int live = 0;
        // Erased entities may still be in the record's id list, so they are counted as 0.
        for (const AcDbObjectId& id : record->entityIds())
            live += id.isErased() ? 0 : 1;
        record->close();
        return live;
    }
    std::vector<std::wstring> names(bool layouts) {
        KrsArray<IKrDocument*> documents;
        EXPECT_EQ(main->getSubDocuments(documents, layouts), S_OK);
        std::vector<std::wstring> list;
        // The array's pointers are counted and the array does not release them, so each document
        // is released once its name is copied.
        for (int i = 0; i < documents.GetSize(); ++i) {
            KrsStringW name;
            documents[i]->getName(name);
            list.emplace_back(static_cast<const wchar_t*>(name));
            documents[i]->Release();
        }
        return list;
    }
    // A drawing file with one line on layer "Walls".
    std::wstring partFile() {
        // A side database with the default contents and no document, so no document lock is taken.
        // Both the line and the space are closed before `saveAs`, and the database goes when the
        // function returns.
        AcDbDatabase part(true, true);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, blockId(&part, L"*Model_Space"), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
        // Passing `part` takes the defaults from this database; without the argument they would
        // come from the working one, which is the test's main drawing.
        line->setDatabaseDefaults(&part);
        EXPECT_EQ(space->appendAcDbEntity(line), Acad::eOk);
        line->close();
        space->close();
        const std::wstring file = pathOf("part.dxf");
        EXPECT_EQ(part.saveAs(file.c_str()), Acad::eOk);
        return file;
    }

    AcDbDatabase* database = nullptr;
    DocumentPtr main;
};

TEST_F(SubDocuments, ListsLayoutsAndNamedBlocksButNeverAnonymousOrSystemBlocks) {
    // One plain name, one with a leading underscore and one anonymous name with an asterisk: only
    // the first may come out of the block listing.
    hostBlock(database, L"Door");
    hostBlock(database, L"_Arrow");
    hostBlock(database, L"*U1");
    EXPECT_EQ(names(false), std::vector<std::wstring>{L"Door"});
    const std::vector<std::wstring> layouts = names(true);
    ASSERT_FALSE(layouts.empty());
    // The layout is listed under its layout name, not under its block name `*Model_Space`.
    EXPECT_EQ(layouts.front(), L"Model");
    // A sub-document lists nothing.
    DocumentPtr door = documentOf(blockId(database, L"Door"));
    krsWorkIDArray ids;
    EXPECT_EQ(door->getSubDocumentIds(ids, false), S_FALSE);
}

TEST_F(SubDocuments, LayoutsAreNamedAfterTheFirstFreeSheetNumber) {
    IKrDocument* layout = nullptr;
    ASSERT_EQ(main->createLayout(nullptr, L"Sheet1"), S_OK);
    ASSERT_EQ(main->createLayout(nullptr, L"Sheet2"), S_OK);
    // A null name asks for a generated one: Sheet1 and Sheet2 are taken, so the first free number
    // gives Sheet3. A name given outright is never altered, and a taken one is refused below.
    ASSERT_EQ(main->createLayout(&layout, nullptr), S_OK);
    ASSERT_TRUE(layout);
    KrsStringW name;
    layout->getName(name);
    EXPECT_STREQ(name, L"Sheet3");
    EXPECT_TRUE(layout->isLayout());
    EXPECT_EQ(main->createLayout(nullptr, L"Sheet2"), E_INVALIDARG);

    // Erasing: the model layout is refused; a paper-space layout goes.
    IKrDocument* model = nullptr;
    // A new drawing is in model space, so its current space is the model layout.
    ASSERT_EQ(main->getCurrentSpace(&model), S_OK);
    EXPECT_EQ(main->eraseSubDocument(model), E_FAIL);
    EXPECT_EQ(main->eraseSubDocument(layout), S_OK);
    EXPECT_FALSE(acdbLayoutManager()->layoutExists(L"Sheet3", database));
    EXPECT_EQ(layout->createLayout(nullptr, L"Sub"), E_FAIL); // a sub-document makes no layouts
    model->Release();
    layout->Release();
}

TEST_F(SubDocuments, BlocksTakeAFreeNameOnlyWhenAskedTo) {
    IKrDocument* block = nullptr;
    ASSERT_EQ(main->createBlock(&block, L"Frame", false), S_OK);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block->isLayout());
    EXPECT_EQ(main->createBlock(nullptr, L"Frame", false), KRS_E_BLOCK_EXISTS);
    // Frame is taken, so this call makes Frame_1. The next one finds both taken and makes Frame_2.
    EXPECT_EQ(main->createBlock(nullptr, L"Frame", true), S_OK);
    EXPECT_EQ(main->createBlock(nullptr, L"Frame", true), S_OK);
    EXPECT_FALSE(blockId(database, L"Frame_1").isNull());
    EXPECT_FALSE(blockId(database, L"Frame_2").isNull());
    // Erasing a block sub-document erases its record and forgets its work id.
    const krsWorkID id = block->getWorkID();
    EXPECT_EQ(main->eraseSubDocument(block), S_OK);
    EXPECT_TRUE(blockId(database, L"Frame").isNull());
    EXPECT_FALSE(known(id));
    block->Release();
}

TEST_F(SubDocuments, CopyBlockFromAnotherDrawingClonesOnlyWhatIsMissing) {
    DocumentPtr other = otherDrawing();
    ASSERT_TRUE(other);
    AcDbDatabase* source = gate(other)->m_pDbBase;
    hostBlock(source, L"Bolt");
    // The copy takes no lock of its own: the caller's command holds the drawing's.
    AcAxDocLock lock(database);
    const krsWorkID copied = main->copyBlockFrom(L"Bolt", other);
    ASSERT_FALSE(copied.isNull());
    // The returned work id must stand for the block in this drawing, not for its source in the
    // other one, so it is compared with the id found in this block table.
    const AcDbObjectId here = blockId(database, L"Bolt");
    EXPECT_EQ(gpIdsManager->getIdByKrsId(copied), here);
    EXPECT_EQ(entityCount(here), 1);
    // Already here: the same block, nothing copied again.
    EXPECT_EQ(main->copyBlockFrom(L"Bolt", other), copied);
    // A name the source drawing does not have gives a null id.
    EXPECT_TRUE(main->copyBlockFrom(L"Missing", other).isNull());
}

TEST_F(SubDocuments, ObjectsAndBlocksAreWrittenIntoAnotherDrawing) {
    DocumentPtr other = otherDrawing();
    ASSERT_TRUE(other);
    AcDbDatabase* target = gate(other)->m_pDbBase;
    hostBlock(database, L"Part");
    DocumentPtr part = documentOf(blockId(database, L"Part"));
    // Called on a block's sub-document, it writes that block into the target under the new name. A
    // name already there is refused, not replaced.
    ASSERT_EQ(part->insertDrawingAsBlock(other, L"PartCopy", nullptr), S_OK);
    EXPECT_EQ(entityCount(blockId(target, L"PartCopy")), 1);
    EXPECT_EQ(part->insertDrawingAsBlock(other, L"PartCopy", nullptr), KRS_E_BLOCK_EXISTS);
    EXPECT_EQ(main->insertDrawingAsBlock(other, L"X", nullptr), E_NOTIMPL); // a main document is no block

    // Objects of model space: as a named block, and into the drawing itself.
    IKrDocument* model = nullptr;
    ASSERT_EQ(main->getCurrentSpace(&model), S_OK);
    AcDbObjectId lineId;
    {
        // The lock ends with this scope, so the copy calls below run without one held by the test.
        // The line and the space are closed here too, as an object left open for write could not
        // be opened again for copying.
        AcAxDocLock lock(database);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, gate(model)->m_idTableRecord, AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(2, 3, 0), AcGePoint3d(4, 5, 0));
        line->setDatabaseDefaults(database);
        ASSERT_EQ(space->appendAcDbEntity(lineId, line), Acad::eOk);
        line->close();
        space->close();
    }
    krsWorkIDArray ids;
    ids.Add(gpIdsManager->getKrsIdByAcadId(lineId, true));
    ASSERT_EQ(main->copyObjectsAsBlock(ids, other, L"Lines", nullptr), S_OK);
    EXPECT_EQ(entityCount(blockId(target, L"Lines")), 1);
    // The count is taken first because the copy is judged by its difference: with no block name,
    // the one line lands directly in the target's model space.
    const int before = entityCount(blockId(target, L"*Model_Space"));
    ASSERT_EQ(main->copyObjectsAsBlock(ids, other, nullptr, nullptr), S_OK);
    EXPECT_EQ(entityCount(blockId(target, L"*Model_Space")), before + 1);
    EXPECT_EQ(main->copyObjectsAsBlock(ids, model, nullptr, nullptr), E_NOTIMPL); // target must be a drawing
    model->Release();
}

TEST_F(SubDocuments, ExternalReferencesAttachReloadAndBindWithTheHostsEvents) {
    const std::wstring file = partFile();
    krsWorkID xrefId;
    // The journal is cleared just before each call under test, so the two entries counted after it
    // come from that call alone.
    cadhost::clearJournal();
    ASSERT_EQ(main->attachXref(file.c_str(), L"part", &xrefId), S_OK);
    ASSERT_FALSE(xrefId.isNull());
    EXPECT_EQ(hostJournal({"xrefSubcommandAttachItem"}).entries().size(), 2u);
    // The attach makes the block only: no reference to it in model space.
    const AcDbObjectId partId = blockId(database, L"part");
    EXPECT_EQ(gpIdsManager->getIdByKrsId(xrefId), partId);
    // The one line of the part file is now in the block, which shows that the reference was loaded
    // and not merely recorded.
    EXPECT_EQ(entityCount(partId), 1);

    KrsArray<IKrDocument*> xrefs;
    ASSERT_EQ(main->getXrefDocuments(xrefs), S_OK);
    ASSERT_EQ(xrefs.GetSize(), 1);
    DocumentPtr xref(xrefs[0]);
    xrefs[0]->Release();
    EXPECT_EQ(xref->getWorkID(), xrefId);
    EXPECT_TRUE(gate(xref)->isXref());

    cadhost::clearJournal();
    ASSERT_EQ(xref->reloadXref(), S_OK);
    EXPECT_EQ(hostJournal({"xrefSubcommandReloadItem"}).entries().size(), 2u);

    // Repath: equal paths touch nothing; the reference's own path moves.
    EXPECT_EQ(main->repathXrefs(file.c_str(), file.c_str()), S_FALSE);
    EXPECT_EQ(main->repathXrefs(nullptr, file.c_str()), E_INVALIDARG);
    EXPECT_EQ(xref->setPath(file.c_str()), S_FALSE);

    cadhost::clearJournal();
    ASSERT_EQ(xref->bindXrefs(false), S_OK);
    EXPECT_EQ(hostJournal({"xrefSubcommandBindItem"}).entries().size(), 2u);
    // The same document object is asked before and after the bind: its block is now an ordinary
    // one.
    EXPECT_FALSE(gate(xref)->isXref());
    // The array still holds the entry from the first call, so a size of 0 also shows that the call
    // empties it before filling it.
    ASSERT_EQ(main->getXrefDocuments(xrefs), S_OK);
    EXPECT_EQ(xrefs.GetSize(), 0);
}

TEST_F(SubDocuments, RepathFollowsEveryReferenceOfTheDrawing) {
    const std::wstring file = partFile();
    ASSERT_EQ(main->attachXref(file.c_str(), L"part", nullptr), S_OK);
    const std::wstring moved = pathOf("moved.dxf");
    // The copy gives the new path a real file behind it before the references are pointed there.
    std::filesystem::copy_file(folder / "part.dxf", folder / "moved.dxf");
    EXPECT_EQ(main->repathXrefs(file.c_str(), moved.c_str()), S_OK);
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, blockId(database, L"part"), AcDb::kForRead), Acad::eOk);
    const ACHAR* path = nullptr;
    record->pathName(path);
    // The path belongs to the record, so it is compared before the record is closed.
    EXPECT_EQ(std::wstring(path), moved);
    record->close();
    // A file that does not exist fails the attach. The null last argument says that the new
    // block's id is not wanted, as in the first attach.
    EXPECT_EQ(main->attachXref(pathOf("missing.dxf").c_str(), L"missing", nullptr), E_FAIL);
}

} // namespace
} // namespace krs::test
