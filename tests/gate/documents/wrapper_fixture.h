// Fixture of the host-object wrapper tests: a host document with entities appended under a lock,
// and wrappers made by the gate's factory and bound through the id map as the native gate binds them.
#pragma once

#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "documents/CKrDbObject.h"
#include "documents/KrsWrapperFactories.h"
#include "kernel/CKrsTransactionManager.h"

#include "cadhost.h"
#include "common/host_fixture.h"
#include "db_all.h"

#include <gtest/gtest.h>

#include <string>

namespace krs::test {

class WrapperTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
        db = document->database();
    }
    void TearDown() override {
        krsEndAllTransactions();
        if (gpIdsManager)
            gpIdsManager->purgeDatabase(db);
        HostTest::TearDown();
    }

    // `entity` appended to model space (of `database`, else the document's) and closed.
    AcDbObjectId append(AcDbEntity* entity, AcDbDatabase* database = nullptr) {
        database = database ? database : db;
        AcAxDocLock lock(database);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    AcDbObjectId addLayer(const wchar_t* name, bool locked = false) {
        AcAxDocLock lock(db);
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbLayerTableRecord;
        record->setName(name);
        record->setIsLocked(locked);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        record->close();
        table->close();
        return id;
    }

    // A new entity wrapper bound to `id` (work id from the id map) and primed from the host entity.
    static MComQIPtr<CKrDbEntity> wrap(AcDbObjectId id, bool prime = true) {
        IKrObject* created = nullptr;
        EXPECT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
        MComQIPtr<CKrDbEntity> wrapper(created);
        created->Release();
        wrapper->bind(id, gpIdsManager->getKrsIdByAcadId(id, true));
        if (prime) {
            EXPECT_EQ(wrapper->updateFromNative(), S_OK);
        }
        return wrapper;
    }

    // The id in `database` of the object with the handle of `original`.
    static AcDbObjectId idIn(AcDbDatabase* database, AcDbObjectId original) {
        AcDbObjectId id;
        database->getAcDbObjectId(id, false, original.handle());
        return id;
    }

    // Opens an object for the length of a scope.
    template <class T> struct Opened {
        T* object = nullptr;
        Opened(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead, bool erased = false) {
            acdbOpenObject(object, id, mode, erased);
        }
        ~Opened() {
            if (object)
                object->close();
        }
        T* operator->() const { return object; }
    };

    AcApDocument* document = nullptr;
    AcDbDatabase* db = nullptr;
};

} // namespace krs::test
