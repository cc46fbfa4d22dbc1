// The highlight graphics service: one KRSHLPrimitive per highlighted feature or marker, appended to the
// current space and erased again; the primitive's record and its identity in the id map.
#include "feature_object.h"
#include "graphics_fixture.h"

#include "documents/CIdsManager.h"
#include "events/CKrsGraphics.h"
#include "events/KRSHLPrimitive.h"
#include "events/KrDbGraphicsContainer.h"
#include "kernel/KrsEventState.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "geometry/KrsPickedGeometry.h"

#include "db_all.h"

#include <algorithm>

namespace krs::test {
namespace {

// Drives a CKrsGraphics object through markers, free geometry, highlighted features and picks, and
// compares its records with the entities in the drawing. A record holds the id of its primitive,
// which is how a test gets from a call to the entity it made. SetUp registers the primitive's
// class before one is created; TearDown clears the highlights and releases the object before the
// base fixture resets the managers and the platform.
class HighlightGraphics : public GraphicsServicesTest {
protected:
    void SetUp() override {
        GraphicsServicesTest::SetUp();
        KRSHLPrimitive::rxInit();
        graphics = new CKrsGraphics;
    }
    void TearDown() override {
        graphics->Clear();
        graphics->Release();
        GraphicsServicesTest::TearDown();
    }
    int newMarker(double x) {
        const KrGePoint3d point(x, 0, 0);
        const KrGeVector3d direction(1, 0, 0);
        // The constant asks for a new marker, and SetMarker overwrites it with the handle it
        // assigned.
        int handle = KRS_GRAPHICS_NEW_MARKER;
        EXPECT_EQ(graphics->SetMarker(&point, &direction, 4, &handle, 0x0000FF), S_OK);
        return handle;
    }
    // Opens erased objects as well. An id that cannot be opened gives false, so true means the
    // entity was found and is erased.
    static bool erased(AcDbObjectId id) {
        Opened<AcDbEntity> entity(id, AcDb::kForRead, true);
        return entity.object && entity->isErased();
    }

    CKrsGraphics* graphics = nullptr;
};

TEST_F(HighlightGraphics, MarkerPrimitivesAppearAndDisappear) {
    // Handles start at 1 because SetUp makes a new graphics object for the test.
    EXPECT_EQ(newMarker(0), 1) << "the first marker of a fresh object";
    EXPECT_EQ(newMarker(3), 2);
    ASSERT_EQ(graphics->records().GetSize(), 2);
    // Copied out, since RemoveMarker drops the record while the id is still needed to look at the
    // erased entity.
    const AcDbObjectId first = graphics->records()[0].entity;
    {
        // The inner scope closes the entity again before RemoveMarker has to erase it.
        krsEndAllTransactions();
        Opened<AcDbEntity> entity(first, AcDb::kForRead);
        KRSHLPrimitive* primitive = KRSHLPrimitive::cast(entity.object);
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(entity->ownerId(), db->modelSpaceId());
        EXPECT_EQ(primitive->kind(), 4);
        EXPECT_EQ(primitive->point(), AcGePoint3d(0, 0, 0));
        ASSERT_NE(gpIdsManager, nullptr);
        EXPECT_EQ(gpIdsManager->getIdByKrsId(primitive->getWorkID()), first) << "bound in the id map";
    }
    EXPECT_FALSE(gGateIsWriting);
    EXPECT_TRUE(drawnByEntity(handleOf(first))) << "drawn when it appears";

    // A handle no record has changes nothing; markers keep their own numbers.
    const KrGePoint3d elsewhere(9, 9, 0);
    int unknown = 7;
    EXPECT_EQ(graphics->SetMarker(&elsewhere, nullptr, 4, &unknown, 0), S_OK);
    EXPECT_EQ(graphics->SetMarker(&elsewhere, nullptr, 4, nullptr, 0), E_POINTER);
    // SetMarker accepts the unknown handle with S_OK, but RemoveMarker reports it as a failure.
    EXPECT_EQ(graphics->RemoveMarker(7), E_FAIL);

    EXPECT_EQ(graphics->RemoveMarker(1), S_OK);
    krsEndAllTransactions();
    EXPECT_TRUE(erased(first));
    EXPECT_EQ(graphics->records().GetSize(), 1);
    EXPECT_EQ(graphics->Clear(), S_OK);
    EXPECT_EQ(graphics->records().GetSize(), 0);
}

TEST_F(HighlightGraphics, FreeGeometryGoesToTheSpacesContainer) {
    krsGeomEntArray geometry;
    geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(2, 2, 0))));
    int id = 0;
    EXPECT_EQ(graphics->SetGeometry(&id, &geometry), S_OK);
    // Free geometry is passed on to the manager of the drawing containers, so its id comes from
    // that manager's counter and not from the marker numbers.
    EXPECT_EQ(id, gKrsGraphicsManager.lastId());
    EXPECT_EQ(graphics->SetGeometry(nullptr, &geometry), E_POINTER);
    EXPECT_EQ(graphics->RemoveGeometry(id), S_OK);
}

TEST_F(HighlightGraphics, PrimitiveRecordsReadBackAndRefuseOtherVersions) {
    auto* primitive = static_cast<KRSHLPrimitive*>(krsNewHighlightPrimitive());
    primitive->setPoint(AcGePoint3d(1, 2, 3));
    primitive->setDirection(AcGeVector3d(0, 1, 0));
    primitive->setKind(2);
    primitive->setState(4);
    // Saved now because the primitive is deleted before the records are read back.
    const krsWorkID workId = primitive->getWorkID();
    AcDbDwgFiler filer;
    ASSERT_EQ(primitive->dwgOutFields(&filer), Acad::eOk);
    // The primitive was not appended to a drawing, so the test still owns it.
    delete primitive;

    struct Row {
        const char* name;
        int32_t version;
        Acad::ErrorStatus status;
    } rows[] = {{"version 1", 1, Acad::eOk}, {"version 2", 2, Acad::eMakeMeProxy}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbDwgFiler copy;
        // Each row patches its own copy of the recorded items, so the version set in one row does
        // not reach the next.
        copy.items() = filer.items();
        // The version is found by its place before the first point in the record; another point
        // written earlier would shift the patch to a wrong item.
        auto point = std::find_if(copy.items().begin(), copy.items().end(),
                                  [](const auto& item) { return item.kind == AcDbDwgFiler::Kind::Point3d; });
        // A point at the very start would have no item before it to patch.
        ASSERT_NE(point, copy.items().begin());
        (point - 1)->integer = row.version; // the version word comes just before the point
        KRSHLPrimitive read;
        EXPECT_EQ(read.dwgInFields(&copy), row.status);
        if (row.status == Acad::eOk) {
            EXPECT_EQ(read.point(), AcGePoint3d(1, 2, 3));
            EXPECT_EQ(read.kind(), 2);
            EXPECT_EQ(read.getState(), 4);
            EXPECT_EQ(read.getWorkID(), workId);
        }
    }
    const std::vector<std::string> journal = krplatform::journal();
    // Refusing version 2 must also be reported to the platform, with the class name and the
    // version.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "ReportUnsupportedVersion(KRSHLPrimitive, 2)"),
              journal.end());
}

// The pick names the feature whose primitive lies under the aperture, for the object asked about only;
// the primitive's hover state goes when the prompt ends. Outside a pick the hit test does nothing.
TEST_F(HighlightGraphics, PickFeatureNamesThePrimitiveUnderTheAperture) {
    auto* object = new FeatureObject;
    ASSERT_EQ(gpKrObjManager->AddObject(object), S_OK);
    ASSERT_EQ(graphics->HighlightObject(object->id, 0x1, 0xFF00), S_OK);
    // One record is expected although the object lists two features; it is the one the rows below
    // hit at 0,0, where "start" lies.
    ASSERT_EQ(graphics->records().GetSize(), 1);
    const AcDbObjectId start = graphics->records()[0].entity;
    graphics->onPicked(KrsPickedGeometry(), nullptr);

    struct Row {
        const char* what;
        const char* script;
        // The last row keeps the GUID and changes only the number, 7 instead of -1, so the
        // comparison must cover both parts of the id.
        krsWorkID object;
        // The mode decides the ending of the name: at the same spot 0x1 gives ":pnt" and 0x2 gives
        // ":vec".
        int mode;
        const wchar_t* name; // null: nothing picked
    } rows[] = {
        {"a point pick on the feature", "@move 0,0\n@pick 0,0\n", object->id, 0x1, L"start:pnt"},
        {"a direction pick on the feature", "@pick 0,0\n", object->id, 0x2, L"start:vec"},
        {"a pick beside it", "@pick 4000,4000\n", object->id, 0x1, nullptr},
        {"another object's features", "@pick 0,0\n", krsWorkID(kFeatureObjectId, 7), 0x1, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The input is queued first, because PickFeature reads it while its prompt runs.
        cadhost::typeScript(row.script);
        const wchar_t* name = graphics->PickFeature(row.object, row.mode, L"Pick a feature", 0);
        if (row.name) {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, row.name);
        } else {
            EXPECT_EQ(name, nullptr);
        }
        krsEndAllTransactions();
        Opened<AcDbEntity> entity(start, AcDb::kForRead);
        ASSERT_NE(KRSHLPrimitive::cast(entity.object), nullptr);
        EXPECT_EQ(KRSHLPrimitive::cast(entity.object)->getState(), 0) << "no hover after the prompt";
    }
    // The highlights go first, then the manager's entry, and last the reference the test got from
    // new.
    graphics->Clear();
    gpKrObjManager->RemoveObject(object);
    object->Release();
}

} // namespace
} // namespace krs::test
