// The views a host-entity wrapper makes when it refreshes from its host entity: a block reference
// gets a block-reference view, a raster image an image view, an entity of a class the platform does
// not know an unknown-entity view, plain geometry the standard-geometry view. Each view holds the
// wrapper as its owner while the wrapper holds it, and the pair ends when only they hold each other.
#include "documents/CKrBlockRef.h"
#include "documents/CKrDbEntity.h"
#include "documents/CKrImageRef.h"
#include "documents/CKrUnknownEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "kernel/CKrsTransactionManager.h"

#include "database/dynamic_block_drawing.h"
#include "database/image_drawing.h"
#include "documents_fixture.h"
#include "krcore_testing.h"

namespace krs::test {
namespace {

class EntityViewsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
    }

    AcDbObjectId append(AcDbEntity* entity) {
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    AcDbObjectId blockReference() {
        AcAxDocLock lock(db);
        return buildDynamicBlockDrawing(db).plain;
    }
    AcDbObjectId image() {
        AcAxDocLock lock(db);
        return buildImageDrawing(db, (folder / "photo.png").string());
    }
    // A wrapper of the host entity, refreshed from it; the caller holds its one outside reference.
    static CKrDbEntity* wrap(AcDbObjectId id) {
        IKrObject* created = nullptr;
        EXPECT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
        auto* wrapper = static_cast<CKrDbEntity*>(created->getInterface(CLSID_CKrDbEntity));
        wrapper->bind(id, gpIdsManager->getKrsIdByAcadId(id, true));
        EXPECT_EQ(wrapper->updateFromNative(), S_OK);
        return wrapper;
    }
    static IKrEntity* viewOf(CKrDbEntity* wrapper) { return wrapper->m_pStdGeometry.p; }
    static void release(CKrDbEntity* wrapper) { static_cast<IKrDbEntity*>(wrapper)->Release(); }

    AcDbDatabase* db = nullptr;
};

TEST_F(EntityViewsTest, EachHostEntityGetsTheViewOfItsKindOwnedByItsWrapper) {
    const struct {
        const char* what;
        AcDbObjectId id;
        GUID view; // the class id the view answers
    } rows[] = {
        {"block reference", blockReference(), CLSID_CKrBlockRef},
        {"raster image", image(), CLSID_CKrImageRef},
        {"wipeout (a class the platform does not know)", append(new AcDbWipeout), CLSID_CKrUnknownEntity},
        {"line", append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0))), CLSID_CBaseStdGeometry},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CKrDbEntity* wrapper = wrap(row.id);
        IKrEntity* view = viewOf(wrapper);
        ASSERT_NE(view, nullptr);
        EXPECT_NE(view->getInterface(row.view), nullptr);
        EXPECT_EQ(static_cast<IKrDbObject*>(view->m_DbObject), static_cast<IKrDbObject*>(wrapper));
        // A second refresh keeps the view and refreshes it.
        EXPECT_EQ(wrapper->updateFromNative(), S_OK);
        EXPECT_EQ(viewOf(wrapper), view);
        release(wrapper);
    }
}

TEST_F(EntityViewsTest, TheViewsAreReadFromTheirHostEntities) {
    CKrDbEntity* reference = wrap(blockReference());
    auto* blockView = static_cast<CKrBlockRef*>(viewOf(reference)->getInterface(CLSID_CKrBlockRef));
    ASSERT_NE(blockView, nullptr);
    EXPECT_STREQ(blockView->getBlockName(), L"WINDOW");
    KRSVariant name;
    EXPECT_EQ(blockView->getProperty(L"BlockName", name), S_OK);
    EXPECT_STREQ(name.getString(), L"WINDOW");

    CKrDbEntity* picture = wrap(image());
    auto* imageView = static_cast<CKrImageRef*>(viewOf(picture)->getInterface(CLSID_CKrImageRef));
    ASSERT_NE(imageView, nullptr);
    EXPECT_EQ(std::wstring(imageView->getImageFile()), KrsWinToWindowsPath((folder / "photo.png").string()));
    bool rectangular = false;
    KrsArray<KrGePoint3d> clip;
    EXPECT_EQ(imageView->getClipBoundary(rectangular, clip), S_OK);
    EXPECT_TRUE(rectangular);

    CKrDbEntity* wipeout = wrap(append(new AcDbWipeout));
    auto* unknown = static_cast<CKrUnknownEntity*>(viewOf(wipeout)->getInterface(CLSID_CKrUnknownEntity));
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown->className(), L"AcDbWipeout");
    for (CKrDbEntity* wrapper : {reference, picture, wipeout})
        release(wrapper);
}

// The wrapper's native "Name" and the other native properties of a block reference are its view's
// (attributes and dynamic properties), and a moved reference is read again by its view.
TEST_F(EntityViewsTest, ABlockReferencesNameAndPropertiesAndPlacementComeFromItsView) {
    CKrDbEntity* wrapper = wrap(blockReference());
    CKrBlockRef* view = wrapper->blockReferenceView();
    ASSERT_NE(view, nullptr);
    for (const wchar_t* name : {L"Name", L"MARK", L"Width"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        KRSVariant fromView, fromWrapper;
        ASSERT_EQ(view->getProperty(name, fromView), S_OK);
        ASSERT_EQ(wrapper->getProperty(name, kKrsPropNative, fromWrapper), S_OK);
        EXPECT_EQ(fromWrapper, fromView);
    }
    KrGeMatrix3d before, after, shift;
    ASSERT_EQ(view->getBlockTransform(before), S_OK);
    shift.setToTranslation(KrGeVector3d(5, 0, 0));
    {
        AcAxDocLock lock(db);
        ASSERT_EQ(wrapper->transform(shift), S_OK);
    }
    krsEndAllTransactions();
    ASSERT_EQ(view->getBlockTransform(after), S_OK);
    EXPECT_NEAR(after.entry[0][3] - before.entry[0][3], 5.0, 1e-9);
    // A plain host entity keeps its class name.
    CKrDbEntity* line = wrap(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0))));
    KRSVariant name;
    ASSERT_EQ(line->getProperty(L"Name", kKrsPropNative, name), S_OK);
    EXPECT_STREQ(name.getString(), L"AcDbLine");
    release(line);
    release(wrapper);
}

// The counts of the pair: the wrapper holds the view once and the view holds the wrapper once; a
// reference taken on the view and given back leaves both, and releasing the wrapper's last outside
// reference ends both (the memory check finds nothing of either left).
TEST_F(EntityViewsTest, TheWrapperAndItsViewEndTogetherWhenOnlyTheyHoldEachOther) {
    const struct {
        const char* what;
        AcDbObjectId id;
    } rows[] = {{"block reference", blockReference()},
                {"raster image", image()},
                {"wipeout", append(new AcDbWipeout)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        release(wrap(row.id)); // what the id map and the host keep of a first refresh
        for (const bool lastFromTheView : {false, true}) {
            SCOPED_TRACE(lastFromTheView ? "last reference given back by the view" : "by the wrapper");
            krcore_testing::MemoryCheckpoint checkpoint;
            CKrDbEntity* wrapper = wrap(row.id);
            IKrEntity* view = viewOf(wrapper);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(static_cast<IKrDbEntity*>(wrapper)->AddRef(), 3u); // ours, the view's, this one
            EXPECT_EQ(static_cast<IKrDbEntity*>(wrapper)->Release(), 2u);
            EXPECT_EQ(view->AddRef(), 2u); // the wrapper's and this one
            if (lastFromTheView) {
                // The wrapper's outside reference goes first: the view's reference keeps both.
                EXPECT_EQ(static_cast<IKrDbEntity*>(wrapper)->Release(), 1u);
                EXPECT_EQ(view->Release(), 0u);
            } else {
                EXPECT_EQ(view->Release(), 1u);
                EXPECT_EQ(static_cast<IKrDbEntity*>(wrapper)->Release(), 0u);
            }
            EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
            EXPECT_TRUE(checkpoint.NewFindings().empty()); // nothing released twice
        }
    }
}

} // namespace
} // namespace krs::test
