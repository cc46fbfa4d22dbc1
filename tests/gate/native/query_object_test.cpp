// The native gate's object of a work id: a plain host entity gets a new host-entity wrapper made by
// the object manager, bound to the entity and primed from it; what other subsystems answer for
// (documents of block records, dimensions, platform entities) gives null until they are built.
#include "native/CKrNativeGate.h"

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "IKrObjects/IKrObjManager.h"
#include "kernel/CKrsTransactionManager.h"

#include "cadhost.h"
#include "common/host_fixture.h"
#include "db_all.h"
#include "krplatform_control.h"

#include <gtest/gtest.h>

namespace krs::test {
namespace {

class NativeQueryObject : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        krplatform::objectManager()->RegisterClass(CLSID_CKrDbEntityWrapper, krsCreateDbEntityWrapper,
                                                   nullptr, -1, 0, 0);
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override {
        krsEndAllTransactions();
        gpIdsManager->purgeDatabase(document->database());
        krplatform::reset();
        HostTest::TearDown();
    }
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
    static krsWorkID workIdOf(AcDbObjectId id) {
        krsWorkID workId;
        EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(id.asOldId(), &workId), S_OK);
        return workId;
    }

    AcApDocument* document = nullptr;
};

TEST_F(NativeQueryObject, APlainHostEntityGetsAPrimedWrapperOfItsOwn) {
    const AcDbObjectId id = append(new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, 3.0));
    const krsWorkID workId = workIdOf(id);
    EXPECT_EQ(workIdOf(id), workId); // the same work id every time
    IKrObject* object = gKrNativeGate.QueryObject(workId);
    ASSERT_NE(object, nullptr);
    MComQIPtr<CKrDbEntity> wrapper(object);
    object->Release();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->m_acadId, id);
    EXPECT_EQ(wrapper->getWorkID(), workId);
    ASSERT_TRUE(wrapper->m_pStdGeometry); // primed
    EXPECT_TRUE(IsEqualGUID(wrapper->m_pStdGeometry->getIID(), IID_IKrCircle));
    EXPECT_EQ(wrapper->getDocumentID(),
              gpIdsManager->getKrsIdByAcadId(document->database()->modelSpaceId(), false));
}

TEST_F(NativeQueryObject, WhatTheWrappersDoNotStandForGivesNull) {
    EXPECT_EQ(gKrNativeGate.QueryObject(krsNewObjectWorkID()), nullptr); // unbound
    AcDbObjectId layer = document->database()->layerTableId();
    EXPECT_EQ(gKrNativeGate.QueryObject(workIdOf(layer)), nullptr); // not an entity
    auto* dimension = new AcDbRotatedDimension(0.0, AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0),
                                               AcGePoint3d(0, 2, 0), nullptr, AcDbObjectId());
    EXPECT_EQ(gKrNativeGate.QueryObject(workIdOf(append(dimension))), nullptr); // the dimensions' own
    krsWorkID none;
    EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(0, &none), E_FAIL);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(0, nullptr), E_POINTER);
}

} // namespace
} // namespace krs::test
