// Adding platform objects to a document: a platform entity of its own type goes into the current
// space inside the host class its type was given (or krsDbObject), on its own layer (made when
// missing) or the current one, bound to its work id; an object already placed gets no second entity;
// what the document cannot add is refused and leaves nothing behind.
#include "documents_fixture.h"
#include "documents/CKrBlockRef.h"
#include "documents/CKrDbEntity.h"
#include "documents/CKrImageRef.h"
#include "documents/KrsImageReferenceFactory.h"
#include "documents/KrsBlockReferenceFactory.h"
#include "documents/KrsWrapperFactories.h"
#include "geometry/CBaseStdGeometry.h"
#include "entities/KrsClassSlotPool.h"
#include "entities/KrsPlatformEntityServicesImpl.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsEventState.h"
#include "native/CKrNativeGate.h"

#include "db_symtab.h"
#include "support/plain_db_objects.h"

namespace krs::test {
namespace {

// Checks what a document does with the platform objects handed to addObject, by looking at the
// model space afterwards. Two small object classes stand in for an entity with its own type and
// for an object that needs no entity; lines, block references and raster images use the real
// classes with a database wrapper. Each test adds through one helper that locks the document, then
// compares the model space with the ids the object or its wrapper was bound to. A reactor on the
// database counts appended objects by whether the gate had marked itself as writing.
constexpr GUID kTankType{0x4E1A9C30, 0x2D5B, 0x4A77, {0x9B, 0x10, 0x6C, 0x2E, 0x81, 0x3F, 0x55, 0x0D}};
// Differs from the tank type in the first field alone and is never registered with the gate, so an
// object of this type has no host class of its own.
constexpr GUID kGaugeType{0x4E1A9C31, 0x2D5B, 0x4A77, {0x9B, 0x10, 0x6C, 0x2E, 0x81, 0x3F, 0x55, 0x0D}};

// A platform entity of its own type naming its layer.
class TankObject : public PlainDbEntity {
public:
    // Gives the object a view with one line segment, four units long, so that it has geometry to
    // show. The member keeps the view alive, and the constructor then releases the reference it
    // got from new.
    TankObject(const GUID& type, const wchar_t* layer) : m_type(type), m_layer(layer) {
        auto* view = new IKrEntity;
        view->m_Geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(4, 0, 0))));
        m_pStdGeometry = view;
        view->Release();
    }
    // The type is a constructor argument, so the same class serves as an entity with a registered
    // host class and as one without.
    const IID& getIID() override { return m_type; }
    KrsStringW getLayer() override { return m_layer; }
    HRESULT update() override { return S_OK; }

private:
    GUID m_type;
    KrsStringW m_layer;
};

// A plain database object of the kind that needs no host object.
class SettingsObject : public PlainDbObject {
public:
    const IID& getIID() override { return IID_IKrDbObject; }
    // Answers for one more kind than the base class does. This is the difference between the
    // document accepting the object without making an entity and refusing it, as it does a plain
    // object.
    bool isKindOf(REFIID id) const override {
        return id == KRS_PLATFORM_ID(0x00000010, 0x0001) || PlainDbObject::isKindOf(id);
    }
};

// Notes, for every object appended to the drawing, whether the gate marked itself as writing: the
// host reactor ignores what the gate appends and closes itself.
struct AppendWatch : AcDbDatabaseReactor {
    // The flag is read at the moment of the append. Looking at it after addObject would be too
    // late, since the gate has cleared it by then.
    void objectAppended(const AcDbDatabase*, const AcDbObject*) override {
        (gGateIsWriting ? byTheGate : unmarked) += 1;
    }
    int byTheGate = 0;
    // Also counts what a test appends to the drawing itself, so a test that builds its own blocks
    // expects a number above zero here.
    int unmarked = 0;
};

class DocumentAddObjectTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        main = gKrDocumentManager.getActiveDocument();
        ASSERT_TRUE(main);
        // The base host class and the entity services are in place before the gate is asked to
        // register a class for the tank type.
        krsDbObject::rxInit();
        krsInstallPlatformEntityServices();
        ASSERT_EQ(gKrNativeGate.RegisterNativeClass(kTankType, L"Tank", nullptr), S_OK);
        // Added last, so the counters start with the first object a test appends.
        database->addReactor(&appendWatch);
    }
    void TearDown() override {
        // The watch is a member of the fixture and the database keeps a bare pointer to it, so it
        // must be taken off before the fixture is destroyed.
        database->removeReactor(&appendWatch);
        EXPECT_FALSE(gGateIsWriting) << "the mark is cleared whatever happened";
        // The document pointer is dropped before the base class takes the documents down.
        main = nullptr;
        DocumentsTest::TearDown();
        // The services and classes go after the base TearDown, the reverse of the order in which
        // SetUp brought them in.
        krsRemovePlatformEntityServices();
        krsUnregisterDbObjectClasses();
    }

    // The model space's entities.
    std::vector<AcDbObjectId> modelSpace() const {
        std::vector<AcDbObjectId> ids;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            it->getEntityId(id);
            ids.push_back(id);
        }
        // newIterator allocates the iterator and leaves it to the caller to delete.
        delete it;
        space->close();
        return ids;
    }
    // Holds the document lock for the length of the call, since addObject writes to the drawing.
    // The result is passed on unchanged, so tests can check refusals as well.
    HRESULT add(IKrObject* object) {
        AcAxDocLock lock(database);
        return main->addObject(object);
    }

    AcDbDatabase* database = nullptr;
    DocumentPtr main;
    AppendWatch appendWatch;
};

using DocumentAddObject = DocumentAddObjectTest;

TEST_F(DocumentAddObject, APlatformEntityGoesIntoModelSpaceInItsTypesClassOnItsOwnLayer) {
    auto* tank = new TankObject(kTankType, L"Tanks");
    ASSERT_EQ(add(tank), S_OK);
    const std::vector<AcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 1u);
    // The object's work id must lead to the new entity, which is how the rest of the platform
    // finds it.
    EXPECT_EQ(gpIdsManager->getIdByKrsId(tank->getWorkID()), ids[0]);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, ids[0], AcDb::kForRead), Acad::eOk);
    // Both names are built from the "Tank" given at registration: appended to krsDbObject for the
    // class, and in capitals after KRS for the DXF name.
    EXPECT_STREQ(entity->isA()->name(), L"krsDbObjectTank");
    EXPECT_STREQ(entity->isA()->dxfName(), L"KRSTANK");
    // The entity holds this very object and not a copy, so the pointers are compared.
    EXPECT_EQ(dynamic_cast<krsDbObject*>(entity)->platformObject(), tank);
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, entity->layerId(), AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(layer->getName(), L"Tanks") << "made for the object";
    layer->close();
    entity->close();

    // Added again: the object already has its entity, and nothing new is made.
    EXPECT_TRUE(SUCCEEDED(add(tank)));
    EXPECT_EQ(modelSpace().size(), 1u);
    tank->Release();
}

TEST_F(DocumentAddObject, ATypeWithoutClassGetsAPlainEntityOnTheCurrentLayer) {
    auto* gauge = new TankObject(kGaugeType, L"");
    ASSERT_EQ(add(gauge), S_OK);
    const std::vector<AcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 1u);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, ids[0], AcDb::kForRead), Acad::eOk);
    // The comparison is with the exact class descriptor, because an entity of a derived class such
    // as the tank's would also be a krsDbObject.
    EXPECT_EQ(entity->isA(), krsDbObject::desc());
    // The object names no layer, so the entity must be on whatever layer is current in the
    // database.
    EXPECT_EQ(entity->layerId(), database->clayer());
    entity->close();
    gauge->Release();
}

TEST_F(DocumentAddObject, AStandardLineBecomesAHostLineWrittenByItsWrapper) {
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
    MComQIPtr<CKrDbEntity> wrapper(created);
    created->Release();
    auto* view = new CBaseStdGeometry(IID_IUnknown);
    view->setGeometry(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(1, 2, 0), KrGePoint3d(5, 7, 0))));
    // The view and the wrapper are linked in both directions: the view finds its wrapper when it
    // is added, and the wrapper finds in the view the geometry it has to write.
    view->m_DbObject = static_cast<IKrDbObject*>(static_cast<CKrDbEntity*>(wrapper));
    wrapper->m_pStdGeometry = static_cast<IKrCdEntity*>(view);
    view->Release();
    // The geometry was put straight into the member, so the modified bit is set by hand as well.
    wrapper->m_lStatus |= KRS_DB_MODIFIED;

    ASSERT_EQ(add(static_cast<IKrCdEntity*>(view)), S_OK);
    const std::vector<AcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 1u);
    // The wrapper is bound to the host line, which is what lets the second add find out that there
    // is nothing to make.
    EXPECT_EQ(wrapper->m_acadId, ids[0]);
    EXPECT_TRUE(wrapper->m_DocumentID == main->getWorkID() || !wrapper->m_DocumentID.isNull());
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(5, 7, 0));
    line->close();
    // The line was appended exactly once, and the gate's mark was set while that happened.
    EXPECT_EQ(appendWatch.unmarked, 0);
    EXPECT_EQ(appendWatch.byTheGate, 1);
    // Added again: the object's own answer, no second line.
    EXPECT_TRUE(SUCCEEDED(add(static_cast<IKrCdEntity*>(view))));
    EXPECT_EQ(modelSpace().size(), 1u);
}

TEST_F(DocumentAddObject, ABlockReferenceAddsItselfThroughItsWrapper) {
    {
        // The block must exist before the reference is added, since the reference knows it by name
        // alone. The lock ends with this scope, before add takes its own.
        AcAxDocLock lock(database);
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, database->blockTableId(), AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        block->setName(L"VALVE");
        AcDbObjectId blockId;
        ASSERT_EQ(table->add(blockId, block), Acad::eOk);
        block->appendAcDbEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
        block->close();
        table->close();
    }
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateBlockReference(&created), S_OK);
    auto* reference = static_cast<CKrBlockRef*>(created->getInterface(CLSID_CKrBlockRef));
    IKrObject* owner = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&owner), S_OK);
    MComQIPtr<CKrDbEntity> wrapper(owner);
    owner->Release();
    // The reference needs its wrapper before the add, because the id of the new host reference is
    // stored there.
    reference->m_DbObject = static_cast<IKrDbEntity*>(wrapper.p);
    reference->setBlockName(KrsStringW(L"VALVE"));
    reference->setPosition(KrGePoint3d(10, 20, 0));

    ASSERT_EQ(add(static_cast<IKrBlockRef*>(reference)), S_OK);
    const std::vector<AcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(wrapper->m_acadId, ids[0]);
    EXPECT_FALSE(wrapper->m_DocumentID.isNull());
    AcDbBlockReference* host = nullptr;
    ASSERT_EQ(acdbOpenObject(host, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(host->position(), AcGePoint3d(10, 20, 0));
    host->close();
    EXPECT_EQ(appendWatch.unmarked, 2) << "the block and its line, made by the test";
    // One append by the gate, the reference itself; VALVE has no attribute definitions that would
    // bring attributes with it.
    EXPECT_EQ(appendWatch.byTheGate, 1);
    // Added again: the reference already has its host reference.
    EXPECT_TRUE(SUCCEEDED(add(static_cast<IKrBlockRef*>(reference))));
    EXPECT_EQ(modelSpace().size(), 1u);
    // The wrapper is detached before the reference is released, in the same order as in the block
    // reference tests.
    reference->m_DbObject = nullptr;
    created->Release();
}

TEST_F(DocumentAddObject, ARasterImageAddsItselfOnTheObjectsLayer) {
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateImageReference(&created), S_OK);
    auto* image = static_cast<CKrImageRef*>(created->getInterface(CLSID_CKrImageRef));
    // Without its database wrapper the image cannot be added.
    EXPECT_EQ(add(static_cast<IKrImageRef*>(image)), E_FAIL);
    // The refused attempt must not leave a half-made image behind, or the count after the
    // successful add would be wrong.
    EXPECT_TRUE(modelSpace().empty());

    IKrObject* owner = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&owner), S_OK);
    MComQIPtr<CKrDbEntity> wrapper(owner);
    owner->Release();
    image->m_DbObject = static_cast<IKrDbEntity*>(wrapper.p);
    image->setImageFile(L"plan.png");
    // The first argument is the corner of the image and the other two are its sides, so it covers
    // ten by ten units from (5, 5).
    image->setOrientation(KrGePoint3d(5, 5, 0), KrGeVector3d(10, 0, 0), KrGeVector3d(0, 10, 0));
    ASSERT_EQ(add(static_cast<IKrImageRef*>(image)), S_OK);
    const std::vector<AcDbObjectId> ids = modelSpace();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(wrapper->m_acadId, ids[0]);
    // The binding holds in both directions: the wrapper knows the host id, and the ids manager
    // finds the host id from the wrapper's work id.
    EXPECT_EQ(gpIdsManager->getIdByKrsId(static_cast<IKrDbEntity*>(wrapper.p)->getWorkID()), ids[0]);
    AcDbRasterImage* host = nullptr;
    ASSERT_EQ(acdbOpenObject(host, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(host->layerId(), database->clayer());
    host->close();
    EXPECT_EQ(appendWatch.unmarked, 0);
    // Just a lower bound, because a raster image in the host also relies on an image definition
    // object, and that may be appended too.
    EXPECT_GE(appendWatch.byTheGate, 1);
    // Added again: the image already has its host image.
    EXPECT_TRUE(SUCCEEDED(add(static_cast<IKrImageRef*>(image))));
    EXPECT_EQ(modelSpace().size(), 1u);
    image->m_DbObject = nullptr;
    created->Release();
}

// Three different answers. An object that needs no entity is a success without an entity, an
// object of a kind the document does not know fails, and so does a null pointer. The model space
// is checked once at the end, for all three together.
TEST_F(DocumentAddObject, WhatTheDocumentCannotAddIsRefusedAndLeavesNothing) {
    auto* settings = new SettingsObject;
    EXPECT_EQ(add(settings), S_OK) << "nothing to add";
    settings->Release();
    auto* plain = new PlainDbObject;
    EXPECT_EQ(add(plain), E_FAIL);
    plain->Release();
    EXPECT_EQ(add(nullptr), E_FAIL);
    EXPECT_TRUE(modelSpace().empty());
}

} // namespace
} // namespace krs::test
