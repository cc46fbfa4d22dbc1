// The low-level gate, made by its factory as a platform module gets it: carriers for platform types
// (a type without a host class gives a plain platform entity), the pending callback run once, a
// wrapper bound to a host object that already has a work id, the hosted object and the conversions.
#include "native/KrsLowLevelGateFactory.h"

#include "documents/CIdsManager.h"
#include "documents/KrsWrapperFactories.h"
#include "entities/krsDbObject.h"

#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "KrsHost/IKrLowLevelGate.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the low-level gate through the interface its factory returns, against a test database
// and an ids manager owned by the fixture. Carriers are created around a small hosted object and
// then inspected, or appended so that their callback can be run by object id. Binding and
// conversion tests compare the gate's answers with what the ids manager and the database hold. The
// global ids manager pointer is swapped for each test and has to be put back before the fixture is
// destroyed.
constexpr GUID kUnregisteredType{
    0x0E9A4C57, 0x21B3, 0x4D0F, {0xB7, 0x66, 0x4A, 0x12, 0x8E, 0x3D, 0x90, 0xC1}};

class CarriedObject : public krs::test::PlainDbEntity {
public:
    CarriedObject() {
        auto* view = new IKrEntity;
        m_pStdGeometry = view;
        // The member keeps its own reference, so the one that came from new is given up here.
        view->Release();
    }
};

// The callback is a plain function without context, so its calls are counted globally; SetUp
// resets the count.
int gCallbacks = 0;
void countCallback(AcDbEntity* carrier, IKrEntity* entity) {
    EXPECT_NE(carrier, nullptr);
    EXPECT_NE(entity, nullptr);
    ++gCallbacks;
}

class LowLevelGateTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        krsDbObject::rxInit();
        previous = gpIdsManager;
        gpIdsManager = &ids;
        IKrObject* made = nullptr;
        ASSERT_EQ(krsCreateLowLevelGate(&made), S_OK);
        ASSERT_EQ(made->QueryInterface(IID_IKrLowLevelGate, reinterpret_cast<void**>(&gate)), S_OK);
        // QueryInterface added a reference for gate, which now keeps the object alive until
        // TearDown.
        made->Release();
        gCallbacks = 0;
    }
    // The database is dropped while gpIdsManager still points at this fixture's manager. The
    // pointer is restored afterwards, before ids is destroyed with the fixture.
    void TearDown() override {
        gate->Release();
        db.reset();
        gpIdsManager = previous;
        krplatform::reset();
        DbTest::TearDown();
    }
    CIdsManager ids;
    CIdsManager* previous = nullptr;
    IKrLowLevelGate* gate = nullptr;
};

using IKrLowLevelGate_ = LowLevelGateTest;

TEST_F(IKrLowLevelGate_, ACarrierOfATypeWithoutHostClassIsAPlainPlatformEntityCarryingTheObject) {
    auto* object = new CarriedObject;
    AcDbEntity* carrier = gate->createNativeCarrier(kUnregisteredType, object, nullptr, countCallback, 7);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->isA(), krsDbObject::desc());
    // The null id shows that the carrier is in no database, so the test owns it and deletes it at
    // the end.
    EXPECT_TRUE(carrier->objectId().isNull());
    auto* entity = dynamic_cast<krsDbObject*>(carrier);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->m_nCarrierFlag, 7);
    IKrObject* hosted = gate->getHostedObject(carrier);
    // Casting by way of IKrDbObject names the exact base to compare, as interface pointers to one
    // object may differ by base.
    EXPECT_EQ(hosted, static_cast<IKrObject*>(static_cast<IKrDbObject*>(object)));
    if (hosted)
        hosted->Release();
    object->Release();
    AcDbLine line;
    EXPECT_EQ(gate->getHostedObject(&line), nullptr);
    delete carrier;
}

TEST_F(IKrLowLevelGate_, ThePendingCallbackRunsOnce) {
    auto* object = new CarriedObject;
    AcDbEntity* carrier = gate->createNativeCarrier(kUnregisteredType, object, nullptr, countCallback, 0);
    object->Release();
    // The callback is run by object id, so the carrier needs a place in the database first.
    const AcDbObjectId id = append(carrier);
    EXPECT_EQ(gate->runPendingCallback(id), S_OK);
    // The second run still answers S_OK; only the count staying at 1 shows that the callback was
    // used up.
    EXPECT_EQ(gate->runPendingCallback(id), S_OK);
    EXPECT_EQ(gCallbacks, 1);
    EXPECT_EQ(gate->runPendingCallback(append(new AcDbLine)), S_OK) << "not a carrier: nothing";
}

TEST_F(IKrLowLevelGate_, BindingKeepsTheHostObjectsWorkIdAndRetiresTheWrappers) {
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // Gives the line a work id before the wrapper meets it, so that two ids compete when they are
    // bound.
    const krsWorkID known = ids.getKrsIdByAcadId(lineId, true);
    IKrObject* made = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&made), S_OK);
    auto* wrapper = dynamic_cast<IKrDbObject*>(made);
    ASSERT_NE(wrapper, nullptr);
    const krsWorkID own = wrapper->getWorkID();
    // Emptied here so that an ObjectRemoved entry found later comes from the binding, not from
    // creating the wrapper.
    krplatform::clearJournal();
    {
        krs::test::Opened<AcDbEntity> line(lineId, AcDb::kForRead);
        EXPECT_EQ(gate->bindNativeObject(line.object, wrapper), S_OK);
    }
    EXPECT_EQ(wrapper->getWorkID(), known);
    EXPECT_NE(own, known);
    bool retired = false;
    for (const std::string& entry : krplatform::journal())
        retired = retired || entry.rfind("ObjectRemoved(", 0) == 0;
    EXPECT_TRUE(retired);
    EXPECT_EQ(ids.getIdByKrsId(known), lineId);
    // This line was never appended and has no object id to bind to, so the call fails just as it
    // does for null.
    AcDbLine outside;
    EXPECT_EQ(gate->bindNativeObject(&outside, wrapper), E_FAIL);
    EXPECT_EQ(gate->bindNativeObject(nullptr, wrapper), E_FAIL);
    made->Release();
}

TEST_F(IKrLowLevelGate_, ConversionsAnswerThroughTheGatesMappings) {
    AcCmColor red;
    red.setColorIndex(1);
    // Colour index 1 is red, and red sits in the lowest byte of the result.
    EXPECT_EQ(gate->colorFromAcCmColor(red), 0x000000FFu);
    AcCmColor byLayer;
    gate->colorToAcCmColor(&byLayer, 0xFE000000u);
    EXPECT_TRUE(byLayer.isByLayer());
    // Line weights count hundredths of a millimetre, so 0.50 mm gives 50; the by-layer weight is
    // the negative value -1.
    EXPECT_EQ(gate->lineWeightFromAcad(AcDb::kLnWt050), 50);
    EXPECT_EQ(gate->lineWeightFromAcad(AcDb::kLnWtByLayer), -1);
    EXPECT_EQ(gate->linetypeIndexOf(db->byLayerLinetype()), -1);
    EXPECT_EQ(gate->linetypeIndexOf(db->byBlockLinetype()), -2);
    krsWorkID workId;
    const AcDbObjectId lineId = append(new AcDbLine);
    gate->getWorkIdOf(&workId, lineId);
    EXPECT_FALSE(workId.isNull()) << "made on demand";
    // Looking up with false returns the id that getWorkIdOf made, so both go through the same
    // manager.
    EXPECT_EQ(workId, ids.getKrsIdByAcadId(lineId, false));
    krs::test::Opened<AcDbEntity> line(lineId, AcDb::kForRead);
    KrsEntityGeometry geometry;
    EXPECT_EQ(gate->geometryFromEntity(geometry, line.object), S_OK);
    EXPECT_NE(geometry.line(), nullptr);
}

} // namespace
