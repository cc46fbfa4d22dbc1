// The platform object manager's contract: its operations at their slots, every call journaled in
// order, configured answers; class factories by type, live objects by work id.
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/KrObjFilter.h"
#include "platform_fixture.h"
#include "support/vtable_slot.h"

#include <algorithm>
#include <iterator>

namespace {

using krs::test::callSlot;
using krs::test::PlatformTest;
using krs::test::testGuid;
using krs::test::TestObject;
using krs::test::vtableSlot;

// The number passed to testGuid becomes the first field of the GUID, so this one is journaled as
// {00000001-1234-5678-9ABC-DEF011223344}. Different numbers therefore give different types and
// ids.
const GUID kType = testGuid(1);
const GUID kOtherType = testGuid(2);

// Counts calls and also seeds the ids of the objects made, so it has to start from zero in each
// test.
int gFactoryCalls = 0;
// Gives each object its own work id: the first call raises the counter to 1 and uses
// testGuid(101). The caller owns the new object and must release it.
HRESULT makeTestObject(IKrObject** object) {
    ++gFactoryCalls;
    *object = new TestObject(krsWorkID(testGuid(100 + gFactoryCalls)), &kType);
    return S_OK;
}
// Fails and leaves null in the output, for tests of how the manager passes on a factory's error.
HRESULT failingFactory(IKrObject** object) {
    *object = nullptr;
    return E_FAIL;
}

// Shares one platform manager with its tests, which register factories by type GUID and add live
// objects by work id. A created object is not live until AddObject is called. The tests own the
// reference from new or CreateObject and the manager holds its own, so each test releases just
// what it obtained.
class PlatformObjectManager : public PlatformTest {
protected:
    // The base setup runs first. The counter is a global that outlives a single test, so without
    // the reset both the call counts and the generated ids would depend on which tests ran
    // earlier.
    void SetUp() override {
        PlatformTest::SetUp();
        gFactoryCalls = 0;
    }
    IKrObjManager* manager = krplatform::objectManager();
};

// Keeps the virtual table layout fixed for callers that go by number. The expected values count
// from zero and include the placeholder slots between the named operations.
TEST_F(PlatformObjectManager, OperationsSitAtTheirSlots) {
    const struct {
        const char* name;
        size_t slot;
        size_t expected;
    } rows[] = {
        {"RegisterClass", vtableSlot(&IKrObjManager::RegisterClass), 1},
        {"UnregisterClass", vtableSlot(&IKrObjManager::UnregisterClass), 2},
        {"CreateObject", vtableSlot(&IKrObjManager::CreateObject), 6},
        {"AddObject", vtableSlot(&IKrObjManager::AddObject), 8},
        {"ObjectRemoved", vtableSlot(&IKrObjManager::ObjectRemoved), 10},
        {"GetObject", vtableSlot(&IKrObjManager::GetObject), 11},
        {"addToDocument", vtableSlot(&IKrObjManager::addToDocument), 14},
        {"EraseObject", vtableSlot(&IKrObjManager::EraseObject), 16},
        {"FindObjects", vtableSlot(&IKrObjManager::FindObjects), 31},
        {"GetObjects", vtableSlot(&IKrObjManager::GetObjects), 32},
        {"SelectObjects", vtableSlot(&IKrObjManager::SelectObjects), 34},
        {"GetState", vtableSlot(&IKrObjManager::GetState), 36},
        {"GetChangeCounter", vtableSlot(&IKrObjManager::GetChangeCounter), 42},
        {"IsCommandCancellable", vtableSlot(&IKrObjManager::IsCommandCancellable), 43},
        {"Regenerate", vtableSlot(&IKrObjManager::Regenerate), 45},
        {"IsReferenceScanSuspended", vtableSlot(&IKrObjManager::IsReferenceScanSuspended), 55},
        {"ClassRegistered", vtableSlot(&IKrObjManager::ClassRegistered), 62},
        {"IsKnown", vtableSlot(&IKrObjManager::IsKnown), 70},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.slot, row.expected);
    }
}

// Runs one object's life by slot number: register, create, add, query, erase, unregister. The
// order matters, because the results expected below depend on what the earlier calls left behind.
TEST_F(PlatformObjectManager, CallsByOperationIndexAreJournaledInOrder) {
    void* self = manager;
    const krsWorkID id(testGuid(7));
    auto* object = new TestObject(id);
    IKrObject* created = nullptr;
    IKrObject* got = nullptr;
    KrsArray<IKrObject*> found;
    krsWorkIDArray ids;
    int data = 0;
    // Parameters that the interface takes by reference are passed here as pointers, which is how a
    // reference travels at the binary level. The explicit integer types fix the width of each
    // argument.
    callSlot<HRESULT>(self, 1, &kType, &makeTestObject, L"Test object", int32_t(-1), intptr_t(0),
                      intptr_t(0));
    callSlot<HRESULT>(self, 6, &created, &kType, static_cast<void*>(nullptr));
    callSlot<HRESULT>(self, 8, static_cast<IKrObject*>(object));
    callSlot<HRESULT>(self, 11, &got, &id);
    callSlot<HRESULT>(self, 14, static_cast<IKrObject*>(object), static_cast<IKrDocument*>(nullptr));
    // Asks for the type that no object here has, so the journal shows success with a count of 0.
    callSlot<HRESULT>(self, 31, L"ASO", &kOtherType, &found);
    // Finds one object, not two: the one from CreateObject was never added, and only added objects
    // are live.
    callSlot<HRESULT>(self, 32, &ids, static_cast<const KrObjFilter*>(nullptr));
    callSlot<HRESULT>(self, 34, &ids, true, static_cast<const wchar_t*>(nullptr),
                      static_cast<const KrObjFilter*>(nullptr), intptr_t(0), intptr_t(0));
    callSlot<uint32_t>(self, 36);
    callSlot<int32_t>(self, 42);
    callSlot<bool>(self, 43);
    callSlot<HRESULT>(self, 45, static_cast<void*>(&data), static_cast<void*>(&data));
    callSlot<int32_t>(self, 55);
    callSlot<HRESULT>(self, 62, &kType);
    callSlot<bool>(self, 70, &id);
    callSlot<HRESULT>(self, 16, &id);
    // The erase just before has already taken the object out, so this returns S_FALSE, journaled
    // as 0x1. Swapping the two calls would change both results.
    callSlot<HRESULT>(self, 10, &id);
    callSlot<HRESULT>(self, 2, &kType);
    const std::string type = "{00000001-1234-5678-9ABC-DEF011223344}";
    const std::string work = "{00000007-1234-5678-9ABC-DEF011223344}";
    // addToDocument is the one call answered with an error, 0x80004001 or E_NOTIMPL, because no
    // answer has been configured for it. A null document is journaled as the active document.
    EXPECT_JOURNAL(platformJournal(),
                   {"RegisterClass(" + type + ", Test object, -1) = 0x0", "CreateObject(" + type + ") = 0x0",
                    "AddObject(" + work + ") = 0x0", "GetObject(" + work + ") = 0x0",
                    "addToDocument(" + work + ", active document) = 0x80004001",
                    "FindObjects(ASO, {00000002-1234-5678-9ABC-DEF011223344}) = 0x0, 0",
                    "GetObjects(all) = 0x0, 1", "SelectObjects(1, null) = 0x0", "GetState() = 0x0",
                    "GetChangeCounter() = 2", "IsCommandCancellable() = 1", "Regenerate(data, data) = 0x0",
                    "IsReferenceScanSuspended() = 0", "ClassRegistered(" + type + ") = 0x0",
                    "IsKnown(" + work + ") = 1", "EraseObject(" + work + ") = 0x0",
                    "ObjectRemoved(" + work + ") = 0x1", "UnregisterClass(" + type + ") = 0x0"});
    // Three separate references are returned: one from the factory, one that GetObject added, and
    // the original one from new. The last two belong to the same object.
    created->Release();
    got->Release();
    object->Release();
}

TEST_F(PlatformObjectManager, PlaceholderSlotsReportTheirMisuse) {
    // Lists more slots than the table above, for example 9, 25 to 29 and 38, which also hold real
    // operations. They must be skipped, since the loop calls each slot without arguments.
    const size_t named[] = {1,  2,  6,  8,  9,  10, 11, 14, 16, 25, 26, 27, 28, 29, 31, 32,
                            34, 36, 38, 42, 43, 45, 46, 47, 53, 54, 55, 56, 57, 62, 70};
    for (size_t slot = 0; slot <= 70; ++slot) {
        if (std::find(std::begin(named), std::end(named), slot) != std::end(named))
            continue;
        SCOPED_TRACE(slot);
        // Empties the monitor so that the last text belongs to the slot being tried.
        monitor().Clear();
        EXPECT_EQ(callSlot<HRESULT>(manager, slot), E_NOTIMPL);
        const auto texts = monitor().Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(),
                  L"Method IKrObjManager::slot" + std::to_wstring(slot) + L" is not implemented");
    }
}

TEST_F(PlatformObjectManager, TheEntityHostsNotificationsAreJournaled) {
    // The checks below use fixed positions and an exact size, so the journal has to start empty.
    krplatform::clearJournal();
    const krsWorkID id;
    EXPECT_EQ(manager->BeginNotifications(), S_OK);
    EXPECT_EQ(manager->BeginUpdates(), S_OK);
    EXPECT_EQ(manager->OnObjectModified(nullptr, id, 2), S_OK);
    EXPECT_EQ(manager->EndUpdates(), S_OK);
    EXPECT_EQ(manager->EndNotifications(), S_OK);
    // A refused call is journaled too, which makes it the sixth entry.
    EXPECT_EQ(manager->RemoveObject(nullptr), E_POINTER);
    const auto journal = krplatform::journal();
    // Stops the test here if entries are missing, since the indexing below would run past the end.
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[0], "BeginNotifications() = 0x0");
    EXPECT_EQ(journal[4], "EndNotifications() = 0x0");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the entry is left open.
    EXPECT_EQ(journal[5].rfind("RemoveObject(null)", 0), 0u);
    // Operation 43 read either way answers the same configured value.
    EXPECT_EQ(manager->KeepsExtendedProperties(), manager->IsCommandCancellable());
}

TEST_F(PlatformObjectManager, CreateObjectCallsTheFactoryOfTheType) {
    EXPECT_EQ(manager->RegisterClass(kType, makeTestObject, L"Test object", 286, 0, 0), S_OK);
    // A second registration of the same type is refused and does not replace the first. The
    // successful creation below confirms it, since the other factory would have failed.
    EXPECT_EQ(manager->RegisterClass(kType, failingFactory, nullptr, -1, 0, 0), E_FAIL); // the first stays
    EXPECT_EQ(manager->RegisterClass(kOtherType, nullptr, nullptr, -1, 0, 0), E_POINTER);
    IKrObject* object = nullptr;
    ASSERT_EQ(manager->CreateObject(&object, kType, nullptr), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isKindOf(kType));
    object->Release();
    EXPECT_EQ(gFactoryCalls, 1);
    // The registration with a null factory was refused, so this type is still unknown.
    EXPECT_EQ(manager->CreateObject(&object, kOtherType, nullptr), CLASS_E_CLASSNOTAVAILABLE);
    // The variable still held the address of the object released above. CreateObject must
    // overwrite it even when it fails, or the caller would keep a stale pointer.
    EXPECT_EQ(object, nullptr);
    // One name only, so the two refused registrations left no trace.
    EXPECT_EQ(krplatform::registeredClasses(), std::vector<std::wstring>{L"Test object"});
}

TEST_F(PlatformObjectManager, AFailingFactoryGivesNoObject) {
    manager->RegisterClass(kType, failingFactory, L"never", -1, 0, 0);
    // Starts as a non-null value, so finding null afterwards proves that the output was written on
    // failure.
    IKrObject* object = reinterpret_cast<IKrObject*>(0x10);
    EXPECT_EQ(manager->CreateObject(&object, kType, nullptr), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(manager->CreateObject(nullptr, kType, nullptr), E_POINTER);
}

TEST_F(PlatformObjectManager, AnUnregisteredTypeCannotBeCreated) {
    manager->RegisterClass(kType, makeTestObject, nullptr, -1, 0, 0);
    EXPECT_EQ(manager->UnregisterClass(kType), S_OK);
    // Removing a type that is no longer there is not an error, just S_FALSE, whereas
    // ClassRegistered below answers E_INVALIDARG for it.
    EXPECT_EQ(manager->UnregisterClass(kType), S_FALSE);
    IKrObject* object = nullptr;
    EXPECT_EQ(manager->CreateObject(&object, kType, nullptr), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(manager->ClassRegistered(kType), E_INVALIDARG);
}

TEST_F(PlatformObjectManager, LiveObjectsAreKeptByWorkIdWithAReference) {
    const krsWorkID id(testGuid(9), 2);
    auto* object = new TestObject(id);
    // Compared for a difference only, so the test does not fix by how much an addition moves the
    // counter.
    const int32_t counter = manager->GetChangeCounter();
    EXPECT_EQ(manager->AddObject(object), S_OK);
    // One reference belongs to the test and one to the manager.
    EXPECT_EQ(object->references(), 2u);
    // Adding the same object again is harmless and gives S_FALSE, but a different object with the
    // same id is refused with E_FAIL, as the next step shows.
    EXPECT_EQ(manager->AddObject(object), S_FALSE);
    auto* impostor = new TestObject(id);
    EXPECT_EQ(manager->AddObject(impostor), E_FAIL);
    impostor->Release();
    // A default work id identifies nothing, so an object that carries one cannot be kept.
    auto* anonymous = new TestObject(krsWorkID());
    EXPECT_EQ(manager->AddObject(anonymous), E_INVALIDARG);
    anonymous->Release();
    EXPECT_NE(manager->GetChangeCounter(), counter);

    EXPECT_TRUE(manager->IsKnown(id));
    // Same GUID but 3 instead of 2 as the second part: both parts of the id have to match.
    EXPECT_FALSE(manager->IsKnown(krsWorkID(testGuid(9), 3)));
    IKrObject* got = nullptr;
    EXPECT_EQ(manager->GetObject(&got, id), S_OK);
    EXPECT_EQ(got, object);
    got->Release();
    // A miss is S_FALSE, which the SUCCEEDED macro counts as success, so callers have to check the
    // pointer or compare with S_OK.
    EXPECT_EQ(manager->GetObject(&got, krsWorkID(testGuid(10))), S_FALSE);
    EXPECT_EQ(got, nullptr);

    EXPECT_EQ(manager->ObjectRemoved(id), S_OK);
    EXPECT_FALSE(manager->IsKnown(id));
    // The manager gave back its reference when the object was removed, leaving the test's own.
    EXPECT_EQ(object->references(), 1u);
    object->Release();
    EXPECT_EQ(krplatform::liveObjectCount(), 0u);
}

TEST_F(PlatformObjectManager, QueriesFindObjectsByTypeAndFilter) {
    auto* a = new TestObject(krsWorkID(testGuid(20)), &kType);
    auto* b = new TestObject(krsWorkID(testGuid(21)), &kOtherType);
    manager->AddObject(a);
    manager->AddObject(b);
    KrsArray<IKrObject*> found;
    EXPECT_EQ(manager->FindObjects(L"ASO", kOtherType, &found), S_OK);
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(found[0], b);
    // FindObjects adds a reference to each object it returns, and the array does not release them.
    // GetObjects below returns ids, so it leaves nothing to release.
    found[0]->Release();

    KrObjFilter filter;
    filter.m_nFlags = KrObjFilter::kByClass;
    filter.m_ClassIds.Add(kType);
    krsWorkIDArray ids;
    EXPECT_EQ(manager->GetObjects(&ids, &filter), S_OK);
    ASSERT_EQ(ids.GetSize(), 1);
    EXPECT_TRUE(ids[0] == a->getWorkID());
    // Emptied so that the count of 2 below can come only from the unfiltered query.
    ids.RemoveAll();
    EXPECT_EQ(manager->GetObjects(&ids, nullptr), S_OK);
    EXPECT_EQ(ids.GetSize(), 2);
    // Drops the test's references only; both objects are still live in the manager, which keeps
    // its own.
    a->Release();
    b->Release();
}

// Objects removed from the middle leave the others in the order they were added, and an id removed
// and added again names the new object, at the end.
TEST_F(PlatformObjectManager, LiveObjectsKeepTheirOrderAcrossRemovals) {
    std::vector<TestObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(new TestObject(krsWorkID(testGuid(40 + i))));
        ASSERT_EQ(manager->AddObject(objects.back()), S_OK);
    }
    // Ids 40 to 45 were added. Taking out 41 here and 44 next leaves 40, 42, 43, 45, and adding 41
    // again puts it last. Filling the gap with the last element would break this order.
    EXPECT_EQ(manager->ObjectRemoved(objects[1]->getWorkID()), S_OK);
    EXPECT_EQ(manager->EraseObject(objects[4]->getWorkID()), S_OK);
    // The old object with this id still exists, held by the test, so the lookup below can really
    // tell the new one from the old.
    auto* again = new TestObject(objects[1]->getWorkID());
    EXPECT_EQ(manager->AddObject(again), S_OK);
    krsWorkIDArray ids;
    ASSERT_EQ(manager->GetObjects(&ids, nullptr), S_OK);
    const int expected[] = {40, 42, 43, 45, 41};
    ASSERT_EQ(ids.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ids[i] == krsWorkID(testGuid(expected[i])));
    }
    IKrObject* got = nullptr;
    ASSERT_EQ(manager->GetObject(&got, again->getWorkID()), S_OK);
    EXPECT_EQ(got, again);
    got->Release();
    again->Release();
    // Includes the two removed objects: the manager let go of its references, but those from new
    // are still the test's to release.
    for (TestObject* object : objects)
        object->Release();
}

TEST_F(PlatformObjectManager, EraseObjectRemovesALiveObject) {
    const krsWorkID id(testGuid(30));
    auto* object = new TestObject(id);
    manager->AddObject(object);
    EXPECT_EQ(manager->EraseObject(id), S_OK);
    EXPECT_FALSE(manager->IsKnown(id));
    EXPECT_EQ(manager->EraseObject(id), S_FALSE);
    krplatform::setAnswer("EraseObject", E_FAIL);
    // The id is already gone and would give S_FALSE, as just shown, so E_FAIL can only be the
    // configured answer.
    EXPECT_EQ(manager->EraseObject(id), E_FAIL);
    object->Release();
}

TEST_F(PlatformObjectManager, ConfiguredAnswersAreReturned) {
    krplatform::setObjectManagerState(KRS_OBJMAN_UNDO_RUNNING | KRS_OBJMAN_PROPERTY_CARRIERS);
    krplatform::setCommandCancellable(false);
    krplatform::setReferenceScanSuspended(1);
    krplatform::setAnswer("addToDocument", S_OK);
    krplatform::setAnswer("Regenerate", E_ABORT);
    // The selection is just a list of ids; no objects with these numbers are added to the manager.
    krplatform::setSelection({testGuid(40), testGuid(41)});
    // Both configured flags are reported together in one value.
    EXPECT_EQ(manager->GetState(), 0x1010u);
    EXPECT_FALSE(manager->IsCommandCancellable());
    EXPECT_EQ(manager->IsReferenceScanSuspended(), 1);
    auto* object = new TestObject(krsWorkID(testGuid(42)));
    EXPECT_EQ(manager->addToDocument(object, nullptr), S_OK);
    // S_OK is configured for this operation, yet a null object is still refused: the argument
    // check comes before the configured answer.
    EXPECT_EQ(manager->addToDocument(nullptr, nullptr), E_POINTER);
    object->Release();
    EXPECT_EQ(manager->Regenerate(nullptr, nullptr), E_ABORT);
    krsWorkIDArray ids;
    EXPECT_EQ(manager->SelectObjects(&ids, false, L"Select objects: ", nullptr, 0, 0), S_OK);
    EXPECT_EQ(ids.GetSize(), 2);
    ids.RemoveAll();
    // With the second argument true only the first id of the configured selection comes back,
    // testGuid(40), where the call above returned both.
    EXPECT_EQ(manager->SelectObjects(&ids, true, nullptr, nullptr, 0, 0), S_OK);
    ASSERT_EQ(ids.GetSize(), 1);
    EXPECT_TRUE(ids[0] == krsWorkID(testGuid(40)));
    krplatform::setAnswer("SelectObjects", E_ABORT); // the user cancelled
    ids.RemoveAll();
    EXPECT_EQ(manager->SelectObjects(&ids, false, nullptr, nullptr, 0, 0), E_ABORT);
    // The two ids are still configured, but a failed selection must not hand out any of them.
    EXPECT_EQ(ids.GetSize(), 0);
}

TEST_F(PlatformObjectManager, ResetReleasesTheLiveObjects) {
    auto* object = new TestObject(krsWorkID(testGuid(50)));
    // The count goes from 1 to 2 here, to 3 with AddObject, back to 2 with Release, and to 1 when
    // reset drops the manager's reference. The test's remaining reference keeps the object alive,
    // so its count can still be read after the reset.
    object->AddRef();
    manager->AddObject(object);
    object->Release();
    krplatform::reset();
    EXPECT_EQ(object->references(), 1u);
    object->Release();
}

} // namespace
