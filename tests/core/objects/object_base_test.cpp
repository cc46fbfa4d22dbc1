// The platform object base: its interface table, the QueryInterface chain, the count, the release
// through the platform allocator and the weak-reference control object.
#include "alert_texts.h"

#include "IKrObjects/IKrObjects.h"
#include "krcore_testing.h"
#include "support/plain_db_objects.h"
#include "support/plain_document.h"

#include <gtest/gtest.h>

#include <algorithm>

using krs::test::AlertTexts;

namespace {

// Counts destructor runs over the whole test process, so a test that reads it sets it to 0 first.
int gDestroyed = 0;

// The document implementation of these tests: IKrDocument plus a class id of its own.
class TestDocument : public krs::test::PlainDocument {
public:
    TestDocument() { KRS_REGISTER_CLASS_ID(TestDocument, CLSID_CKrDocument); }
    ~TestDocument() override { ++gDestroyed; }
    KRS_PLATFORM_CLASS_ID(TestDocument, CLSID_CKrDocument, IKrDocument)
    int32_t count() const { return m_nRefCount; }
};

using TestEntity = krs::test::PlainDbEntity;

// Two interfaces; the IKrDocument id is registered a second time for the group part.
class TwoFaces : public krs::test::PlainDocument, public IKrGroup {
public:
    // Runs after the base constructors, so this entry for the document id comes later than the one
    // made for the document part.
    TwoFaces() { registerInterface(IID_IKrDocument, static_cast<IKrGroup*>(this)); }
    // Each base has its own query chain. The group chain is tried only after E_NOINTERFACE;
    // another failure, such as E_POINTER for a missing out pointer, is returned as it is.
    HRESULT QueryInterface(REFIID id, void** out) override {
        const HRESULT hr = IKrDocument::QueryInterface(id, out);
        return hr == E_NOINTERFACE ? IKrGroup::QueryInterface(id, out) : hr;
    }
    const IID& getIID() override { return IID_IKrDocument; }
};

// The parameter type converts the argument to its IKrObject part before it becomes void*, so the
// address can be compared with the untyped pointers the lookups return.
void* objectPart(IKrObject* object) {
    return object;
}

} // namespace

TEST(ObjectBase, NewObjectAnswersIUnknownAndIKrObject) {
    auto* object = new IKrObject;
    for (const GUID* id : {&IID_IUnknown, &IID_IKrObject}) {
        // A non-null start value shows that the call really writes the pointer; the failing query
        // below must turn it into null.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->QueryInterface(*id, &out), S_OK);
        EXPECT_EQ(out, objectPart(object));
    }
    // The count was 1 from new and each successful query added one, giving 3, so this Release
    // answers 2. The failed query that follows adds nothing, and the next answers are 1 and 0.
    EXPECT_EQ(object->Release(), 2u);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IID_IKrDocument, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(ObjectBase, QueryWithoutOutPointerIsRefused) {
    auto* document = new TestDocument;
    // The list mixes ids the document answers with IID_IKrGroup, which it does not implement.
    // E_POINTER for all of them means the out pointer is checked before the id is looked up.
    for (const GUID* id :
         {&IID_IUnknown, &IID_IKrObject, &IID_IKrDocument, &CLSID_CKrDocument, &IID_IKrGroup}) {
        SCOPED_TRACE(testing::PrintToString(id->Data1));
        EXPECT_EQ(document->QueryInterface(*id, nullptr), E_POINTER);
    }
    EXPECT_EQ(document->count(), 1) << "no reference taken";
    document->Release();
}

TEST(ObjectBase, CountAndTableLookups) {
    auto* object = new IKrObject;
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_TRUE(object->isKindOf(IID_IUnknown));
    EXPECT_TRUE(object->isKindOf(IID_IKrObject));
    EXPECT_FALSE(object->isKindOf(IID_IKrDocument));
    // Unlike QueryInterface, getInterface hands out a pointer without a reference, so the caller
    // must not release it.
    EXPECT_EQ(object->getInterface(IID_IUnknown), objectPart(object));
    EXPECT_EQ(object->getInterface(IID_IKrDocument), nullptr);
    EXPECT_EQ(object->Release(), 1u) << "lookups leave the count alone";
    EXPECT_EQ(object->getIID(), IID_IKrObject);
    const krsWorkID& id = object->getWorkID();
    EXPECT_EQ(id.guid, GUID_NULL);
    EXPECT_EQ(id.subIndex, -1);
    object->stateHook();
    EXPECT_EQ(object->Release(), 0u);
}

// IKrObject is a virtual base and lies behind the document part in memory. The way from the object
// base to the interface is therefore a negative offset, and treating it as unsigned or as zero
// would give a wrong pointer.
TEST(ObjectBase, InterfacePartBeforeTheVirtualBaseIsFoundByItsOffset) {
    auto* document = new TestDocument;
    IKrDocument* part = document;
    IKrObject* base = document;
    void* found = document->getInterface(IID_IKrDocument);
    EXPECT_EQ(found, static_cast<void*>(part));
    EXPECT_NE(found, static_cast<void*>(base));
    EXPECT_LT(static_cast<char*>(found), reinterpret_cast<char*>(base)) << "the offset is negative";
    EXPECT_EQ(document->getIID(), IID_IKrDocument);

    void* out = nullptr;
    EXPECT_EQ(base->QueryInterface(IID_IKrDocument, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(part));
    EXPECT_EQ(document->count(), 2);
    // One Release is for the query and one for new. Both may go through the base pointer because
    // the parts share a single count.
    base->Release();
    base->Release();
}

// IUnknown and IKrObject must both lead to the same IKrObject part, since COM compares objects by
// their IUnknown pointer. The typed casts supply the expected address of each other part.
TEST(ObjectBase, QueryChainAnswersEveryInterfaceOfTheHierarchy) {
    auto* entity = new TestEntity;
    const struct {
        const GUID* id;
        void* part;
    } rows[] = {
        {&IID_IKrDbEntity, static_cast<IKrDbEntity*>(entity)},
        {&IID_IKrDbObject, static_cast<IKrDbObject*>(entity)},
        {&IID_IKrPropertySource, static_cast<IKrPropertySource*>(entity)},
        {&IID_IKrObject, static_cast<IKrObject*>(entity)},
        {&IID_IUnknown, static_cast<IKrObject*>(entity)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.id->Data1));
        void* out = nullptr;
        EXPECT_EQ(entity->QueryInterface(*row.id, &out), S_OK);
        EXPECT_EQ(out, row.part);
        EXPECT_EQ(entity->getInterface(*row.id), row.part);
        EXPECT_TRUE(entity->isKindOf(*row.id));
        // Gives back the reference taken by this row's query, so the count is 1 again after the
        // loop.
        entity->Release();
    }
    EXPECT_EQ(entity->count(), 1);
    EXPECT_FALSE(entity->isKindOf(IID_IKrDocument));
    entity->Release();
}

// For a repeated id the newest entry wins: TwoFaces registers the document id again for its group
// part, so both lookups return the group address.
TEST(ObjectBase, LaterRegistrationOfAnIdHidesTheEarlierOne) {
    auto* object = new TwoFaces;
    EXPECT_EQ(object->getInterface(IID_IKrDocument), static_cast<void*>(static_cast<IKrGroup*>(object)));
    EXPECT_EQ(object->getInterface(IID_IKrGroup), static_cast<void*>(static_cast<IKrGroup*>(object)));
    static_cast<IKrDocument*>(object)->Release();
}

// A query by class id yields the implementing object itself, which lets code reach TestDocument's
// own members from a plain IUnknown. The entity does not answer that id, so its pointer stays
// empty and its count stays 1.
TEST(ObjectBase, ClassIdQueryGivesTheObjectItselfOrNothing) {
    auto* document = new TestDocument;
    auto* entity = new TestEntity;
    {
        MComQIPtr<TestDocument, CLSID_CKrDocument> same(static_cast<IUnknown*>(document));
        MComQIPtr<TestDocument, CLSID_CKrDocument> other(static_cast<IUnknown*>(entity));
        EXPECT_EQ(same.p, document);
        EXPECT_EQ(other.p, nullptr);
        EXPECT_EQ(document->count(), 2);
        EXPECT_EQ(entity->count(), 1);
    }
    document->Release();
    entity->Release();
}

TEST(ObjectBase, ReleaseToZeroFreesThroughThePlatformAllocator) {
    // Has to exist before the object is allocated, because only blocks made after its mark are
    // listed.
    krcore_testing::MemoryCheckpoint checkpoint;
    gDestroyed = 0;
    auto* document = new TestDocument;
    const auto blocks = checkpoint.LeaksSinceMark();
    const auto own = std::find_if(blocks.begin(), blocks.end(), [&](const krcore_testing::LiveBlock& b) {
        // dynamic_cast to void* gives the start of the complete object, which is the address the
        // allocator recorded, whichever part the pointer refers to.
        return b.address == dynamic_cast<void*>(document);
    });
    ASSERT_NE(own, blocks.end());
    // The block carries a fixed file name and line from the platform's allocation, not the
    // position of the new expression in this test.
    EXPECT_EQ(own->file, "KRSTypes");
    EXPECT_EQ(own->line, 1718);
    EXPECT_EQ(own->flag, 0);
    EXPECT_EQ(own->size, sizeof(TestDocument));

    EXPECT_EQ(static_cast<IKrDocument*>(document)->Release(), 0u);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u) << krcore_testing::LeakReport();
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(ObjectBase, WeakReferenceEndsNotAlive) {
    AlertTexts alerts;
    auto* control = new KrWeakPtrPrivate; // the weak reference's own reference
    auto* document = new TestDocument;
    // The document takes a reference of its own: the control object goes from 1 to 2, which is why
    // the next AddRef answers 3.
    document->weakPtr() = control;
    EXPECT_TRUE(control->m_bAlive);
    EXPECT_EQ(control->AddRef(), 3u);
    EXPECT_EQ(control->Release(), 2u);

    static_cast<IKrDocument*>(document)->Release();
    // Destroying the document clears the flag, but the control object lives on through the test's
    // reference, so a weak holder can still read it.
    EXPECT_FALSE(control->m_bAlive);
    EXPECT_EQ(control->Release(), 0u) << "the object gave its reference back";
    EXPECT_TRUE(alerts.Texts().empty());
}

TEST(ObjectBase, DestructionWithoutWeakReferenceTracesNothing) {
    AlertTexts alerts;
    auto* document = new TestDocument;
    static_cast<IKrDocument*>(document)->Release();
    EXPECT_TRUE(alerts.Texts().empty());
}

TEST(ObjectBase, AssigningTheHeldObjectKeepsItAlive) {
    // The smart pointers hold the only reference; re-assigning the same object must not free it
    // between giving up the old reference and taking the new one (ASan checks the access).
    gDestroyed = 0;
    MComQIPtr<IKrDocument> ptr;
    // Attach takes over the reference from new without adding one, so the count is 1 and a single
    // surplus Release would destroy the document.
    ptr.Attach(new TestDocument);
    ptr = ptr;
    ptr = ptr.p;
    ASSERT_NE(ptr.p, nullptr);
    EXPECT_EQ(gDestroyed, 0);
    // The false flag takes over the creation reference; with true the control object would end
    // with one reference too many.
    MObjPtr<KrWeakPtrPrivate> control(new KrWeakPtrPrivate, false);
    control = control.p;
    EXPECT_TRUE(control->m_bAlive);
    // Detach runs first and empties the pointer, so Attach finds no old object to release and the
    // reference just makes a round trip.
    ptr.Attach(ptr.Detach());
    EXPECT_EQ(gDestroyed, 0);
    // Assigning null releases the last reference, and only here may the destructor run.
    ptr = nullptr;
    EXPECT_EQ(gDestroyed, 1);
}

// The count of 4 is the reference from new plus one each for object, dbObject and dbEntity. The
// document pointer asks for an id the entity does not have, so it stays empty and adds nothing.
TEST(ObjectBase, SmartPointersOverPlatformInterfaces) {
    auto* entity = new TestEntity;
    {
        MComQIPtr<IKrObject> object(static_cast<IUnknown*>(static_cast<IKrObject*>(entity)));
        MComQIPtr<IKrDbObject> dbObject(object);
        MComQIPtr<IKrDbEntity> dbEntity;
        dbEntity = static_cast<IKrDbObject*>(dbObject); // typed query through the virtual base
        MComQIPtr<IKrDocument> document(dbEntity);
        EXPECT_EQ(dbEntity.p, static_cast<IKrDbEntity*>(entity));
        EXPECT_EQ(dbObject.p, static_cast<IKrDbObject*>(entity));
        EXPECT_EQ(document.p, nullptr);
        EXPECT_EQ(entity->count(), 4);
    }
    EXPECT_EQ(entity->count(), 1);
    entity->Release();
}
