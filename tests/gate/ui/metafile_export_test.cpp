// The native gate's three metafile operations over a drawing: a list of platform objects (or the
// platform's selection when the list is empty), a whole document, and the user's selection or a window
// of the current space. Their metafiles are read back through the Windows stand-in.
#include "events/KrsGraphicsFeatures.h"
#include "native/CKrNativeGate.h"
#include "ui/KrEmfRenderer.h"

#include "kernel/CKrsTransactionManager.h"

#include "../documents/documents_fixture.h"
#include "db_all.h"
#include "krs_win_metafiles.h"
#include "winmetafile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace krs::test {
namespace {

class MetafileExport : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
        ASSERT_TRUE(document);
        gEventsCaller.attachDocument(document);
        ASSERT_EQ(acDocManager->setCurDocument(document, AcAp::kNone, true), Acad::eOk);
        liveBefore = KrsWinLiveMetafiles();
    }
    void TearDown() override {
        EXPECT_EQ(KrsWinLiveMetafiles(), liveBefore);
        krsEndAllTransactions();
        if (document) {
            gEventsCaller.detachDocument(document);
            gpIdsManager->purgeDatabase(document->database());
        }
        DocumentsTest::TearDown();
    }

    AcDbDatabase* db() const { return document->database(); }
    AcDbObjectId line(double x0, double y0, double x1, double y1, AcDbObjectId owner = AcDbObjectId()) {
        AcAxDocLock lock(db());
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, owner.isNull() ? db()->modelSpaceId() : owner, AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        auto* entity = new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    static krsWorkID workIdOf(AcDbObjectId id) { return gpIdsManager->getKrsIdByAcadId(id, true); }
    // The lines of the metafile (moves and line ends), and the metafile deleted; empty for none.
    static std::vector<std::wstring> lines(HENHMETAFILE metafile) {
        std::vector<std::wstring> kept;
        for (const std::wstring& r : KrsWinMetafileRecords(metafile))
            if (r.starts_with(L"MOVETOEX") || r.starts_with(L"LINETO"))
                kept.push_back(r);
        if (metafile)
            DeleteEnhMetaFile(metafile);
        return kept;
    }

    AcApDocument* document = nullptr;
    int liveBefore = 0;
};

TEST_F(MetafileExport, ListOfPlatformObjectsIsDrawnAndAnEmptyListAsksForASelection) {
    const AcDbObjectId first = line(0, 0, 2, 0), second = line(0, 1, 2, 1);
    HENHMETAFILE metafile = nullptr;
    krsWorkIDArray ids;
    ids.Add(workIdOf(first));
    ids.Add(workIdOf(second));
    const KrEmfOptions options;
    ASSERT_EQ(gKrNativeGate.createEmf(&metafile, &ids, &options), S_OK);
    EXPECT_EQ(lines(metafile), (std::vector<std::wstring>{L"MOVETOEX 0 0", L"LINETO 2000 0",
                                                          L"MOVETOEX 0 1000", L"LINETO 2000 1000"}));
    // Nothing selected: E_ABORT and no metafile; a selection fills the list and is drawn.
    krsWorkIDArray empty;
    metafile = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, &empty, &options), E_ABORT);
    EXPECT_EQ(metafile, nullptr);
    krplatform::setSelection({workIdOf(second)});
    ASSERT_EQ(gKrNativeGate.createEmf(&metafile, &empty, &options), S_OK);
    ASSERT_EQ(empty.GetSize(), 1);
    EXPECT_EQ(empty[0], workIdOf(second));
    EXPECT_EQ(lines(metafile), (std::vector<std::wstring>{L"MOVETOEX 0 0", L"LINETO 2000 0"}));
    // Work ids bound to nothing draw nothing.
    krsWorkIDArray unbound;
    unbound.Add(krsWorkID(GUID{0x1234, 0, 0, {0}}));
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, &unbound, &options), E_FAIL);
    EXPECT_EQ(metafile, nullptr);
}

TEST_F(MetafileExport, DocumentVariantDrawsEveryEntityOfTheRecord) {
    line(1, 1, 3, 1);
    line(1, 2, 3, 4);
    HENHMETAFILE metafile = nullptr;
    const KrEmfOptions options;
    ASSERT_EQ(gKrNativeGate.createEmf(&metafile, workIdOf(db()->modelSpaceId()), &options), S_OK);
    const std::vector<std::wstring> records = KrsWinMetafileRecords(metafile);
    // The extents of both lines (2 by 3 units) from their lower-left corner.
    EXPECT_EQ(records[0], L"HEADER frame (-1000,-4000)-(3000,1000) \"KRS_EMF\"");
    EXPECT_EQ(lines(metafile), (std::vector<std::wstring>{L"MOVETOEX 0 0", L"LINETO 2000 0",
                                                          L"MOVETOEX 0 1000", L"LINETO 2000 3000"}));
    // An empty layout, and an object that is no block table record: no metafile.
    metafile = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, workIdOf(db()->paperSpaceId()), &options), E_FAIL);
    EXPECT_EQ(metafile, nullptr);
    const AcDbObjectId plain = line(0, 0, 1, 1);
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, workIdOf(plain), &options), E_FAIL);
    EXPECT_EQ(metafile, nullptr);
}

TEST_F(MetafileExport, WindowSelectionTakesTheEntitiesStrictlyInsideTheWindow) {
    line(1, 1, 2, 1);   // inside
    line(-1, 3, 2, 3);  // crossing the left edge
    line(0, 0, 10, 10); // touching the corners: not strictly inside
    KrEmfOptions options;
    options.windowSelect = 1;
    options.origin = KrGePoint2d(0, 0);
    options.width = 5;
    options.height = 5;
    HENHMETAFILE metafile = nullptr;
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, static_cast<const KrEmfOptions*>(nullptr)), E_POINTER);
    ASSERT_EQ(gKrNativeGate.createEmf(&metafile, &options), S_OK);
    EXPECT_EQ(lines(metafile), (std::vector<std::wstring>{L"MOVETOEX 1000 1000", L"LINETO 2000 1000"}));
    options.origin = KrGePoint2d(20, 20); // nothing there
    metafile = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, &options), E_FAIL);
    EXPECT_EQ(metafile, nullptr);
}

TEST_F(MetafileExport, WithoutAWindowTheUserSelects) {
    line(0, 0, 3, 0);
    const KrEmfOptions options;
    HENHMETAFILE metafile = nullptr;
    cadhost::typeScript("ALL\n\n");
    ASSERT_EQ(gKrNativeGate.createEmf(&metafile, &options), S_OK);
    EXPECT_EQ(lines(metafile), (std::vector<std::wstring>{L"MOVETOEX 0 0", L"LINETO 3000 0"}));
    cadhost::typeScript("\x1b");
    metafile = reinterpret_cast<HENHMETAFILE>(1);
    EXPECT_EQ(gKrNativeGate.createEmf(&metafile, &options), E_FAIL) << "cancelled";
    EXPECT_EQ(metafile, nullptr);
}

// The graphics services hand their CreateEmf to the native gate's list form with the default options.
TEST(GraphicsMetafile, CreateEmfAsksTheNativeGateWithTheDefaultOptions) {
    struct ListGate : IKrNativeGate {
        HRESULT createEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* ids,
                          const KrEmfOptions* options) override {
            seenIds = ids;
            seen = options ? *options : KrEmfOptions{};
            seen.margin = options ? seen.margin : 99;
            *metafile = nullptr;
            return S_FALSE;
        }
        KrsArray<krsWorkID>* seenIds = nullptr;
        KrEmfOptions seen;
    } gate;
    IKrNativeGate* before = gpKrNativeGate;
    gpKrNativeGate = &gate;
    KrsArray<krsWorkID> ids;
    HENHMETAFILE metafile = nullptr;
    EXPECT_EQ(krsCreateGraphicsEmf(&metafile, &ids), S_FALSE);
    gpKrNativeGate = before;
    EXPECT_EQ(gate.seenIds, &ids);
    EXPECT_EQ(gate.seen.useColours, 1);
    EXPECT_EQ(gate.seen.useLineWeights, 1);
    EXPECT_EQ(gate.seen.width, -1.0);
    EXPECT_EQ(gate.seen.unitSize, 10.0);
    EXPECT_EQ(gate.seen.margin, 0u);
}

} // namespace
} // namespace krs::test
