// An application's entity class (TriangleEntity.arx: a triangle registered with newAcRxClass) answers the
// host's entity protocol through its overrides: the host snaps to it, grips it in both forms, stretches,
// explodes, intersects, transforms, copies and lists it through them.
#include "db_fixture.h"

#include <array>

namespace krs::test {
namespace {

// Drives a triangle entity that lives in a separately loaded module, through the base AcDbEntity
// interface alone. SetUp loads the module, which makes the class known by name, creates one
// triangle from its class descriptor and leaves it closed in model space. Each test then opens it
// by `id`, for write where it moves points, and compares the answers with coordinates worked out
// from the three corners. Points pass through sorted() where their order does not matter.
class CustomEntityProtocol : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The load has to come before the lookup, since the class is in the dictionary only once
        // the module has registered it. A failed assertion here in SetUp also keeps the test body
        // from running.
        ASSERT_TRUE(acrxDynamicLinker()->loadModule(L"TriangleEntity.arx", false));
        auto* cls = AcRxClass::cast(acrxClassDictionary()->at(L"TestTriangle"));
        ASSERT_TRUE(cls);
        auto* triangle = AcDbEntity::cast(cls->create());
        ASSERT_TRUE(triangle);
        id = append(triangle); // corners (0,0) (4,0) (0,3)
    }
    // Makes point lists comparable whatever their order or last-digit error: coordinates are
    // rounded to nine decimals, so 8/3 becomes 2.666666667, then the points are sorted by x, y and
    // z. Adding 0.0 turns a rounded -0.0 into 0.0.
    static std::vector<std::array<double, 3>> sorted(const AcGePoint3dArray& points) {
        std::vector<std::array<double, 3>> out;
        for (const AcGePoint3d& p : points)
            out.push_back({std::round(p.x * 1e9) / 1e9 + 0.0, std::round(p.y * 1e9) / 1e9 + 0.0,
                           std::round(p.z * 1e9) / 1e9 + 0.0});
        std::sort(out.begin(), out.end());
        return out;
    }
    AcDbObjectId id;
};

TEST_F(CustomEntityProtocol, SnapsThroughItsOverride) {
    Opened<AcDbEntity> triangle(id, AcDb::kForRead);
    AcGePoint3dArray points;
    AcDbIntArray ids;
    ASSERT_EQ(triangle->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(),
                                       points, ids),
              Acad::eOk);
    // The centre is the mean of the corners: x = (0+4+0)/3 = 4/3 and y = (0+0+3)/3 = 1.
    EXPECT_EQ(sorted(points), sorted({AcGePoint3d(4.0 / 3, 1, 0)}));
    // The form with an insertion matrix asks the override with the points in the entity's own
    // coordinates and carries the answers back.
    points.clear();
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    // The pick point (12,-1) is (2,-1) in the triangle's coordinates. The nearest point of the
    // bottom edge is (2,0), which the shift by 10 carries back to (12,0).
    ASSERT_EQ(triangle->getOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(12, -1, 0), AcGePoint3d(),
                                       AcGeMatrix3d(), points, ids, shift),
              Acad::eOk);
    EXPECT_TRUE(std::find(points.begin(), points.end(), AcGePoint3d(12, 0, 0)) != points.end());
}

TEST_F(CustomEntityProtocol, GripsInBothForms) {
    Opened<AcDbEntity> triangle(id, AcDb::kForWrite);
    AcGePoint3dArray points;
    AcDbIntArray modes, ids;
    ASSERT_EQ(triangle->getGripPoints(points, modes, ids), Acad::eOk);
    ASSERT_EQ(points.size(), 3u);
    // The plain form names grips by index: 1 is the second corner, which goes from (4,0) to (5,0).
    ASSERT_EQ(triangle->moveGripPointsAt(AcDbIntArray{1}, AcGeVector3d(1, 0, 0)), Acad::eOk);
    AcDbGripDataPtrArray grips;
    ASSERT_EQ(triangle->getGripPoints(grips, 0.01, 5, AcGeVector3d(0, 0, 1), 0), Acad::eOk);
    // Three corner grips come first, followed by two that do not stand for corners; the tests
    // below tell them apart by their flags.
    ASSERT_EQ(grips.size(), 5u);
    EXPECT_TRUE(grips[1]->gripPoint().isEqualTo(AcGePoint3d(5, 0, 0)));
    EXPECT_STREQ(grips[1]->toolTipFunc()(grips[1]), L"corner 2");
    EXPECT_TRUE(grips[3]->isTriggerGrip());
    EXPECT_TRUE(grips[4]->mapGripHotToRtClk());
    // This form names a grip by its application data instead of an index. Grip 2 is the third
    // corner, which goes from (0,3) to (0,4).
    ASSERT_EQ(triangle->moveGripPointsAt(AcDbVoidPtrArray{grips[2]->appData()}, AcGeVector3d(0, 1, 0), 0),
              Acad::eOk);
    triangle->gripStatus(AcDb::kGripsToBeDeleted);
    // The caller owns the grip data. It is freed only now because the move above still needed the
    // application data of one of them.
    for (AcDbGripData* grip : grips)
        delete grip;
    points.clear();
    triangle->getGripPoints(points, modes, ids);
    EXPECT_EQ(sorted(points), sorted({AcGePoint3d(0, 0, 0), AcGePoint3d(0, 4, 0), AcGePoint3d(5, 0, 0)}));
    EXPECT_NE(cadhost::transcript().find(L"Triangle grips: to be deleted"), std::wstring::npos);
}

TEST_F(CustomEntityProtocol, StretchesExplodesAndTransformsThroughItsOverrides) {
    Opened<AcDbEntity> triangle(id, AcDb::kForWrite);
    AcGePoint3dArray points;
    ASSERT_EQ(triangle->getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.size(), 3u);
    // Index 2 is the third corner, so the triangle becomes (0,0) (4,0) (0,4) for the steps that
    // follow.
    ASSERT_EQ(triangle->moveStretchPointsAt(AcDbIntArray{2}, AcGeVector3d(0, 1, 0)), Acad::eOk);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(triangle->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.size(), 3u);
    // Exploding hands back new entities that are in no drawing, one line for each side, so the
    // test must delete them.
    for (void* part : parts) {
        EXPECT_TRUE(AcDbLine::cast(static_cast<AcDbEntity*>(part)));
        delete static_cast<AcDbEntity*>(part);
    }
    // Half a turn about the origin takes (4,0) to (-4,0) and (0,4) to (0,-4). The copy below is
    // lifted by 2, which gives the box from (-4,-4,2) to (0,0,2).
    ASSERT_EQ(triangle->transformBy(AcGeMatrix3d::rotation(3.14159265358979323846, AcGeVector3d::kZAxis)),
              Acad::eOk);
    AcDbEntity* copy = nullptr;
    ASSERT_EQ(triangle->getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 2)), copy),
              Acad::eOk);
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->isA()->name(), L"TestTriangle");
    AcDbExtents extents;
    ASSERT_EQ(copy->getGeomExtents(extents), Acad::eOk);
    // Compared within a tolerance, because a rotation by a rounded pi leaves tiny residues in the
    // coordinates.
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(-4, -4, 2), AcGeTol()));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(0, 0, 2), AcGeTol()));
    delete copy;
}

TEST_F(CustomEntityProtocol, IntersectionsBothWays) {
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(-1, 1, 0), AcGePoint3d(5, 1, 0)));
    Opened<AcDbEntity> triangle(id, AcDb::kForRead);
    Opened<AcDbEntity> line(lineId, AcDb::kForRead);
    // The hypotenuse from (4,0) to (0,3) meets y = 1 at x = 8/3.
    const auto expected = sorted({AcGePoint3d(0, 1, 0), AcGePoint3d(8.0 / 3, 1, 0)});
    AcGePoint3dArray points;
    // Neither entity is extended, so only real crossings count. The line runs from x = -1 to x = 5
    // and so reaches past both sides of the triangle.
    ASSERT_EQ(triangle->intersectWith(line.object, AcDb::kOnBothOperands, points), Acad::eOk);
    EXPECT_EQ(sorted(points), expected);
    points.clear();
    // A native entity asks the application's entity, which knows its geometry.
    ASSERT_EQ(line->intersectWith(triangle.object, AcDb::kOnBothOperands, points), Acad::eOk);
    EXPECT_EQ(sorted(points), expected);
    // Seen on the XY plane from a line above it.
    const AcDbObjectId highId = append(new AcDbLine(AcGePoint3d(-1, 1, 5), AcGePoint3d(5, 1, 5)));
    Opened<AcDbEntity> high(highId, AcDb::kForRead);
    points.clear();
    // The two lie 5 apart and do not meet in space; they cross only when projected onto the plane.
    // The points are reported on the entity that was asked, hence z = 5.
    ASSERT_EQ(high->intersectWith(triangle.object, AcDb::kOnBothOperands, AcGePlane(), points), Acad::eOk);
    EXPECT_EQ(sorted(points), sorted({AcGePoint3d(0, 1, 5), AcGePoint3d(8.0 / 3, 1, 5)}));
}

TEST_F(CustomEntityProtocol, ListsCopiesAndDefaultsItDoesNotOverride) {
    Opened<AcDbEntity> triangle(id, AcDb::kForRead);
    // Emptied first, so that the text found below can only come from this listing.
    cadhost::clearTranscript();
    triangle->list();
    EXPECT_NE(cadhost::transcript().find(L"TESTTRIANGLE  handle"), std::wstring::npos);
    EXPECT_NE(cadhost::transcript().find(L"    triangle (0,0) (4,0) (0,3)"), std::wstring::npos);
    AcGePlane plane;
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    EXPECT_EQ(triangle->getPlane(plane, planarity), Acad::eOk);
    EXPECT_TRUE(triangle->isPlanar());
    // Deep clone into model space through its filing.
    Opened<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForWrite);
    AcDbIdMapping map;
    AcDbObject* clone = nullptr;
    // The clone comes back open, so the test closes it once its class has been checked.
    ASSERT_EQ(triangle->deepClone(space.object, clone, map), Acad::eOk);
    EXPECT_STREQ(clone->isA()->name(), L"TestTriangle");
    clone->close();
    // What it leaves to the host: sub-entities are not named, no compound transform.
    int count = 0;
    AcDbFullSubentPath* paths = nullptr;
    EXPECT_EQ(triangle->getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, 1, AcGePoint3d(), AcGeMatrix3d(),
                                                 count, paths),
              Acad::eNotApplicable);
    AcGeMatrix3d transform;
    EXPECT_EQ(triangle->getCompoundObjectTransform(transform), Acad::eNotApplicable);
}

} // namespace
} // namespace krs::test
