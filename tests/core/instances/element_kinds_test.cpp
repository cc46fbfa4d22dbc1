// One representative element type per kind of the element helpers, through the array and map members
// that move, copy and destroy elements: served by the core library (KrsStringW), plain value (GUID),
// value with a constructor (krsWorkID), class with a destructor (KrNativeProperty, KrsEntityGeometry).
// Every case ends with no block left and no release finding.
#include "element_types.h"

#include "krcore_testing.h"

#include <gtest/gtest.h>

namespace {

// Runs the same array and map checks for five element types and confirms that the containers
// neither lose nor mix up elements. Sample supplies, per type, a value made from an integer and an
// equality check, so one test body can predict which element sits where. ElementKind marks the
// memory when each test object is built, and its TearDown compares after the body's containers are
// gone.
template <class T> struct Sample;
template <> struct Sample<KrsStringW> {
    static KrsStringW make(int i) {
        KrsStringW s;
        s.Format(L"item %d", i);
        return s;
    }
    static bool equal(const KrsStringW& a, const KrsStringW& b) { return a == b; }
};
template <> struct Sample<GUID> {
    static GUID make(int i) { return GUID{static_cast<uint32_t>(i), 1, 2, {3}}; }
    static bool equal(const GUID& a, const GUID& b) { return a == b; }
};
template <> struct Sample<krsWorkID> {
    // Data1 is i + 1, so make(0) still has a GUID that is not all zero.
    static krsWorkID make(int i) { return krsWorkID(GUID{static_cast<uint32_t>(i + 1), 0, 0, {}}, i); }
    static bool equal(const krsWorkID& a, const krsWorkID& b) { return a == b; } // sub-index too
};
template <> struct Sample<KrNativeProperty> {
    static KrNativeProperty make(int i) {
        KrNativeProperty p;
        p.m_name = Sample<KrsStringW>::make(i);
        // The value's text comes from i * 7, so for every i but 0 it differs from the name ("item
        // 1" against "item 7") and swapped strings would fail equal.
        p.m_value = KRSVariant(Sample<KrsStringW>::make(i * 7));
        p.m_nFlags = static_cast<uint32_t>(i);
        return p;
    }
    static bool equal(const KrNativeProperty& a, const KrNativeProperty& b) {
        return a.m_name == b.m_name && a.m_value == b.m_value && a.m_nFlags == b.m_nFlags;
    }
};
template <> struct Sample<KrsEntityGeometry> {
    static KrsEntityGeometry make(int i) {
        return KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(i, 0, 0), KrGePoint3d(i, 1, 0)));
    }
    // Start points are enough here because make puts i in the x coordinate. Geometry without a
    // line counts as unequal, even to itself.
    static bool equal(const KrsEntityGeometry& a, const KrsEntityGeometry& b) {
        return a.line() && b.line() && a.line()->startPoint() == b.line()->startPoint();
    }
};

template <class T> class ElementKind : public ::testing::Test {
protected:
    krcore_testing::MemoryCheckpoint checkpoint;
    void TearDown() override {
        EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
        EXPECT_TRUE(checkpoint.NewFindings().empty());
    }
};

using Kinds = ::testing::Types<KrsStringW, GUID, krsWorkID, KrNativeProperty, KrsEntityGeometry>;
TYPED_TEST_SUITE(ElementKind, Kinds);

TYPED_TEST(ElementKind, ArrayGrowsInsertsRemovesAndCopies) {
    using S = Sample<TypeParam>;
    {
        KrsArray<TypeParam> a;
        for (int i = 0; i < 40; ++i)
            a.Add(S::make(i));
        a.InsertAt(0, S::make(100), 2);
        // The array now holds samples 100, 100, 0, 1 up to 39, 42 in all. Removing indexes 5 to 7
        // drops samples 3, 4 and 5, so from index 5 on, index n holds sample n + 1.
        a.RemoveAt(5, 3);
        // Only 39 elements are left, so this grows the array by seven, and indexes 39 to 44 get no
        // sample.
        a.SetAtGrow(45, S::make(45));
        ASSERT_EQ(a.GetSize(), 46);
        EXPECT_TRUE(S::equal(a[0], S::make(100)));
        EXPECT_TRUE(S::equal(a[1], S::make(100)));
        EXPECT_TRUE(S::equal(a[4], S::make(2)));
        EXPECT_TRUE(S::equal(a[5], S::make(6)));
        EXPECT_TRUE(S::equal(a[45], S::make(45)));

        KrsArray<TypeParam> copy(a);
        a.RemoveAll();
        ASSERT_EQ(copy.GetSize(), 46);
        EXPECT_TRUE(S::equal(copy[38], S::make(39)));
        a = copy;
        // All 46 elements go in at index 3: index 9 becomes copy[6], which is sample 7, and the
        // old index 3 moves to 49 with sample 1.
        a.InsertAt(3, copy); // the array's own elements come in as copies
        EXPECT_EQ(a.GetSize(), 92);
        EXPECT_TRUE(S::equal(a[3], S::make(100)));
        EXPECT_TRUE(S::equal(a[9], S::make(7)));
        EXPECT_TRUE(S::equal(a[49], S::make(1)));
        a.FreeExtra();
        a.SetSize(10);
        EXPECT_TRUE(S::equal(a[9], S::make(7)));
    }
}

TYPED_TEST(ElementKind, MapValuesAreCopiedInAndOut) {
    using S = Sample<TypeParam>;
    {
        KrsMap<int, int, TypeParam, const TypeParam&> map;
        for (int i = 0; i < 300; ++i)
            map.SetAt(i, S::make(i));
        // Sample -1 differs from sample 123, so the comparison below passes only if Lookup writes
        // to out.
        TypeParam out = S::make(-1);
        ASSERT_TRUE(map.Lookup(123, out));
        EXPECT_TRUE(S::equal(out, S::make(123)));
        EXPECT_TRUE(map.RemoveKey(123));
        EXPECT_FALSE(map.Lookup(123, out));
        KrsMap<int, int, TypeParam, const TypeParam&> copy(map);
        map.RemoveAll();
        EXPECT_EQ(copy.GetCount(), 299);
        ASSERT_NE(copy.PLookup(299), nullptr);
        EXPECT_TRUE(S::equal(*copy.PLookup(299), S::make(299)));
    }
}

} // namespace
