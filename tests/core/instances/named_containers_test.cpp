// The named container classes: exact layouts of the platform's public arrays, the graphics item
// arrays' members, the work-id map and the keys-only set.
#include "element_types.h"

#include "KrGeomExtendedProp.h"
#include "entities/KrGripDataPtrArray.h"
#include "krcore_testing.h"
#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

namespace {

// Pins down what code outside the templates relies on in the named containers: their size in
// memory, the return codes and search direction of the graphics item array, and who holds a
// reference to what. The array classes may add no data to their base, which the compiler checks
// through static assertions. The reference tests follow the count of a heap object as containers
// and entities take and drop it, and end by releasing the reference that creation gave.
TEST(NamedContainers, PublicArraysAreExactlyTheirBase) {
    static_assert(sizeof(krsWorkIDArray) == sizeof(KrsArray<krsWorkID>));
    static_assert(sizeof(krsGeomEntArray) == sizeof(KrsArray<KrsEntityGeometry>));
    static_assert(sizeof(KrGeomExtendedPropArray) == sizeof(KrsArray<KrGeomExtendedProp>));
    static_assert(sizeof(KrGeomPartStateArray) == sizeof(KrsArray<KrGeomPartState>));
    static_assert(sizeof(KrGripDataPtrArray) == sizeof(KrsArray<KrGripData*>));
    static_assert(sizeof(KrModificatorHintArray) == sizeof(KrsArray<KrModificatorHint>));
    static_assert(sizeof(KrsGraphicsContainerItemArray) == sizeof(KrsArray<KrsGraphicsContainerItem>));
    // 16 bytes of GUID and 4 for the sub-index, without padding; the address difference below
    // confirms the same step between array elements.
    static_assert(sizeof(krsWorkID) == 20);
    krsWorkIDArray ids;
    ids.SetSize(2);
    EXPECT_EQ(reinterpret_cast<char*>(&ids[1]) - reinterpret_cast<char*>(&ids[0]), 20);
    EXPECT_TRUE(ids[0].isNull());
    EXPECT_EQ(ids[0].subIndex, -1);
}

// Builds a one-line geometry whose start point carries x, so a test can tell by that coordinate
// which geometry an item holds.
krsGeomEntArray oneLine(double x) {
    krsGeomEntArray geometry;
    geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(x, 0, 0), KrGePoint3d(x, 1, 0))));
    return geometry;
}

TEST(NamedContainers, GraphicsItemsAreFoundFromTheEnd) {
    KrsGraphicsContainerItemArray items;
    EXPECT_EQ(items.FindById(1), -1);
    // RemoveById answers 1 when no item has the id and 0 when it removed one; the array stays as
    // it was in the first case.
    EXPECT_EQ(items.RemoveById(1), 1);
    EXPECT_EQ(items.GetSize(), 0);

    EXPECT_EQ(items.SetGeometry(1, oneLine(0)), 0);
    EXPECT_EQ(items.SetGeometry(2, oneLine(1)), 0);
    KrsGraphicsContainerItem twin;
    twin.m_nId = 1;
    items.Add(twin); // the id is now present twice
    // The ids are now 1, 2, 1, and the search from the end meets index 2 first.
    EXPECT_EQ(items.FindById(1), 2);
    EXPECT_EQ(items.SetGeometry(1, oneLine(5)), 0); // replaces the later one only
    ASSERT_EQ(items.GetSize(), 3);
    // The twin was added without geometry, so both its kind and its content come from the
    // SetGeometry call.
    EXPECT_EQ(items[2].m_nKind, KrsGraphicsContainerItem::kGeometry);
    EXPECT_EQ(items[2].m_geometry[0].line()->startPoint(), KrGePoint3d(5, 0, 0));
    EXPECT_EQ(items[0].m_geometry[0].line()->startPoint(), KrGePoint3d(0, 0, 0));

    EXPECT_EQ(items.RemoveById(1), 0);
    // Only the later twin went; the first item with id 1 is still at index 0 and is found now.
    EXPECT_EQ(items.FindById(1), 0);
    EXPECT_EQ(items.RemoveById(7), 1);
    EXPECT_EQ(items.GetSize(), 2);
}

class DynInputObject : public IKrDynInput {
public:
    // Makes the inherited reference count readable, so the test can see each reference taken or
    // dropped.
    int32_t count() const { return m_nRefCount; }
};

TEST(NamedContainers, DynamicInputItemsHoldTheObjectByQuery) {
    auto* object = new DynInputObject;
    {
        KrsGraphicsContainerItemArray items;
        EXPECT_EQ(items.SetDynInput(4, static_cast<IKrDynInput*>(object)), 0);
        ASSERT_EQ(items.GetSize(), 1);
        EXPECT_EQ(items[0].m_nKind, KrsGraphicsContainerItem::kDynInput);
        EXPECT_EQ(items[0].m_dynInput.p, static_cast<IKrDynInput*>(object));
        // One reference is from creation and one belongs to the item.
        EXPECT_EQ(object->count(), 2);
        // Setting null on the same id drops the item's reference at once, without waiting for the
        // array to go.
        EXPECT_EQ(items.SetDynInput(4, nullptr), 0);
        EXPECT_EQ(object->count(), 1);
        // This reference is left for the array's destructor, and the count after the block shows
        // that it was given back.
        EXPECT_EQ(items.SetDynInput(5, static_cast<IKrDynInput*>(object)), 0);
    }
    EXPECT_EQ(object->count(), 1);
    static_cast<IKrDynInput*>(object)->Release();
}

TEST(NamedContainers, WorkIdMapStoresAnIdAsItsOwnValue) {
    krsWorkIDMap map;
    const krsWorkID id(GUID{3, 0, 0, {}}, 2);
    map.SetAtSelf(id);
    // A default id is null with sub-index -1, so equality with id shows that the lookup filled it
    // in.
    krsWorkID value;
    ASSERT_TRUE(map.Lookup(id, value));
    EXPECT_EQ(value, id);
    krsWorkIDMap copy(map);
    EXPECT_EQ(copy.GetCount(), 1);
}

TEST(NamedContainers, KeysOnlySetListsNoValues) {
    KrsHashset<GUID> set;
    set.Add(GUID{1, 0, 0, {}});
    set.Add(GUID{1, 0, 0, {}});
    EXPECT_EQ(set.GetCount(), 1);
    KrsMapIndex idx = set.GetHeadIndex();
    ASSERT_NE(set.GetKeyAt(idx), nullptr);
    EXPECT_EQ(*set.GetKeyAt(idx), (GUID{1, 0, 0, {}}));
}

TEST(NamedContainers, KeysOnlySetChainsAdditions) {
    KrsHashset<GUID> set;
    const GUID first{1, 0, 0, {}}, second{2, 0, 0, {}};
    KrsHashset<GUID>& chained = set.Add(first).Add(second).Add(first);
    // Comparing addresses shows that Add returns the set itself; a returned copy would lose the
    // later additions of a chain.
    EXPECT_EQ(&chained, &set);
    EXPECT_EQ(set.GetCount(), 2);
    KrsMapIndex idx = set.GetHeadIndex();
    ASSERT_NE(set.GetKeyAt(idx), nullptr);
    EXPECT_EQ(*set.GetKeyAt(idx), first);
    // Adding the first key again left its place alone: the walk still gives it before the second.
    ++idx;
    ASSERT_NE(set.GetKeyAt(idx), nullptr);
    EXPECT_EQ(*set.GetKeyAt(idx), second);
}

using krs::test::PlainDbEntity;
using krs::test::PlainDbObject;
class PlainEntity : public IKrEntity {};

TEST(NamedContainers, EntityInterfacesReleaseTheirMembers) {
    krcore_testing::MemoryCheckpoint checkpoint;
    auto* owner = new PlainDbObject;
    IKrEntity* entity = new PlainEntity;
    entity->m_Geometry = oneLine(2);
    entity->m_DbObject = static_cast<IKrDbObject*>(owner);
    EXPECT_EQ(owner->count(), 2);
    // This is the entity's last reference, so its members are destroyed with it and the owner's
    // count falls back from 2 to 1.
    entity->Release();
    EXPECT_EQ(owner->count(), 1);

    IKrDbEntity* dbEntity = new PlainDbEntity;
    EXPECT_TRUE(dbEntity->m_ParentID.isNull());
    // Gives the child list an entry, so the final check also covers the list's memory.
    dbEntity->m_ChildrenIDs.Add(krsWorkID(GUID{1, 0, 0, {}}));
    dbEntity->Release();

    // The owner must go before the memory check, or its own block would count as live.
    static_cast<IKrDbObject*>(owner)->Release();
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
