// The value records of the types library: layouts, defaults, copies and class allocation.
#include "KrGeomPartState.h"
#include "KrGeometryParam.h"
#include "krcore_testing.h"
#include "krsBoundBlock.h"
#include "krsGeomRecords.h"
#include "krsWorkIDArray.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The 16 bytes of the GUID and the 4 of the sub-index, without padding.
static_assert(sizeof(krsWorkID) == 20);
// A double or a 64-bit pointer at its natural alignment would raise the alignment to 8 and the
// size to 16, so a new member has to keep to 4-byte alignment.
static_assert(sizeof(KrGeomExtendedProp) == 12 && alignof(KrGeomExtendedProp) == 4);
static_assert(sizeof(KrGeomPartState) == 40);
// The work id array adds no data members to its base.
static_assert(sizeof(krsWorkIDArray) == sizeof(KrsArray<krsWorkID>));
// The reference may not outgrow the content area of a geometry variant; a member added to it has
// to stay within this limit.
static_assert(sizeof(krsObjGeomRef) <= KrsEntityGeometry::kContentSize);

TEST(KrTypRecords, ObjGeomRefStartsNullWithIdentity) {
    krsObjGeomRef r;
    EXPECT_TRUE(r.id.isNull());
    // A null id carries -1 as its sub-index, so a record filled with zeros is not the same as a
    // default one.
    EXPECT_EQ(r.id.subIndex, -1);
    EXPECT_TRUE(r.matrix.isEqualTo(KrGeMatrix3d()));
    EXPECT_EQ(r.index, 0);
}

// The values differ from member to member, such as axes of length 2 and 3, so that a copy which
// mixes two of them up is noticed.
TEST(KrTypRecords, BoundBlockCopiesEveryMember) {
    _krsBoundBlock b;
    EXPECT_FALSE(b.m_bValid);
    b.m_bValid = true;
    b.m_bOrtho = true;
    b.m_points.Add(KrGePoint3d(1, 2, 3));
    b.m_base = KrGePoint3d(4, 5, 6);
    b.m_axisX = KrGeVector3d(1, 0, 0);
    b.m_axisY = KrGeVector3d(0, 2, 0);
    b.m_axisZ = KrGeVector3d(0, 0, 3);
    const _krsBoundBlock copy(b);
    EXPECT_TRUE(copy.m_bValid);
    EXPECT_TRUE(copy.m_bOrtho);
    ASSERT_EQ(copy.m_points.GetSize(), 1);
    // Different buffers: the copy owns its points and doesn't share them with the original.
    EXPECT_NE(copy.m_points.GetData(), b.m_points.GetData());
    EXPECT_EQ(copy.m_points[0], KrGePoint3d(1, 2, 3));
    EXPECT_EQ(copy.m_base, KrGePoint3d(4, 5, 6));
    EXPECT_EQ(copy.m_axisY, KrGeVector3d(0, 2, 0));
    EXPECT_EQ(copy.m_axisZ, KrGeVector3d(0, 0, 3));
}

TEST(KrTypRecords, BoundBlockAndSurfacesAllocateWithTheirPositions) {
    krcore_testing::MemoryCheckpoint checkpoint;
    // The file tag and line checked below are those the classes record for their allocations, not
    // the position of these statements. The list runs in order of allocation, the block first.
    auto* block = new _krsBoundBlock;
    auto* sphere = new krsSphere;
    auto live = checkpoint.LeaksSinceMark();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].file, "KRSGeometry");
    EXPECT_EQ(live[0].line, 406);
    EXPECT_EQ(live[1].file, "KRSGeometry");
    EXPECT_EQ(live[1].flag, 0);
    // The deleting destructor frees the memory only with bit 0.
    krsDeletingDestructor(sphere, 0);
    // The sphere's destructor has run, yet its memory still counts as live, so both allocations
    // remain.
    EXPECT_EQ(checkpoint.LiveSinceMark(), 2u);
    ::new (static_cast<void*>(sphere)) krsSphere;
    // The sphere was built again in the same memory just before, so this call destroys a live
    // object and not one already destroyed. With bit 0 set it also frees the memory, which leaves
    // the block as the only allocation.
    krsDeletingDestructor(sphere, 1);
    delete block;
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(KrTypRecords, SurfacePiecesAreFilledBySetDataAndTransformed) {
    krsCylinder cylinder;
    // The axis is passed with length 5 and comes back as a unit vector. The height is the separate
    // argument 3.0, so the vector gives a direction only.
    cylinder.setData(KrGePoint3d(1, 0, 0), KrGeVector3d(0, 0, 5), 2.0, 3.0);
    EXPECT_EQ(cylinder.axis(), KrGeVector3d::kZAxis);
    krsCone cone;
    cone.setData(KrGePoint3d(0, 0, 0), KrGeVector3d::kXAxis, 1.5, 4.0);
    krsSphere sphere;
    sphere.setData(KrGePoint3d(1, 2, 3), 2.5);
    krsTorus torus;
    torus.setData(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 10.0), 1.0);

    // A uniform scale by 2 followed by a move of 10 along x. Positions feel both: x = 1 becomes 2
    // * 1 + 10 = 12. Radii and heights feel the scale alone, such as 2 to 4 and 3 to 6. A uniform
    // scale also keeps the round pieces round.
    KrGeMatrix3d scaleAndMove;
    scaleAndMove.entry[0][0] = scaleAndMove.entry[1][1] = scaleAndMove.entry[2][2] = 2.0;
    scaleAndMove.entry[0][3] = 10.0;
    cylinder.transformBy(scaleAndMove);
    cone.transformBy(scaleAndMove);
    sphere.transformBy(scaleAndMove);
    torus.transformBy(scaleAndMove);
    EXPECT_EQ(cylinder.origin(), KrGePoint3d(12, 0, 0));
    EXPECT_DOUBLE_EQ(cylinder.radius(), 4.0);
    EXPECT_DOUBLE_EQ(cylinder.height(), 6.0);
    EXPECT_DOUBLE_EQ(cone.height(), 8.0);
    EXPECT_EQ(sphere.center(), KrGePoint3d(12, 4, 6));
    EXPECT_DOUBLE_EQ(sphere.radius(), 5.0);
    EXPECT_DOUBLE_EQ(torus.circle().radius(), 20.0);
    EXPECT_DOUBLE_EQ(torus.minorRadius(), 2.0);
    krsCone copy;
    copy = cone;
    EXPECT_TRUE(copy == cone);
}

TEST(KrTypRecords, PartStateIsAPlainValue) {
    static_assert(std::is_trivially_copyable_v<KrGeomPartState>);
    KrGeomPartStateArray states;
    // Elements made by growing the array start with part 0, not with whatever the memory held.
    states.SetSize(3);
    EXPECT_EQ(states[2].part, 0);
}

TEST(KrTypRecords, GeometryParamPurgesItsGeometry) {
    KrGeometryParam param;
    KrsEntityGeometry out;
    // Without a geometry the getter reports false, so callers have to test the result before using
    // the output.
    EXPECT_FALSE(param.getGeometry(out));
    EXPECT_TRUE(param.m_id.isNull());
    EXPECT_TRUE(param.m_targetId.isNull());
    EXPECT_EQ(param.m_complexId.subent.subentIndex, -1);
    // The argument is a temporary that dies with this statement, so the parameter has to keep a
    // geometry of its own for the later read.
    param.setGeometry(KrsEntityGeometry(KrGeLineSeg3d()));
    param.m_param = 0.5;
    ASSERT_TRUE(param.getGeometry(out));
    EXPECT_EQ(out.geometryType(), kKrsLine);
    // Purging drops the geometry and also puts m_param back to 0.0.
    param.purge();
    EXPECT_FALSE(param.getGeometry(out));
    EXPECT_DOUBLE_EQ(param.m_param, 0.0);
}

TEST(KrTypRecords, WorkIdArrayCopiesSubIndexes) {
    const GUID guid{7, 0, 0, {}};
    krsWorkIDArray ids;
    ids.Add(krsWorkID(guid, 4));
    // The copy has to carry the sub-index along with the GUID; otherwise 4 would be lost.
    krsWorkIDArray copy(ids);
    ASSERT_EQ(copy.GetSize(), 1);
    EXPECT_EQ(copy[0].subIndex, 4);
    EXPECT_EQ(copy[0].guid, guid);
}

} // namespace
