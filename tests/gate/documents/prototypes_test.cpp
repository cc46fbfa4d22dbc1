// The prototype bases as the gate compiles them: construction from the style manager, the interface
// query with its recursion guard, the scales, the GUID as a work id and the standard-geometry view.
#include "fake_style_manager.h"
#include "IKrDefParamManager.h"
#include "rotnctl_control.h"
#include "test_prototypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using krs::test::FakeStyleManager;
using krs::test::TestEntity;
using krs::test::TestObject;

namespace {

// A standard-geometry view that answers with marks of its own.
class MarkedView : public IKrEntity {
public:
    int stateHooks = 0;
    // Writes a single entry and answers S_FALSE instead of S_OK, so a test can tell that the
    // view's own result comes through and that the other entries were cleared by the caller.
    HRESULT getBlockTransform(KrGeMatrix3d& transform) override {
        transform.entry[0][3] = 7;
        return S_FALSE;
    }
    // The option becomes the x coordinate: option 2 must come back as a point at x = 2, which
    // proves the argument was handed on.
    HRESULT getGripPoints(KrsArray<KrGePoint3d>& points, int32_t option) override {
        points.Add(KrGePoint3d(option, 0, 0));
        return S_OK;
    }
    void stateHook() override { ++stateHooks; }
};

// An entity whose AddRef runs a query of its own while the outer query is still running, as a view
// asking its owner does.
class NestingEntity : public TestEntity {
public:
    // Set by a test before the outer query. It is used up by the first AddRef, and the nested
    // answer is kept in nestedResult for checking afterwards.
    const IID* nestedId = nullptr;
    HRESULT nestedResult = S_OK;
    bool throwInAddRef = false;

    // A successful query takes a reference on the object, so this override runs while the outer
    // QueryInterface has not yet returned. That is the moment at which its recursion guard must
    // hold.
    ULONG AddRef() override {
        // The flag is cleared before the throw, so one query fails and the next one runs normally.
        if (throwInAddRef) {
            throwInAddRef = false;
            throw HRESULT(E_OUTOFMEMORY);
        }
        // The exchange empties nestedId before the nested query starts. A nested query that
        // succeeds calls AddRef again, and with the id still set it would start another query from
        // there.
        if (const IID* id = std::exchange(nestedId, nullptr)) {
            void* out = nullptr;
            nestedResult = QueryInterface(*id, &out);
            // A nested query that found its part took a reference of its own. It is given back
            // here, otherwise the count of 1 checked at the end of the test would not come out.
            if (out)
                Release();
        }
        return TestEntity::AddRef();
    }
};

} // namespace

// The module's style manager (the gate's own) and a fake one stacked on it answer alike.
TEST(Prototypes, ConstructionTakesTheStyleManagersStandard) {
    // Kept so that the global pointer can be put back after the part of the test that runs with no
    // style manager.
    IKrStyleManager* module = gpKrStyleManager;
    ASSERT_NE(module, nullptr);
    for (bool fake : {false, true}) {
        SCOPED_TRACE(fake ? "fake style manager" : "the module's style manager");
        std::unique_ptr<FakeStyleManager> fakeStyles;
        if (fake) {
            fakeStyles = std::make_unique<FakeStyleManager>(3, 50.0, 20.0);
        } else {
            // The module's manager gets the same values as the fake's constructor: standard 3,
            // scale 50 and dimension scale 20. The flag true sets the scale that getScale later
            // answers, false the one that getDimScale answers.
            rotnctl::setStandard(3);
            module->SetCurrentScale(50.0, true);
            module->SetCurrentScale(20.0, false);
        }
        auto* object = new TestObject;
        auto* entity = new TestEntity;
        EXPECT_EQ(object->getStandard(), 3);
        EXPECT_EQ(entity->getStandard(), 3);
        // The scales stay 1.0 until initScale or a setter runs.
        EXPECT_EQ(entity->getScale(), 1.0);
        EXPECT_EQ(entity->getDimScale(), 1.0);
        // A new entity starts with its extents marked dirty, while a plain object does not carry
        // the bit. The pending visibility of -1 is likewise an entity's starting value.
        EXPECT_TRUE(entity->m_lStatus & KRS_DB_EXTENTS_DIRTY);
        EXPECT_FALSE(object->m_lStatus & KRS_DB_EXTENTS_DIRTY);
        EXPECT_EQ(entity->m_nPendingVisibility, -1);
        entity->initScale();
        EXPECT_EQ(entity->getScale(), 50.0);
        EXPECT_EQ(entity->getDimScale(), 20.0);
        entity->Release();
        object->Release();
        // The standard and the scales belong to the process, not to the objects made here. Left at
        // 3, 50 and 20 they would carry over into the next pass and into later tests.
        rotnctl::reset();
        module->SetCurrentScale(1.0, true);
        module->SetCurrentScale(1.0, false);
    }
    // Without a style manager the object follows the current standard and initScale changes nothing.
    gpKrStyleManager = nullptr;
    auto* entity = new TestEntity;
    EXPECT_EQ(entity->getStandard(), KRS_STANDARD);
    entity->initScale();
    EXPECT_EQ(entity->getScale(), 1.0);
    entity->Release();
    // Later tests in this process construct objects too, and these read the global pointer.
    gpKrStyleManager = module;
}

TEST(Prototypes, ScalesGoThroughTheNativeProperties) {
    auto* entity = new TestEntity;
    // The two scales get different values, so a setter or getter that reached the wrong one would
    // show.
    EXPECT_EQ(entity->setScale(2.0), S_OK);
    EXPECT_EQ(entity->setDimScale(0.5), S_OK);
    EXPECT_EQ(entity->getScale(), 2.0);
    EXPECT_EQ(entity->getDimScale(), 0.5);
    KRSVariant value;
    EXPECT_EQ(entity->getProperty(L"dimscale", kKrsPropNative, value), S_OK);
    EXPECT_EQ(value, KRSVariant(0.5));
    // Two refusals with different answers: a text value is an invalid argument, and a number sent
    // to the standard-geometry kind is not implemented. The scale still being 2.0 afterwards shows
    // that neither call stored anything.
    EXPECT_EQ(entity->setProperty(L"Scale", kKrsPropNative, KRSVariant(L"big")), E_INVALIDARG);
    EXPECT_EQ(entity->setProperty(L"Scale", kKrsPropStdGeometry, KRSVariant(3.0)), E_NOTIMPL);
    EXPECT_EQ(entity->getScale(), 2.0);
    // Despite its name, setScaleValue changes the dimension scale: it goes from 0.5 to 4.0 while
    // getScale still answers 2.0.
    entity->setScaleValue(4.0);
    EXPECT_EQ(entity->getDimScale(), 4.0);
    EXPECT_EQ(entity->getScale(), 2.0);
    entity->Release();
}

TEST(Prototypes, QueriesAnswerTheClassIdsAndTheParts) {
    auto* object = new TestObject;
    auto* entity = new TestEntity;
    EXPECT_EQ(object->getIID(), CLSID_CDbObjectPrototype);
    EXPECT_EQ(entity->getIID(), CLSID_CDbEntityPrototype);
    // The part is the exact address expected back. With several base classes, casts of one object
    // to different bases can give different addresses, and a caller uses the returned pointer
    // without adjusting it, so being non-null is not enough.
    struct Row {
        const char* name;
        IKrObject* object;
        const IID* id;
        HRESULT result;
        void* part; // null: any part
    };
    const std::vector<Row> rows = {
        {"object class id", object, &CLSID_CDbObjectPrototype, S_OK,
         static_cast<CDbObjectPrototype*>(object)},
        {"object IKrDbObject", object, &IID_IKrDbObject, S_OK, static_cast<IKrDbObject*>(object)},
        {"object IKrPropertySource", object, &IID_IKrPropertySource, S_OK, nullptr},
        {"object IKrObject", object, &IID_IKrObject, S_OK, static_cast<IKrObject*>(object)},
        {"object has no entity part", object, &IID_IKrDbEntity, E_NOINTERFACE, nullptr},
        {"the redefinitions are reached through PR", object, &IID_IKrParameterRedefinition, E_NOINTERFACE,
         nullptr},
        {"entity class id", entity, &CLSID_CDbEntityPrototype, S_OK,
         static_cast<CDbEntityPrototype*>(entity)},
        {"entity object class id", entity, &CLSID_CDbObjectPrototype, S_OK,
         static_cast<CDbObjectPrototype*>(entity)},
        {"entity IKrDbEntity", entity, &IID_IKrDbEntity, S_OK, static_cast<IKrDbEntity*>(entity)},
        {"entity IKrDbObject", entity, &IID_IKrDbObject, S_OK, static_cast<IKrDbObject*>(entity)},
        {"entity IKrCtrDriver", entity, &IID_IKrCtrDriver, S_OK, static_cast<IKrCtrDriver*>(entity)},
        {"entity IKrObject", entity, &IID_IKrObject, S_OK, static_cast<IKrObject*>(entity)},
        {"entity no document", entity, &IID_IKrDocument, E_NOINTERFACE, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as a non-null mark, so the null expected after a refused query must have been
        // written by QueryInterface itself.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(row.object->QueryInterface(*row.id, &out), row.result);
        if (row.result == S_OK) {
            EXPECT_NE(out, nullptr);
            if (row.part) {
                EXPECT_EQ(out, row.part);
            }
            // isKindOf must agree with the query but take no reference. The single Release below
            // pays for the query alone, and the counts of 1 after the loop confirm the balance.
            EXPECT_TRUE(row.object->isKindOf(*row.id));
            row.object->Release();
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(object->count(), 1);
    EXPECT_EQ(entity->count(), 1);
    entity->Release();
    object->Release();
}

TEST(Prototypes, NestedQueryForTheSameIdAnswersNoInterface) {
    // One entity serves all the rows, so a guard left behind by one row would spoil the queries of
    // the next.
    auto* entity = new NestingEntity;
    struct Row {
        const char* name;
        const IID* outer;
        const IID* nested;
        HRESULT nestedResult;
    };
    // The guard goes by id: asking again for the id being answered is refused, while asking for a
    // different id during the same outer query succeeds.
    const Row rows[] = {
        {"the same id", &IID_IKrDbEntity, &IID_IKrDbEntity, E_NOINTERFACE},
        {"the same id found late", &IID_IKrCtrDriver, &IID_IKrCtrDriver, E_NOINTERFACE},
        {"another id", &IID_IKrDbEntity, &IID_IKrCtrDriver, S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        entity->nestedId = row.nested;
        void* out = nullptr;
        EXPECT_EQ(entity->QueryInterface(*row.outer, &out), S_OK);
        EXPECT_EQ(entity->nestedResult, row.nestedResult);
        entity->Release();
        // The guard is gone once the outer query has answered.
        EXPECT_EQ(entity->QueryInterface(*row.nested, &out), S_OK);
        entity->Release();
    }
    // An exception inside the parts' queries answers E_UNEXPECTED and leaves no guard behind.
    entity->throwInAddRef = true;
    // Non-null again, to show that the failing query clears the pointer. The throw comes before
    // the base AddRef, so no reference was taken and none is released for this call.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(entity->QueryInterface(IID_IKrDbEntity, &out), E_UNEXPECTED);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(entity->QueryInterface(IID_IKrDbEntity, &out), S_OK);
    entity->Release();
    EXPECT_EQ(entity->count(), 1);
    entity->Release();
}

TEST(Prototypes, GuidAsWorkIdAndStateHook) {
    auto* entity = new TestEntity;
    const GUID guid = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(entity->setGUID(guid), S_OK);
    krsWorkID id;
    EXPECT_EQ(entity->getGUID(id), S_OK);
    // A work id made from a GUID carries -1 as its second part.
    EXPECT_EQ(id, krsWorkID(guid, -1));
    // Comparing addresses shows that getWorkID hands out the member itself and not a copy, so it
    // stays tied to the entity's lifetime.
    EXPECT_EQ(&entity->getWorkID(), &entity->m_WorkID);

    // With no view attached the hook still marks the entity itself as being removed. Once a view
    // is set, the same call also reaches the view's hook, exactly once.
    entity->stateHook();
    EXPECT_TRUE(entity->m_lStatus & KRS_DB_REMOVING);
    auto* view = new MarkedView;
    entity->m_pStdGeometry = view;
    entity->stateHook();
    EXPECT_EQ(view->stateHooks, 1);
    // The link is dropped before the test gives up its own reference, so the entity is not left
    // pointing at a view that may be gone.
    entity->m_pStdGeometry = nullptr;
    view->Release();
    entity->Release();
}

TEST(Prototypes, BlockTransformAndGripsComeFromTheView) {
    auto* entity = new TestEntity;
    KrGeMatrix3d matrix;
    // A stray entry makes the reset visible: even the call that fails for want of a view must
    // leave the identity matrix behind.
    matrix.entry[1][3] = 3;
    KrsArray<KrGePoint3d> points;
    EXPECT_EQ(entity->getBlockTransform(matrix), E_FAIL);
    EXPECT_EQ(matrix, KrGeMatrix3d());
    EXPECT_EQ(entity->getGripPoints(points, 2), E_FAIL);
    EXPECT_EQ(points.GetSize(), 0);

    auto* view = new MarkedView;
    entity->m_pStdGeometry = view;
    // The stray entry is put back for the second round, where the 0 at [1][3] must come from the
    // reset and the 7 at [0][3] from the view.
    matrix.entry[1][3] = 3;
    EXPECT_EQ(entity->getBlockTransform(matrix), S_FALSE);
    EXPECT_EQ(matrix.entry[1][3], 0.0); // set to identity before the view answers
    EXPECT_EQ(matrix.entry[0][3], 7.0);
    EXPECT_EQ(entity->getGripPoints(points, 2), S_OK);
    ASSERT_EQ(points.GetSize(), 1);
    EXPECT_EQ(points[0].x, 2.0);
    entity->m_pStdGeometry = nullptr;
    view->Release();
    entity->Release();
}
