// The gate's array instances: every element type goes through the members every instance uses, the
// members some types use exist for them, and the behaviours the element helpers give some types.
#include "element_types.h"

#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "krcore_testing.h"
#include "support/counted_fakes.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The members every array instance may use, on default elements.
template <class T> void useCommonMembers() {
    // The size goes 3, then 4 after Add, 7 after SetAtGrow at index 6, 9 after inserting two, and
    // 7 after removing two.
    KrsArray<T> a;
    a.SetSize(3);
    a.Add(T());
    // Index 6 lies beyond the four elements present, so the array grows to hold it and the slots
    // in between come into being too.
    a.SetAtGrow(6, T());
    a.InsertAt(1, T(), 2);
    a.SetAt(0, T());
    (void)a.GetAt(0);
    (void)a.ElementAt(1);
    (void)a[2];
    (void)a.GetData();
    a.RemoveAt(0, 2);
    KrsArray<T> copy(a);
    a = copy;
    a.SetMaxSize(20);
    a.FreeExtra();
    // The copy was taken before the capacity calls, so equal sizes show that SetMaxSize and
    // FreeExtra change the storage but not the number of elements.
    EXPECT_EQ(a.GetSize(), copy.GetSize());
    a.RemoveAll();
}

using ArrayElementTypes =
    std::tuple<KrsStringW, KrsStringA, int, double, int64_t, unsigned char, GUID, bool, short, DWORD,
               krsWorkID, krsWorkIDArray, KrGePoint3d, KrGeVector3d, krsPline3d, KrsEntityGeometry,
               KrGeomExtendedProp, KrGeomPartState, _krsBoundBlock, KrJointPlacement, KrMTextFragment,
               KRSVariant, KrsNamedProperty, KrNativeProperty, KrPropertyInfo, KrContextMenuItem,
               KrModificatorHint, krsCmd*, IUnknown*, KrsGraphicsContainerItem, void*, MComQIPtr<IKrDocument>,
               KrsIdRecord*, KrGripData*, CUniEntityMonitor*, KrsDbTransaction, KrPrototypeEntry,
               KrGeLineSeg3d, KrGeCircArc3d, KrGeNurbCurve3d, KrsStringW*, int*, GUID*, krsWorkID*,
               KRSVariant*, AcDbDatabase**, AcApDocument**, Gdiplus::Bitmap**, KrsPseudoConstructor,
               KrsPseudoConstructor*>;

TEST(ArrayInstances, EveryElementTypeServesTheCommonMembers) {
    krcore_testing::MemoryCheckpoint checkpoint;
    // The tuple serves only to carry the list of types: each sample is a default value used for
    // its decltype. Every listed type must therefore be default-constructible and copyable, and
    // adding one to the tuple is enough to cover it. The samples are temporaries of this
    // statement, so they are gone before the memory check below.
    std::apply([](auto... sample) { (useCommonMembers<decltype(sample)>(), ...); }, ArrayElementTypes{});
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

// Members that only some element types use.
template <class T> void useSearch(const T& value) {
    KrsArray<T> a;
    a.Add(value);
    // The index starts at an impossible value, so the 0 expected below must have been written by
    // find.
    intptr_t index = -1;
    EXPECT_TRUE(a.find(value, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(a.contains(value));
}

// AddDistinct reports whether it added the value, so the second call returns false and the size
// stays 1.
template <class T> void useDistinct(const T& value) {
    KrsArray<T> a;
    EXPECT_TRUE(a.AddDistinct(value));
    EXPECT_FALSE(a.AddDistinct(value));
    EXPECT_EQ(a.GetSize(), 1);
}

template <class T> void useInsertForms(const T& value) {
    KrsArray<T> a;
    const T three[3] = {value, value, value};
    // Appending three and inserting two more gives a its 5 elements. Then b takes all 5 and gets 2
    // more from a, starting at a's index 1, which makes 7.
    a.Append(3, three);
    a.InsertAt(1, 2, three);
    KrsArray<T> b;
    b.Append(a);
    b.InsertAt(0, a, 1, 2);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(b.GetSize(), 7);
}

TEST(ArrayInstances, SomeTypesUseSearchingDistinctAndInsertForms) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        // Only the address of this variable matters. It supplies a non-null pointer for the arrays
        // and is never read through them.
        int object = 0;
        KrContextMenuItem item;
        item.m_name = L"Copy";
        useSearch(5);
        useSearch(int64_t{1} << 40);
        useSearch(static_cast<void*>(&object));
        useSearch(GUID{9, 8, 7, {6}});
        useSearch(krsWorkID(GUID{1, 0, 0, {}}, 3));
        useSearch(KrsStringW(L"text"));
        useSearch(item);

        useDistinct(5);
        useDistinct(int64_t{7});
        useDistinct(static_cast<void*>(&object));
        useDistinct(krsWorkID(GUID{1, 0, 0, {}}, 3));

        useInsertForms(4);
        useInsertForms(2.5);
        useInsertForms(static_cast<unsigned char>(3));
        useInsertForms(KrsStringW(L"a"));
        useInsertForms(krsWorkID(GUID{2, 0, 0, {}}));
        useInsertForms(KrGePoint3d(1, 2, 3));
        useInsertForms(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(), KrGePoint3d(1, 0, 0))));
        KrModificatorHint hint;
        hint.m_text = L"Shift: copy";
        useInsertForms(hint);
        KrModificatorHintArray hints;
        hints.Append(1, &hint);
        EXPECT_EQ(hints.GetData()[0].m_text, L"Shift: copy");

        KrsArray<KrsStringW> names;
        names.Add(KrsStringW(L"b"));
        names.Add(KrsStringW(L"a"));
        // The names were added as b, a, so finding a in front shows that true asks for ascending
        // order.
        names.Sort(true);
        EXPECT_EQ(names[0], L"a");

        KrsArray<CUniEntityMonitor*> monitors; // last in, first out
        // The cast pointer is not a real monitor, which works because the array only stores and
        // returns it. The null added next is an ordinary element too, so GetLast returning null
        // does not mean that the array is empty.
        monitors.Add(reinterpret_cast<CUniEntityMonitor*>(&object));
        monitors.Add(nullptr);
        EXPECT_EQ(monitors.GetLast(), nullptr);
        monitors.RemoveLast();
        EXPECT_EQ(monitors.GetLast(), reinterpret_cast<CUniEntityMonitor*>(&object));

        KrsArray<KrGePoint3d> points;
        points.Resize(4);
        EXPECT_EQ(points.length(), 4);
        EXPECT_NE(points.asArrayPtr(), nullptr);
        KrsArray<double> values;
        values.Resize(2);
        EXPECT_NE(values.asArrayPtr(), nullptr);
        KrsArray<KrGeVector3d> vectors;
        EXPECT_EQ(vectors.length(), 0);
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
}

// Equality of work ids looks at the GUID alone. An id with sub-index 9 finds the stored 5, one
// with 1 is refused as a duplicate, and one with -1 removes it. Code that needs the sub-index must
// read it from the stored element, not from the id it searched with.
TEST(ArrayInstances, WorkIdsAreFoundByTheirGuidAndCopiedWithTheirSubIndex) {
    const GUID g{0x11, 0x22, 0x33, {0x44}};
    krsWorkIDArray ids;
    ids.Add(krsWorkID(GUID{1, 0, 0, {}}, 0));
    ids.Add(krsWorkID(g, 5));
    intptr_t index = -1;
    EXPECT_TRUE(ids.find(krsWorkID(g, 9), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(ids.AddDistinct(krsWorkID(g, 1)));
    EXPECT_TRUE(ids.Remove(krsWorkID(g, -1)));
    EXPECT_EQ(ids.GetSize(), 1);

    // The id was removed above, so it is added again and lands at index 1, where the copy is
    // checked.
    ids.Add(krsWorkID(g, 5));
    krsWorkIDArray copy;
    copy = ids;
    EXPECT_EQ(copy[1].subIndex, 5);
}

// An array of plain interface pointers neither adds nor releases references, so whoever fills it
// must keep the objects alive for as long as the array uses them.
TEST(ArrayInstances, PlainInterfacePointersKeepTheirCounts) {
    krs::test::CountedUnknown<> a;
    krs::test::CountedUnknown<> b;
    {
        KrsArray<IUnknown*> objects;
        objects.Add(&a);
        objects.Add(&b);
        KrsArray<IUnknown*> copy(objects);
        // Two arrays hold the object at this point and the count is still 1. The checks after the
        // block show that destroying them released nothing either.
        EXPECT_EQ(a.count, 1);
    }
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(a.queries, 0);
}

// The first SetSize makes a large array and the second asks for one element more, so the capacity
// beyond the old size is the growth step itself.
TEST(ArrayInstances, GrowthCapIsOneMebibyteOfElements) {
    const struct {
        const char* name;
        size_t size;
        int (*grow)();
    } rows[] = {
        {"KrsEntityGeometry", sizeof(KrsEntityGeometry),
         [] {
             KrsArray<KrsEntityGeometry> a;
             a.SetSize(12000);
             a.SetSize(12001);
             return a.GetMaxSize() - 12000;
         }},
        {"void*", sizeof(void*),
         [] {
             KrsArray<void*> a;
             a.SetSize(600000);
             a.SetSize(600001);
             return a.GetMaxSize() - 600000;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The cap is in bytes, so the step depends on the element size. With 8-byte pointers it is
        // 1048576 / 8 = 131072 elements, which takes the void* array from 600000 to a capacity of
        // 731072. The division rounds down for sizes that do not divide evenly.
        EXPECT_EQ(row.grow(), static_cast<int>(1024 * 1024 / row.size));
    }
}

} // namespace
