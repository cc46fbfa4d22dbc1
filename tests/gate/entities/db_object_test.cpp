// krsDbObject answering the host's queries from the platform geometry: the curve protocol against the
// platform curve's own values, transformations that are refused or passed on, and the closest point
// along a direction, which the platform geometry cannot give.
#include "entities/krsDbObject.h"

#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

namespace {

// A platform entity whose view draws one line from (1,2,0) to (7,10,0).
class LineObject : public krs::test::PlainDbEntity {
public:
    LineObject() {
        auto* view = new IKrEntity;
        // The line runs along (6,8,0) and is 10 long, so its points are easy to work out by hand.
        view->m_Geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(1, 2, 0), KrGePoint3d(7, 10, 0))));
        m_pStdGeometry = view;
        // The view now lives through m_pStdGeometry alone.
        view->Release();
    }
    // Relies on the constructor having added exactly this one curve. The reference is valid only
    // while the object and its geometry live.
    const KrGeCurve3d& line() const { return *m_pStdGeometry->m_Geometry[0].curve(); }
};

class DbObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = new LineObject;
        entity.attach(object);
        // The entity holds the object from here on; the raw pointer stays usable because entity
        // lives as long as the fixture.
        object->Release();
    }
    krsDbObject entity;
    LineObject* object = nullptr;
};

AcGePoint3d ac(const KrGePoint3d& p) {
    return AcGePoint3d(p.x, p.y, p.z);
}

TEST_F(DbObjectTest, TheCurveQueriesAnswerThePlatformCurvesOwnValues) {
    // Expected values are asked of the curve itself, so the test does not depend on how the line
    // is parametrised.
    const KrGeCurve3d& line = object->line();
    AcGePoint3d point;
    double param = 0;
    SCOPED_TRACE("start and end");
    ASSERT_EQ(entity.getStartPoint(point), Acad::eOk);
    EXPECT_EQ(point, ac(line.evalPoint(line.interval().lowerBound())));
    ASSERT_EQ(entity.getEndPoint(point), Acad::eOk);
    EXPECT_EQ(point, ac(line.evalPoint(line.interval().upperBound())));
    ASSERT_EQ(entity.getStartParam(param), Acad::eOk);
    EXPECT_EQ(param, line.interval().lowerBound());
    ASSERT_EQ(entity.getEndParam(param), Acad::eOk);
    EXPECT_EQ(param, line.interval().upperBound());
    EXPECT_FALSE(entity.isClosed());

    const struct {
        // (4,6,0) is the midpoint. (0,10,0) projects to 58/100 of the way along, at (4.48,6.64,0).
        // (20,20,0) projects to 2.58 lengths, well past the end.
        const char* name;
        AcGePoint3d given;
    } rows[] = {{"on the line", AcGePoint3d(4, 6, 0)},
                {"beside it", AcGePoint3d(0, 10, 0)},
                {"beyond the end", AcGePoint3d(20, 20, 0)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const KrGePoint3d given(row.given.x, row.given.y, row.given.z);
        ASSERT_EQ(entity.getParamAtPoint(row.given, param), Acad::eOk);
        EXPECT_DOUBLE_EQ(param, line.paramOf(given));
        // Uses the parameter just returned for the given point, so the two queries are checked as
        // a pair.
        ASSERT_EQ(entity.getPointAtParam(param, point), Acad::eOk);
        EXPECT_EQ(point, ac(line.evalPoint(param)));
        ASSERT_EQ(entity.getClosestPointTo(row.given, point), Acad::eOk);
        EXPECT_EQ(point, ac(line.closestPointTo(given)));
    }
}

TEST_F(DbObjectTest, TheClosestPointAlongADirectionAnswersItsFailure) {
    // The start value differs from the expected one, so the check below proves that the failing
    // call writes the given point into the result.
    AcGePoint3d point(9, 9, 9);
    EXPECT_NE(entity.getClosestPointTo(AcGePoint3d(0, 10, 0), AcGeVector3d(0, 0, 1), point), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(0, 10, 0));
    // An entity with no platform object must fail as well, here and in the start point query.
    krsDbObject empty;
    EXPECT_NE(empty.getClosestPointTo(AcGePoint3d(1, 1, 0), AcGeVector3d(0, 0, 1), point), Acad::eOk);
    EXPECT_NE(empty.getStartPoint(point), Acad::eOk);
}

TEST_F(DbObjectTest, OnlyUniformlyScaledOrthogonalTransformationsReachThePlatformGeometry) {
    AcGeMatrix3d stretch;
    // The matrix starts as the identity, so only this entry makes the scale uneven.
    stretch.entry[0][0] = 2; // x doubled, y kept
    EXPECT_EQ(entity.subTransformBy(stretch), KRS_E_CANNOT_SCALE_NON_UNIFORMLY);
    AcGePoint3d point;
    entity.getEndPoint(point);
    EXPECT_EQ(point, AcGePoint3d(7, 10, 0));
    // Must be checked before the accepted move below, which sets this flag.
    EXPECT_EQ(object->m_lStatus & KRS_OBJECT_HOST_CHANGED, 0);

    AcGeMatrix3d move;
    // Column 3 holds the translation: the end (7,10,0) moves by (10,-2,0) to (17,8,0).
    move.entry[0][3] = 10;
    move.entry[1][3] = -2;
    EXPECT_EQ(entity.subTransformBy(move), Acad::eOk);
    entity.getEndPoint(point);
    EXPECT_EQ(point, AcGePoint3d(17, 8, 0));
    EXPECT_NE(object->m_lStatus & KRS_OBJECT_HOST_CHANGED, 0);
}

TEST_F(DbObjectTest, APlainEntityReportsTheClassKrsDbObject) {
    // The class must be registered with the host before desc() and isA() can be compared.
    krsDbObject::rxInit();
    EXPECT_EQ(entity.isA(), krsDbObject::desc());
    EXPECT_NE(entity.m_nEntityFlags & KRS_ENTITY_DBOBJECT, 0u);
}

} // namespace
