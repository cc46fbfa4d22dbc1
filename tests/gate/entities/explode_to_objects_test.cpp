// Explode of a platform entity that explodes into platform objects: each object of its list is carried
// by a new platform entity (by the object's type) on the exploded entity's layer and is told to update;
// an entity that gives no objects explodes into its primitives.
#include "entities/KrsAppendPlatformObject.h"
#include "entities/KrsCreateEntityForObject.h"
#include "entities/krsDbObject.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "line_platform_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The two ids differ in their first field alone, which is enough to make the row and its parts
// separate object types.
constexpr GUID kRowType{0x4C2E7B10, 0x93A1, 0x4D5E, {0x8F, 0x01, 0x6A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};
constexpr GUID kPartType{0x4C2E7B11, 0x93A1, 0x4D5E, {0x8F, 0x01, 0x6A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};

class PartView : public IKrEntity {};
using PartObject = krs::test::LinePlatformObject<PartView, kPartType>;

// A view that answers its explode into objects with `answer`, handing out `parts` (null entries too).
class RowView : public IKrEntity {
public:
    // Entries already in the list are dropped first. The parts are handed out whatever `answer`
    // says, so a test with another answer still leaves filled objects behind, which the caller has
    // to disregard.
    HRESULT explodeToObjects(KrsArray<MComQIPtr<IKrDbEntity, IID_IKrDbEntity>>& objects) override {
        objects.RemoveAll();
        for (PartObject* part : parts)
            objects.Add(MComQIPtr<IKrDbEntity, IID_IKrDbEntity>(static_cast<IKrDbEntity*>(part)));
        return answer;
    }
    HRESULT answer = S_OK;
    std::vector<PartObject*> parts;
};
using RowObject = krs::test::LinePlatformObject<RowView, kRowType>;

// SetUp appends one row object to the database as an entity on layer Walls, and explode() works on
// that entity through `id`. The fixture keeps its own references to the row and to both parts, so
// a test can look at a part's counters after its carriers are gone.
class ExplodeToObjectsTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        // The carrier class is registered with the host's runtime before krsAppendPlatformObject
        // runs and an entity of the class is needed.
        krsDbObject::rxInit();
        row = new RowObject;
        for (int i = 0; i < 2; ++i)
            parts.push_back(new PartObject(KrGePoint3d(i, 0, 0), KrGePoint3d(i, 5, 0)));
        // The view gets a copy of the pointer list, so a test may replace the view's parts while
        // the fixture's own list still releases both objects in TearDown.
        row->view->parts = parts;
        krs::test::addTableRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.get(), L"Walls");
        EXPECT_EQ(krsAppendPlatformObject(row, db.get(), &id), S_OK);
        // The layer is set on the entity after the append, through the id the append returned.
        // Walls differs from the default layer, so a piece found on it must have taken the layer
        // from the exploded entity.
        krs::test::Opened<AcDbEntity> opened(id, AcDb::kForWrite);
        opened->setLayer(L"Walls");
    }
    // The fixture's references go first, then the database with the entities in it, and the
    // platform's state is reset after that, when no entity of this database is left to use it.
    void TearDown() override {
        for (PartObject* part : parts)
            part->Release();
        row->Release();
        db.reset();
        krplatform::reset();
        DbTest::TearDown();
    }
    // Read access is enough, since explode leaves the source entity as it is. The host hands the
    // pieces over as untyped pointers owned by the caller; the unique_ptr wrappers delete them
    // when the test's vector goes.
    std::vector<std::unique_ptr<AcDbEntity>> explode() {
        krs::test::Opened<AcDbEntity> opened(id, AcDb::kForRead);
        AcDbVoidPtrArray pieces;
        EXPECT_EQ(opened->explode(pieces), Acad::eOk);
        std::vector<std::unique_ptr<AcDbEntity>> entities;
        for (void* piece : pieces)
            entities.emplace_back(static_cast<AcDbEntity*>(piece));
        return entities;
    }

    RowObject* row = nullptr;
    std::vector<PartObject*> parts;
    AcDbObjectId id;
};

TEST_F(ExplodeToObjectsTest, EachObjectBecomesAPlatformEntityOnTheLayerAndIsUpdated) {
    const auto entities = explode();
    ASSERT_EQ(entities.size(), 2u);
    for (size_t i = 0; i < entities.size(); ++i) {
        SCOPED_TRACE(i);
        auto* carrier = dynamic_cast<krsDbObject*>(entities[i].get());
        ASSERT_NE(carrier, nullptr);
        // Compares identity, not content: carrier i must hold the very object the view listed at
        // place i, so the order of the list is checked too.
        EXPECT_EQ(carrier->platformObject(), static_cast<IKrDbObject*>(parts[i]));
        EXPECT_EQ(carrier->layer(), L"Walls");
        EXPECT_EQ(parts[i]->updates, 1);
    }
}

TEST_F(ExplodeToObjectsTest, ObjectsThatCannotBeCarriedAreLeftOut) {
    // The null entry comes first, so a loop that stopped at it would give no entity. One part is
    // left, and the explode still counts as one into objects, not into primitives.
    row->view->parts = {nullptr, parts[1]};
    const auto entities = explode();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(dynamic_cast<krsDbObject*>(entities[0].get())->platformObject(),
              static_cast<IKrDbObject*>(parts[1]));
}

// Any answer but 0 is no explode into objects: the entity gives its primitives (one line).
TEST_F(ExplodeToObjectsTest, AnotherAnswerExplodesThePrimitives) {
    // S_FALSE is a success code, so a plain SUCCEEDED test would accept it; it stands here beside
    // two failures to pin the comparison to S_OK.
    for (HRESULT answer : {S_FALSE, E_NOTIMPL, E_FAIL}) {
        SCOPED_TRACE(answer);
        row->view->answer = answer;
        const auto entities = explode();
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_STREQ(entities[0]->isA()->name(), L"AcDbLine");
        EXPECT_EQ(entities[0]->layer(), L"Walls");
        // The view did list the parts, yet the part's update counter is still 0: the answer is
        // judged before an object is touched.
        EXPECT_EQ(parts[0]->updates, 0);
    }
}

TEST_F(ExplodeToObjectsTest, TheDefaultGivesNoObjects) {
    // PartView overrides nothing, so the call reaches the interface's own implementation. The list
    // is filled with one part beforehand to show that the default empties it as well as answering
    // E_NOTIMPL.
    auto* view = new PartView;
    KrsArray<MComQIPtr<IKrDbEntity, IID_IKrDbEntity>> objects;
    objects.Add(MComQIPtr<IKrDbEntity, IID_IKrDbEntity>(static_cast<IKrDbEntity*>(parts[0])));
    EXPECT_EQ(view->explodeToObjects(objects), E_NOTIMPL);
    EXPECT_EQ(objects.GetSize(), 0);
    view->Release();
}

TEST_F(ExplodeToObjectsTest, NoObjectNoEntity) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(krsCreateEntityForObject(entity, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(entity, nullptr);
}

} // namespace
