// The object filter record: its defaults, and that it owns its lists.
#include "IKrObjects/KrObjFilter.h"

#include "krcore_testing.h"

#include <gtest/gtest.h>

namespace {

TEST(KrObjFilter, DefaultsApplyOnlyTheLayerSwitches) {
    // A default filter is not a neutral one: both layer switches are on and the flags start at 32,
    // while the lists are empty, the region is invalid and the kind mask is 0.
    const KrObjFilter f;
    EXPECT_EQ(f.m_nFlags, 32);
    EXPECT_TRUE(f.m_ClassIds.IsEmpty());
    EXPECT_TRUE(f.m_bExcludeHiddenLayers);
    EXPECT_TRUE(f.m_bExcludeOffLayers);
    EXPECT_EQ(f.m_nKindMask, 0);
    EXPECT_FALSE(f.m_Region.m_bValid);
    EXPECT_TRUE(f.m_Region.m_points.IsEmpty());
    EXPECT_TRUE(f.m_WorkIds.IsEmpty());
    EXPECT_TRUE(f.m_LayerNames.IsEmpty());
    EXPECT_EQ(f.m_pBoxList, nullptr);
    EXPECT_TRUE(f.m_ClassIds2.IsEmpty());
}

TEST(KrObjFilter, ReleasesItsListsButNotTheBoxList) {
    // The mark is taken before the inner block, and the counts are read after it, when both the
    // filter and its copy have been destroyed.
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        KrObjFilter f;
        f.m_nFlags = 42;
        f.m_ClassIds.Add(GUID{1, 2, 3, {4}});
        f.m_ClassIds2.Add(GUID{5, 6, 7, {8}});
        f.m_LayerNames.Add(KrsStringW(L"Walls"));
        f.m_WorkIds.Add(krsWorkID());
        f.m_Region.m_points.Add(KrGePoint3d(1, 2, 0));
        // The address is that of a stack object of another type, so a filter that followed or
        // freed this pointer would break the test.
        f.m_pBoxList = reinterpret_cast<KrBBoxResultList*>(&f); // never touched
        KrObjFilter copy = f;
        EXPECT_EQ(copy.m_LayerNames[0], KrsStringW(L"Walls"));
        EXPECT_EQ(copy.m_Region.m_points.GetSize(), 1);
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

} // namespace
