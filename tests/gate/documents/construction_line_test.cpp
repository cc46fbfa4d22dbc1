// The construction-line service: infinite lines and rays in the active document's current space, by
// work id, erasing by layer, and the pending circle request of the host's circle command.
#include "documents/CKrConstructionLine.h"
#include "documents/KrsConstructionLineFactory.h"
#include "events/CEventsCaller.h"
#include "kernel/KrsColors.h"

#include "documents_fixture.h"

namespace krs::test {
namespace {

// Drives the construction-line service against a fresh document and checks its effects in the host
// drawing. The service hands out work ids, and the tests turn these into host object ids through
// the ids manager to look at an entity's layer or whether it is erased. The service works on the
// active document, so SetUp creates that before it asks for the service. The circle request
// follows another path: createCircle leaves it pending, and the command-ended calls decide when it
// is used up.
class ConstructionLineTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        main = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(main);
        IKrObject* created = nullptr;
        ASSERT_EQ(krsCreateConstructionLine(&created), S_OK);
        // The interface pointer takes its own reference, so the factory's reference can be
        // released on the next line.
        lines = MComQIPtr<IKrConstructionLine>(created);
        created->Release();
        ASSERT_TRUE(lines);
    }
    void TearDown() override {
        // The fixture's members live longer than TearDown, so both pointers are cleared by hand
        // before the base class takes the documents down.
        lines = nullptr;
        main = nullptr;
        DocumentsTest::TearDown();
    }

    // The direction is three units long on purpose: getLine must give back a unit vector, which a
    // direction of length 1 could not show. Without a layer argument a null name is passed on.
    krsWorkID line(bool ray, const wchar_t* layer = nullptr) {
        krsWorkID id;
        EXPECT_EQ(lines->createLine(id, KrGePoint3d(1, 2, 0), KrGeVector3d(0, 3, 0), ray, layer,
                                    KRS_COLOR_BYLAYER, -1),
                  S_OK);
        return id;
    }
    AcDbObjectId hostId(const krsWorkID& id) { return gpIdsManager->getIdByKrsId(id); }
    // An entity that cannot be opened, an erased one for example, gives an empty string, which
    // matches no layer name the tests expect.
    std::wstring layerOf(const krsWorkID& id) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, hostId(id), AcDb::kForRead) != Acad::eOk)
            return L"";
        std::wstring layer = entity->layer();
        entity->close();
        return layer;
    }

    AcDbDatabase* database = nullptr;
    DocumentPtr main;
    MComQIPtr<IKrConstructionLine> lines;
};

TEST_F(ConstructionLineTest, RaysAndInfiniteLinesComeBackWithUnitDirections) {
    for (const bool ray : {true, false}) {
        SCOPED_TRACE(ray ? "ray" : "infinite line");
        const krsWorkID id = line(ray, L"Construction");
        ASSERT_FALSE(id.isNull());
        KrGePoint3d base;
        KrGeVector3d direction;
        // Starts as the opposite of the expected answer, so a getLine that never wrote it would be
        // noticed.
        bool isRay = !ray;
        ASSERT_EQ(lines->getLine(id, base, direction, isRay), S_OK);
        EXPECT_EQ(isRay, ray);
        EXPECT_EQ(base, KrGePoint3d(1, 2, 0));
        // (0, 3, 0) divided by its length 3.
        EXPECT_EQ(direction, KrGeVector3d(0, 1, 0));
        EXPECT_EQ(layerOf(id), L"Construction"); // made when missing

        // The same id stays valid after the change, and the new direction is normalised too: (2,
        // 0, 0) comes back as (1, 0, 0).
        ASSERT_EQ(lines->setLine(id, KrGePoint3d(5, 5, 0), KrGeVector3d(2, 0, 0)), S_OK);
        ASSERT_EQ(lines->getLine(id, base, direction, isRay), S_OK);
        EXPECT_EQ(base, KrGePoint3d(5, 5, 0));
        EXPECT_EQ(direction, KrGeVector3d(1, 0, 0));

        ASSERT_EQ(lines->eraseLine(id), S_OK);
        // The work id still resolves after the erase, because the host keeps an erased object's id
        // and just marks the object.
        EXPECT_TRUE(hostId(id).isErased());
    }
}

TEST_F(ConstructionLineTest, AnEmptyLayerNameLeavesTheLineOnTheCurrentLayer) {
    EXPECT_EQ(layerOf(line(false, L"")), L"0");
    // The helper's default passes null here, which has to act like the name in the line above.
    EXPECT_EQ(layerOf(line(false)), L"0");
}

TEST_F(ConstructionLineTest, GetLineRefusesOtherEntitiesAndUnknownIds) {
    AcDbObjectId circleId;
    {
        // The lock and both open objects are given up at the end of this block, before the service
        // looks at the circle.
        AcAxDocLock lock(database);
        auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        space->appendAcDbEntity(circleId, circle);
        // Appended, the circle belongs to the database, so it is closed and not deleted.
        circle->close();
        space->close();
    }
    KrGePoint3d base;
    KrGeVector3d direction;
    bool ray = false;
    // The two refusals differ: the circle has a valid work id but is the wrong kind of entity,
    // which gives E_INVALIDARG, while an id that stands for no object gives E_FAIL.
    EXPECT_EQ(lines->getLine(gpIdsManager->getKrsIdByAcadId(circleId, true), base, direction, ray),
              E_INVALIDARG);
    EXPECT_EQ(
        lines->getLine(krsWorkID(GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}), base, direction, ray),
        E_FAIL);
    EXPECT_EQ(lines->eraseLine(krsWorkID(GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}})), E_FAIL);
}

TEST_F(ConstructionLineTest, ErasingALayerErasesEveryEntityOnItWithoutRegardToCase) {
    // The layer is made as "AUX" and erased as "aux". The line on Walls shows that the match is by
    // layer and does not take in the other lines of the service.
    const krsWorkID upper = line(true, L"AUX");
    const krsWorkID other = line(true, L"Walls");
    ASSERT_EQ(lines->eraseLinesOnLayer(L"aux"), S_OK);
    EXPECT_TRUE(hostId(upper).isErased());
    EXPECT_FALSE(hostId(other).isErased());
}

TEST_F(ConstructionLineTest, TheCircleRequestWaitsForACompletedCircleCommand) {
    // This draws nothing. The request waits for a command end that has the right name and was not
    // cancelled, and the calls below break one of these conditions at a time.
    ASSERT_EQ(lines->createCircle(L"Aux", 0x0000FF, 25, 0), S_OK);
    EXPECT_TRUE(krsConstructionCirclePending());
    krsConstructionLineCommandEnded(L"CIRCLE", true); // cancelled: still pending
    EXPECT_TRUE(krsConstructionCirclePending());
    krsConstructionLineCommandEnded(L"LINE", false); // another command: still pending
    EXPECT_TRUE(krsConstructionCirclePending());
    // A completed circle command that drew nothing applies nothing and clears the request.
    krsConstructionLineCommandEnded(L"Circle", false);
    EXPECT_FALSE(krsConstructionCirclePending());
}

} // namespace
} // namespace krs::test
