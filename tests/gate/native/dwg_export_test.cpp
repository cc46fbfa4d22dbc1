// The DWG export through the native gate's slot 1: objects moved so that their base point lies at the
// origin (a block reference's insertion point, else the lower left corner of their extents), the view
// zoomed to them, the current space exported, the save dialog cancelled, and work ids that are not bound.
#include "native/CKrNativeGate.h"
#include "native/KrsDwgExport.h"

#include "entities/KrsPlatformEntityServicesImpl.h"
#include "entities/krsDbObject.h"
#include "kernel/CKrsTransactionManager.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrDocParams.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"

#include "../documents/documents_fixture.h"
#include "db_all.h"
#include "krs_win.h"
#include "krs_win_ui.h"
#include "optional_modules_control.h"

#include <filesystem>
#include <memory>

namespace krs::test {
namespace {

// Runs the native gate's file export on a fresh document and checks the result by reading the
// written drawing back from disk. A test appends entities to model space, turns their object ids
// into work ids, exports them and compares the extents found in the file with hand-computed ones.
// The calls that leave no drawing to read are judged by their result code, the dialog log or the
// journal. The document, the dialog log, the journal and the open transactions are shared state,
// so each export is followed by ending the transactions, and setup and teardown clear the dialog
// log.
class DwgExport : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
        ASSERT_TRUE(document);
        gEventsCaller.attachDocument(document);
        ASSERT_EQ(acDocManager->setCurDocument(document, AcAp::kNone, true), Acad::eOk);
        KrsWinClearFileDialogs();
    }
    // Undoes SetUp in reverse: transactions end first, while the document is still attached, then
    // its events are detached and the ids of its database purged, and the base fixture comes last.
    void TearDown() override {
        KrsWinClearFileDialogs();
        krsEndAllTransactions();
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the document may still
        // be null here.
        if (document) {
            gEventsCaller.detachDocument(document);
            gpIdsManager->purgeDatabase(document->database());
        }
        DocumentsTest::TearDown();
    }

    // Hands the entity over to the document's model space, so a caller passes a new object and
    // never deletes it. Everything is closed again before the return; the id is what later code
    // uses to reopen the entity.
    AcDbObjectId append(AcDbEntity* entity) {
        AcDbDatabase* db = document->database();
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // A newly appended entity stays open for write until it is closed, and an export could not
        // open it in that state.
        entity->close();
        space->close();
        return id;
    }
    static krsWorkIDArray workIdsOf(std::initializer_list<AcDbObjectId> ids) {
        krsWorkIDArray workIds;
        for (const AcDbObjectId& id : ids)
            workIds.Add(gpIdsManager->getKrsIdByAcadId(id, true));
        return workIds;
    }
    // Keeps the export's result before ending the transactions, so that the next export or
    // read-back in the same test starts with none open. Tests that need other options call the
    // gate directly and must end the transactions themselves.
    HRESULT exportTo(const krsWorkIDArray& ids, const std::string& name, bool currentSpace = false) {
        KrsDwgExportOptions options;
        options.path = pathOf(name).c_str();
        options.exportCurrentSpace = currentSpace;
        const HRESULT hr = gKrNativeGate.KRSExportToFile(ids, &options);
        krsEndAllTransactions();
        return hr;
    }
    // The entities of the written drawing's model space, by extents.
    std::vector<AcDbExtents> written(const std::string& name, AcDbViewportTableRecord* view = nullptr) const {
        // Built without default contents, as readDwgFile requires, and without a document, so
        // reading the result back does not touch the drawing under test.
        AcDbDatabase read(false, true);
        EXPECT_EQ(read.readDwgFile(pathOf(name).c_str()), Acad::eOk);
        std::vector<AcDbExtents> extents;
        AcDbBlockTableRecord* model = nullptr;
        EXPECT_EQ(acdbOpenObject(model, read.modelSpaceId(), AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecordIterator* it = nullptr;
        model->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            it->getEntity(entity, AcDb::kForRead);
            AcDbExtents own;
            entity->getGeomExtents(own);
            extents.push_back(own);
            entity->close();
        }
        delete it;
        model->close();
        if (view) {
            AcDbViewportTable* table = nullptr;
            read.getSymbolTable(table, AcDb::kForRead);
            AcDbViewportTableRecord* active = nullptr;
            if (table->getAt(L"*Active", active, AcDb::kForRead) == Acad::eOk) {
                // The values are copied into the caller's own record because the active record
                // belongs to the local database, which is gone when this method returns.
                view->setHeight(active->height());
                view->setWidth(active->width());
                view->setTarget(active->target());
                active->close();
            }
            table->close();
        }
        // A platform entity read from the file gave the drawing a platform document.
        gKrDocumentManager.removeDocument(&read);
        return extents;
    }

    AcApDocument* document = nullptr;
    // A fixture member is destroyed after TearDown has run, whereas a local of the test body would
    // be gone before it.
    std::unique_ptr<AcDbDatabase> sideDatabase;
};

// The common lower left corner is (10,10), so everything shifts by (-10,-10) and the box from 10
// to 20 becomes 0 to 10. The expected view is 11 by 11, one unit more than the box each way, with
// the box's middle (5,5) as target.
TEST_F(DwgExport, ThreeLinesMoveTheirLowerLeftCornerToTheOrigin) {
    const AcDbObjectId a = append(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(20, 20, 0)));
    const AcDbObjectId b = append(new AcDbLine(AcGePoint3d(10, 20, 0), AcGePoint3d(20, 10, 0)));
    const AcDbObjectId c = append(new AcDbLine(AcGePoint3d(10, 15, 0), AcGePoint3d(20, 15, 0)));
    ASSERT_EQ(exportTo(workIdsOf({a, b, c}), "lines.dwg"), S_OK);
    AcDbViewportTableRecord view;
    const auto extents = written("lines.dwg", &view);
    ASSERT_EQ(extents.size(), 3u);
    // A default extents object is empty, so the first addExt sets the box and the later ones widen
    // it.
    AcDbExtents all;
    for (const auto& each : extents)
        all.addExt(each);
    EXPECT_TRUE(all.minPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(all.maxPoint().isEqualTo(AcGePoint3d(10, 10, 0)));
    EXPECT_NEAR(view.height(), 11, 1e-9);
    EXPECT_NEAR(view.width(), 11, 1e-9);
    EXPECT_TRUE(view.target().isEqualTo(AcGePoint3d(5, 5, 0)));
    // The source drawing keeps its objects where they were.
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, a, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d(10, 10, 0)));
    line->close();
}

// The block's line reaches from (-1,-1) to (1,1) around its insertion point. Moving (50,40) to the
// origin therefore leaves the lower left corner at (-1,-1); using the corner of the extents
// instead would give (0,0), which tells the two rules apart.
TEST_F(DwgExport, OneBlockReferenceHasItsInsertionPointAtTheOrigin) {
    AcDbDatabase* db = document->database();
    AcDbObjectId blockId;
    {
        AcAxDocLock lock(db);
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(db->getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        block->setName(L"MARK");
        ASSERT_EQ(blocks->add(blockId, block), Acad::eOk);
        AcDbObjectId lineId;
        block->appendAcDbEntity(lineId, new AcDbLine(AcGePoint3d(-1, -1, 0), AcGePoint3d(1, 1, 0)));
        // The definition and the table are closed before the reference is created, since an object
        // open for write cannot be opened elsewhere.
        block->close();
        blocks->close();
    }
    const AcDbObjectId reference = append(new AcDbBlockReference(AcGePoint3d(50, 40, 0), blockId));
    ASSERT_EQ(exportTo(workIdsOf({reference}), "block.dwg"), S_OK);
    const auto extents = written("block.dwg");
    ASSERT_EQ(extents.size(), 1u);
    EXPECT_TRUE(extents[0].minPoint().isEqualTo(AcGePoint3d(-1, -1, 0)));
}

TEST_F(DwgExport, CurrentSpaceCancelledDialogAndUnboundIds) {
    append(new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 5));
    append(new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(20, 0, 0)));
    // The id array is empty on purpose: exportCurrentSpace alone selects the circle and the line.
    ASSERT_EQ(exportTo(krsWorkIDArray(), "space.dwg", true), S_OK);
    EXPECT_EQ(written("space.dwg").size(), 2u);

    // No path: the save dialog asks; without an answer it is cancelled and nothing is written.
    KrsDwgExportOptions options;
    options.exportCurrentSpace = true;
    EXPECT_EQ(gKrNativeGate.KRSExportToFile(krsWorkIDArray(), &options), S_FALSE);
    krsEndAllTransactions();
    const auto dialogs = KrsWinFileDialogs();
    // SetUp cleared the log and the earlier export named its path, so a single entry can only come
    // from the call without a path.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].defaultExtension, L"dwg");
    EXPECT_EQ(dialogs[0].filter, L"Dwg file (*.dwg)|*.dwg|");
    // (An answered dialog names the file: the console scenario standards_export.)

    krsWorkIDArray unbound;
    // A freshly made work id that no object was registered under, so the export finds nothing to
    // write.
    unbound.Add(krsNewObjectWorkID());
    EXPECT_EQ(exportTo(unbound, "none.dwg"), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.dwg"));
    EXPECT_EQ(gKrNativeGate.KRSExportToFile(unbound, nullptr), E_POINTER);
}

TEST_F(DwgExport, ExplodeSeamIsCalledWithTheNewDrawing) {
    // The hook is a plain function pointer, and only a lambda without captures converts to one.
    // Static variables carry its arguments out.
    static AcDbDatabase* exploded = nullptr;
    static bool silent = false;
    const KrsExplodeAllFunction previous = krsSetExplodeAllFunction([](AcDbDatabase* database, bool quiet) {
        exploded = database;
        silent = quiet;
    });
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    KrsDwgExportOptions options;
    options.path = pathOf("exploded.dwg").c_str();
    options.explodeObjects = true;
    // A non-fatal check, so that a failure still reaches the line that puts the previous function
    // back for later tests.
    EXPECT_EQ(gKrNativeGate.KRSExportToFile(workIdsOf({line}), &options), S_OK);
    krsEndAllTransactions();
    krsSetExplodeAllFunction(previous);
    EXPECT_NE(exploded, nullptr);
    // The pointer is only compared, never followed, because the exported drawing need not exist
    // any more.
    EXPECT_NE(exploded, document->database());
    EXPECT_TRUE(silent);
}

TEST_F(DwgExport, ProjectDataGoesThroughTheLoadedProductModule) {
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    krplatform::setProductId(2);
    // Not loaded: the export does without it.
    ASSERT_EQ(GetModuleHandleW(L"LWCore.dll"), nullptr);
    EXPECT_EQ(exportTo(workIdsOf({line}), "without.dwg"), S_OK);
    KrsWinAddModuleDirectory(KrsWinToWindowsPath(KRS_OPTIONAL_MODULE_DIR));
    HMODULE module = LoadLibraryW(L"LWCore.dll");
    ASSERT_NE(module, nullptr);
    // As used here, the journal function empties its log when given -1, returns the entry at an
    // index, and returns null past the last one, which ends the loop below.
    auto journal = reinterpret_cast<KrsLWCoreJournalFn>(GetProcAddress(module, KRS_LWCORE_JOURNAL));
    ASSERT_NE(journal, nullptr);
    journal(-1);
    EXPECT_EQ(exportTo(workIdsOf({line}), "with.dwg"), S_OK);
    std::vector<std::string> calls;
    for (int i = 0; journal(i); ++i)
        calls.emplace_back(journal(i));
    // The order matters as much as the calls: project data is read from the source document,
    // written to the new one and destroyed before the module hears of the export.
    EXPECT_EQ(calls, (std::vector<std::string>{"read(document)", "write(project data of document, document)",
                                               "destroy", "exported(document)"}));
    // Another product mode leaves the module alone.
    journal(-1);
    krplatform::setProductId(0);
    EXPECT_EQ(exportTo(workIdsOf({line}), "other.dwg"), S_OK);
    EXPECT_EQ(journal(0), nullptr);
    // The journal pointer leads into the module, so it must not be called after this.
    FreeLibrary(module);
}

// The journal's entries that start with `prefix`.
std::vector<std::string> journalOf(const std::string& prefix) {
    std::vector<std::string> entries;
    // Searching backwards from position 0 can match only at the start of the entry, which makes
    // this a prefix test.
    for (const std::string& entry : krplatform::journal())
        if (entry.rfind(prefix, 0) == 0)
            entries.push_back(entry);
    return entries;
}

TEST_F(DwgExport, AFrameAroundTheObjectsGivesTheBasePointAndLeavesTheDrawing) {
    // The frame is carried by a platform entity in the drawing.
    krsDbObject::rxInit();
    krsInstallPlatformEntityServices();
    // A local guard, so the services are removed even when a fatal assertion leaves the test
    // early.
    struct Removal {
        ~Removal() { krsRemovePlatformEntityServices(); }
    } removal;
    const AcDbObjectId a = append(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(20, 20, 0)));
    KrsDwgExportOptions options;
    options.path = pathOf("framed.dwg").c_str();
    options.addFormat = true;
    // The line spans 10 to 20, so the frame starts at 10 - 40 = -30 and measures 10 + 2 * 40 = 90.
    // Shifting by 30 brings the frame to 0..90 and the line to 40..50.
    ASSERT_EQ(gKrNativeGate.KRSExportToFile(workIdsOf({a}), &options), S_OK);
    krsEndAllTransactions();
    EXPECT_TRUE(options.addFormat);
    // The frame encloses the line 40 drawing units (at scale 1) beyond it on every side.
    EXPECT_EQ(journalOf("Frame."),
              (std::vector<std::string>{"Frame.setBounds(-30,-30, 90 x 90) = 0x0", "Frame.erase()"}));
    const auto extents = written("framed.dwg");
    ASSERT_EQ(extents.size(), 2u);
    AcDbExtents all;
    for (const auto& each : extents)
        all.addExt(each);
    // The frame's corner is the origin; the line stands 40 units in.
    EXPECT_TRUE(all.minPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(all.maxPoint().isEqualTo(AcGePoint3d(90, 90, 0)));
    // The user's drawing keeps its line only.
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, document->database()->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    model->newIterator(it);
    int left = 0;
    for (; !it->done(); it->step())
        ++left;
    delete it;
    model->close();
    EXPECT_EQ(left, 1);
}

TEST_F(DwgExport, ACancelledFrameEditExportsWithoutFrame) {
    const AcDbObjectId a = append(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(20, 20, 0)));
    krplatform::setAnswer("Frame.onEdit", S_FALSE);
    KrsDwgExportOptions options;
    options.path = pathOf("unframed.dwg").c_str();
    options.addFormat = true;
    options.editFormat = true;
    ASSERT_EQ(gKrNativeGate.KRSExportToFile(workIdsOf({a}), &options), S_OK);
    krsEndAllTransactions();
    // The options are also an output: the cancelled edit switches the flag off, whereas the framed
    // export above leaves it on.
    EXPECT_FALSE(options.addFormat);
    EXPECT_EQ(journalOf("Frame.onEdit"), (std::vector<std::string>{"Frame.onEdit(0,0, 0x20000000) = 0x1"}));
    const auto extents = written("unframed.dwg");
    ASSERT_EQ(extents.size(), 1u);
    // Without a frame the base point is again the line's own corner, (10,10).
    EXPECT_TRUE(extents[0].minPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
}

TEST_F(DwgExport, TheActiveDocumentsParametersGoToTheNewDocument) {
    const AcDbObjectId a = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    MComQIPtr<IKrDocument, IID_IKrDocument> active = gKrDocumentManager.getActiveDocument();
    ASSERT_TRUE(active);
    ASSERT_TRUE(krplatform::setOwnDocumentParam(active->params(), 1078, KRSVariant(L"1/50")));
    EXPECT_EQ(exportTo(workIdsOf({a}), "params.dwg"), S_OK);
    // Checked before the test calls CopyTo itself, so the one entry stems from the export.
    EXPECT_EQ(journalOf("DocParams.CopyTo"), (std::vector<std::string>{"DocParams.CopyTo() = 0x0"}));

    // What the copy gives another document: the active document's own values over the platform's.
    // (The drawing outlives the documents manager's release of its document at the test's end.)
    sideDatabase = std::make_unique<AcDbDatabase>(true, false);
    // The database is new, and passing true has the manager make a document for it.
    MComQIPtr<IKrDocument, IID_IKrDocument> target =
        gKrDocumentManager.getDocumentByDatabase(sideDatabase.get(), true);
    ASSERT_TRUE(target);
    KRSVariant before;
    ASSERT_EQ(target->params()->GetParam(1078, KRS_STANDARD, &before), S_OK);
    EXPECT_STREQ(before.getString(), L"1/100");
    // Only the active document had its own value set, so the target's 1/100 must turn into 1/50.
    EXPECT_EQ(active->params()->CopyTo(target), S_OK);
    KRSVariant after;
    ASSERT_EQ(target->params()->GetParam(1078, KRS_STANDARD, &after), S_OK);
    EXPECT_STREQ(after.getString(), L"1/50");
    EXPECT_EQ(active->params()->CopyTo(nullptr), E_POINTER);
}

} // namespace
} // namespace krs::test
