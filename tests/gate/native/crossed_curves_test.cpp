// Native curves the platform names through the native gate's crossedObject: each queued line,
// circle, arc, polyline, ellipse or hatch whose wrapper the platform keeps becomes the pseudo entity of
// its kind under the same identity, carrying the wrapper; everything else stays as it was, and the
// queue is empty afterwards.
#include "native/CKrNativeGate.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "entities/CKRSEntity2.h"
#include "entities/krsDbObject.h"
#include "events/KrsCrossedCurves.h"
#include "events/KrsStartupEvents.h"
#include "IKrObjects/IKrObjManager.h"
#include "kernel/CKrsTransactionManager.h"

#include "cadhost.h"
#include "common/host_fixture.h"
#include "db_all.h"
#include "krplatform_control.h"
#include "../entities/pseudo_classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace krs::test {
namespace {

// The fixture registers what a replacement relies on: the factory for wrappers and the pseudo
// entity classes. A test appends a native entity, asks for its work id, has the platform keep its
// wrapper where wanted, queues the id and runs the replacement. It then reads the class and the
// carried object back from the database, since the replacement keeps the id but not the entity
// pointer.
class CrossedCurvesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        krplatform::objectManager()->RegisterClass(CLSID_CKrDbEntityWrapper, krsCreateDbEntityWrapper,
                                                   nullptr, -1, 0, 0);
        krsDbObject::rxInit();
        registerPseudoClasses();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override {
        // The queue is a global, so ids left by a test that stopped early would be replaced in the
        // next one.
        gCrossedObjects.RemoveAll();
        krsEndAllTransactions();
        // Needs the document's database pointer, so it comes before the host is torn down.
        gpIdsManager->purgeDatabase(document->database());
        krplatform::reset();
        HostTest::TearDown();
        // The classes go last, because the document's database can still hold entities of them
        // when the teardown begins.
        unregisterPseudoClasses();
    }
    // Takes over the entity: afterwards it belongs to the database and is closed, so the
    // replacement can open it. Callers go on with the id alone.
    AcDbObjectId append(AcDbEntity* entity) {
        AcDbDatabase* db = document->database();
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    // Asks the native gate for the work id that belongs to the entity's database id. A failure is
    // recorded but does not stop the test.
    static krsWorkID workIdOf(AcDbObjectId id) {
        krsWorkID workId;
        EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(id.asOldId(), &workId), S_OK);
        return workId;
    }
    // The entity's wrapper, kept by the platform's object manager.
    static void keepWrapper(const krsWorkID& workId) {
        IKrObject* wrapper = gKrNativeGate.QueryObject(workId);
        // ASSERT leaves only this helper and not the calling test, which carries on with the
        // failure recorded.
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(krplatform::objectManager()->AddObject(wrapper), S_OK);
        // Gives back the reference from QueryObject. The wrapper stays alive through the object
        // manager that has just taken it.
        wrapper->Release();
    }
    static const AcRxClass* classOf(AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            return nullptr;
        // isA gives the exact class, so an entity of a class derived from AcDbLine is not mistaken
        // for a plain AcDbLine. The descriptor belongs to the class and can be used after the
        // entity is closed.
        const AcRxClass* cls = entity->isA();
        entity->close();
        return cls;
    }
    // The platform object the entity carries (null for none).
    static IKrDbObject* carried(AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            return nullptr;
        // A native entity lacks the CKRSEntity2 part, so the cast gives null and the answer is
        // null as well.
        auto* mixin = dynamic_cast<CKRSEntity2*>(entity);
        IKrDbObject* object = mixin ? mixin->platformObject() : nullptr;
        entity->close();
        return object;
    }

    AcApDocument* document = nullptr;
};

using CrossedCurves = CrossedCurvesTest;

// Because of its parameter this function does not fit a maker without arguments, so the table
// wraps it in a lambda, while ellipse and hatch are named directly.
AcDbEntity* square(bool closed = true) {
    auto* polyline = new AcDbPolyline;
    const AcGePoint2d corners[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (unsigned i = 0; i < 4; ++i)
        polyline->addVertexAt(i, corners[i]);
    polyline->setClosed(closed);
    return polyline;
}

AcDbEntity* ellipse() {
    auto* made = new AcDbEllipse;
    // The major axis has length 4 and the ratio is 0.5, so the minor radius is 2.
    made->set(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5);
    return made;
}

AcDbEntity* hatch() {
    auto* made = new AcDbHatch;
    fillSquare(*made);
    return made;
}

// Each row: the entity queued, whether the platform keeps its wrapper, the class it has afterwards.
struct CrossedRow {
    const char* name;
    // A function and not a finished entity: each entity is made only when its row runs and goes
    // straight to append, so none is left without an owner if the test stops early.
    std::function<AcDbEntity*()> make;
    bool wrapped;
    std::function<const AcRxClass*()> after;
};

// The last two rows separate the two conditions for a replacement. The line has the right kind but
// no kept wrapper, and the text has a wrapper but is no curve; both must keep their class.
TEST_F(CrossedCurves, EachQueuedNativeCurveWithAWrapperBecomesItsPseudoEntity) {
    const CrossedRow rows[] = {
        {"line", [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)); }, true,
         [] { return krsPseudoLine::desc(); }},
        {"circle", [] { return new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2.0); }, true,
         [] { return krsPseudoCircle::desc(); }},
        {"arc", [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 3.0, 0.0, 1.5); }, true,
         [] { return krsPseudoArc::desc(); }},
        {"polyline", [] { return square(); }, true, [] { return krsPseudoPolyline::desc(); }},
        {"ellipse", ellipse, true, [] { return krsPseudoEllipse::desc(); }},
        {"hatch", hatch, true, [] { return krsPseudoHatch::desc(); }},
        {"line without a wrapper", [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); },
         false, [] { return AcDbLine::desc(); }},
        {"text (no curve)",
         [] { return new AcDbText(AcGePoint3d(0, 0, 0), L"note", AcDbObjectId(), 1.0, 0.0); }, true,
         [] { return AcDbText::desc(); }},
    };
    for (const CrossedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const AcDbObjectId id = append(row.make());
        const krsWorkID workId = workIdOf(id);
        if (row.wrapped)
            keepWrapper(workId);
        EXPECT_EQ(gKrNativeGate.crossedObject(workId), S_OK);
        // crossedObject only queues the id and changes no entity. The size is exactly 1 because
        // the row before left the queue empty.
        ASSERT_EQ(gCrossedObjects.GetSize(), 1);
        replaceQueuedNativeCurves();
        EXPECT_EQ(gCrossedObjects.GetSize(), 0); // emptied whatever happened
        EXPECT_EQ(classOf(id), row.after());
        // Derived from the expected class and not from `wrapped`, since the text row has a wrapper
        // and still stays as it is.
        const bool replaced = row.after() != AcDbLine::desc() && row.after() != AcDbText::desc();
        IKrDbObject* object = carried(id);
        if (replaced) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->getWorkID(), workId);
            // The old database id must still be the one bound to the work id, so references held
            // from before the replacement reach the pseudo entity.
            EXPECT_EQ(gpIdsManager->getIdByKrsId(workId), id);
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
}

// A curve queued twice, an unbound work id and an erased curve: the pseudo entity is not replaced
// again, the others are skipped, the queue ends empty.
TEST_F(CrossedCurves, PseudoEntitiesUnboundIdsAndErasedCurvesStayAsTheyAre) {
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)));
    const krsWorkID lineId = workIdOf(line);
    keepWrapper(lineId);
    const AcDbObjectId erased = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
    const krsWorkID erasedId = workIdOf(erased);
    // The wrapper is kept before the erase, so the circle is skipped for being erased and not for
    // want of a wrapper.
    keepWrapper(erasedId);
    {
        AcAxDocLock lock(document->database());
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, erased, AcDb::kForWrite), Acad::eOk);
        entity->erase();
        entity->close();
    }
    gKrNativeGate.crossedObject(lineId);
    gKrNativeGate.crossedObject(lineId);
    // A newly made work id that no entity is bound to.
    gKrNativeGate.crossedObject(krsNewObjectWorkID());
    gKrNativeGate.crossedObject(erasedId);
    // Four calls give one replacement: the line counts once although it was named twice, the new
    // id leads to no entity, and the circle is erased.
    EXPECT_EQ(replaceQueuedNativeCurves(), 1);
    EXPECT_EQ(classOf(line), krsPseudoLine::desc());
    EXPECT_EQ(gCrossedObjects.GetSize(), 0);

    // The events sink's notification 14 replaces what was queued since.
    const AcDbObjectId circle = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0));
    keepWrapper(workIdOf(circle));
    // Asks for the work id a second time; it has to equal the first, under which the wrapper was
    // kept, or the circle would stay native.
    gKrNativeGate.crossedObject(workIdOf(circle));
    krsReplaceQueuedCurves();
    EXPECT_EQ(classOf(circle), krsPseudoCircle::desc());
    EXPECT_EQ(gCrossedObjects.GetSize(), 0);
}

} // namespace
} // namespace krs::test
