// The builders of host entities from platform geometry: arrows with their exact vertices, polylines
// (elevation and normal), arcs, texts, triangles and wipeouts.
#include "KRSGeometry/krsText.h"
#include "geometry/KrsArrowEntities.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry_fixture.h"

#include <numbers>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using krs::test::GeometryTest;

using EntityBuilders = GeometryTest;

// The vertices of an arrow in world coordinates, in the order they are stored. Of a solid only the
// first three points are read. Any other class gives an empty list, which the size check in the
// test then catches.
std::vector<AcGePoint3d> cornersOf(const AcDbEntity* entity) {
    std::vector<AcGePoint3d> points;
    if (const AcDbSolid* solid = AcDbSolid::cast(entity)) {
        for (uint16_t i = 0; i < 3; ++i) {
            AcGePoint3d p;
            solid->getPointAt(i, p);
            points.push_back(p);
        }
    } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
        for (unsigned i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d p;
            polyline->getPointAt(i, p);
            points.push_back(p);
        }
    }
    return points;
}
// The point at the given angle and distance from q in the XY plane, with the z of q kept. Angles
// are in radians.
AcGePoint3d polar(const AcGePoint3d& q, double angle, double distance) {
    return AcGePoint3d(q.x + distance * std::cos(angle), q.y + distance * std::sin(angle), q.z);
}

// Tip (2, 1), pointing along (0, 1) (phi = pi/2), size 3, line width 0.5.
TEST_F(EntityBuilders, ArrowsOfEveryTypeWithTheirVertices) {
    const AcGePoint3d p(2, 1, 0);
    const double phi = std::numbers::pi / 2, s = 3, w = 0.5;
    // The tip of the line's centre is set forward by half the width over the sine of 45 degrees,
    // 0.25 / 0.707107 or about 0.354. The outer corner of the two wide strokes then falls on p
    // itself.
    const AcGePoint3d apex = polar(p, phi, w * 0.5 / 0.707107);
    // With size 3 and width 0.5 this is (3 - 0.177) / 0.707107, about 3.993. The factors with six
    // decimals have to stay as they are: the exact square root differs by about 2e-7, and the
    // vertices are compared to 1e-9.
    const double leg = (s - w * 0.5 * 0.707107) / 0.707107;
    // One and a half line widths ahead of the tip, at y = 1.75.
    const AcGePoint3d base(2, 1 + w * 1.5, 0);
    // Types 6 and 9 are mirror images of each other about the direction of the arrow. Their side
    // point lies at 0.174533 radians, which is 10 degrees, and at 3 / 0.984808, the size over the
    // cosine of that angle, so it is level with the third vertex at distance 3.
    const struct {
        int type;
        AcRxClass* cls;
        std::vector<AcGePoint3d> vertices;
        bool closed;
        double width;
    } rows[] = {
        {1,
         AcDbSolid::desc(),
         {p, polar(p, phi + 0.165806, s / 0.984808), polar(p, phi - 0.165806, s / 0.984808)},
         false,
         0},
        {2, AcDbPolyline::desc(), {AcGePoint3d(2.75, 1, 0), AcGePoint3d(1.25, 1, 0)}, true, s},
        {4,
         AcDbSolid::desc(),
         {polar(p, phi + std::numbers::pi / 2, s / 0.866025 * 0.5), polar(p, phi, s),
          polar(p, phi - std::numbers::pi / 2, s / 0.866025 * 0.5)},
         false,
         0},
        {6, AcDbSolid::desc(), {p, polar(p, phi + 0.174533, s / 0.984808), polar(p, phi, s)}, false, 0},
        {9, AcDbSolid::desc(), {p, polar(p, phi - 0.174533, s / 0.984808), polar(p, phi, s)}, false, 0},
        {8,
         AcDbPolyline::desc(),
         {polar(apex, phi + std::numbers::pi / 4, leg), apex, polar(apex, phi - std::numbers::pi / 4, leg)},
         false,
         w},
        {13,
         AcDbPolyline::desc(),
         {polar(base, phi - std::numbers::pi / 2, s / 2), polar(base, phi + std::numbers::pi / 2, s / 2)},
         false,
         w},
        {17,
         AcDbPolyline::desc(),
         {polar(p, phi + 0.165806, s / 0.984808), p, polar(p, phi - 0.165806, s / 0.984808)},
         false,
         0},
        {23,
         AcDbPolyline::desc(),
         {polar(p, phi - 3 * std::numbers::pi / 4, s * 0.707107),
          polar(p, phi + std::numbers::pi / 4, s * 0.707107)},
         false,
         w},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        KrsEntityGeometry geometry;
        geometry.setGeometryType(kKrsArrow);
        krsArrow* arrow = geometry.getArrow();
        arrow->tip = KrGePoint3d(2, 1, 0);
        // Deliberately not a unit vector: only its angle may count, or all distances would double.
        arrow->direction = KrGeVector3d(0, 2, 0);
        arrow->arrowType = row.type;
        arrow->size = s;
        arrow->lineWidth = w;
        AcDbEntity* made = nullptr;
        ASSERT_EQ(krsCreateEntityFromGeometry(made, geometry, 0, nullptr, nullptr), S_OK);
        // The caller owns the new entity, as it is in no database; the pointer takes it over
        // before the next assertion can leave the test.
        std::unique_ptr<AcDbEntity> entity(made);
        // Compares the exact class, which a cast would not do, since a cast also accepts derived
        // classes.
        ASSERT_EQ(entity->isA(), row.cls);
        const std::vector<AcGePoint3d> corners = cornersOf(entity.get());
        ASSERT_EQ(corners.size(), row.vertices.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_NEAR(corners[i].x, row.vertices[i].x, 1e-9) << i;
            EXPECT_NEAR(corners[i].y, row.vertices[i].y, 1e-9) << i;
        }
        if (const AcDbPolyline* polyline = AcDbPolyline::cast(made)) {
            EXPECT_EQ(polyline->isClosed(), row.closed);
            EXPECT_NEAR(polyline->constantWidth(), row.width, 1e-12);
            double bulge = 0;
            polyline->getBulgeAt(0, bulge);
            // Type 2 is closed over two vertices with a half circle from the first. The comparison
            // is exact because straight segments must have no bulge at all.
            EXPECT_EQ(bulge, row.type == 2 ? 1.0 : 0.0);
        }
    }
}

TEST_F(EntityBuilders, UnknownArrowTypesGiveNoEntity) {
    // The number of the type is not checked beforehand; for a type without an arrow the result is
    // null, so callers have to be ready for it.
    for (int type : {0, 3, 5, 24}) {
        SCOPED_TRACE(type);
        krsArrow arrow;
        arrow.arrowType = type;
        EXPECT_EQ(krsCreateArrowEntity(arrow, db.get(), 0), nullptr);
    }
}

// Type 23 turns by a right angle when the document's parameter 6244 is set.
TEST_F(EntityBuilders, ObliqueTickTurnsWithTheDocumentParameter) {
    // The parameter is kept per database, so the arrow has to be created with the same database
    // for it to take effect.
    documents.documents[db.get()].value6244 = true;
    krsArrow arrow;
    arrow.arrowType = 23;
    arrow.size = 2;
    std::unique_ptr<AcDbEntity> entity(krsCreateArrowEntity(arrow, db.get(), 0));
    const std::vector<AcGePoint3d> corners = cornersOf(entity.get());
    ASSERT_EQ(corners.size(), 2u);
    // The arrow keeps its default tip and direction, the origin and +X. The angle is then 90 - 135
    // = -45 degrees and the distance 1.414, which gives about (1, -1). Without the parameter the
    // same corner would be at about (-1, -1).
    const AcGePoint3d expected =
        polar(AcGePoint3d(0, 0, 0), std::numbers::pi / 2 - 3 * std::numbers::pi / 4, 2 * 0.707107);
    EXPECT_NEAR(corners[0].x, expected.x, 1e-9);
    EXPECT_NEAR(corners[0].y, expected.y, 1e-9);
}

TEST_F(EntityBuilders, PolylineElevationIsRoundedAndTheNormalKept) {
    krsPline3d platform;
    for (const KrGePoint3d& p :
         {KrGePoint3d(0, 0, 5.00000004), KrGePoint3d(3, 0, 5.00000004), KrGePoint3d(3, 2, 5.00000004)})
        platform.addVertex(p);
    // The plane is level, so the host polyline stays at +Z even though this normal points down.
    // With -Z as its normal the host would mirror the x axis, and the vertex (3, 2) would have to
    // be stored as (-3, 2).
    platform.setNormal(KrGeVector3d(0, 0, -1));
    AcDbPolyline target;
    // These vertices have to disappear: the conversion replaces the contents of the target, so 3
    // vertices are expected and not 5.
    target.addVertexAt(0, AcGePoint2d(9, 9));
    target.addVertexAt(1, AcGePoint2d(8, 8));
    ASSERT_EQ(krsConvertPline3dToPolyline(&target, platform), S_OK);
    // Exact on purpose: the elevation 5.00000004 has to be rounded to 5, not merely come close to
    // it.
    EXPECT_EQ(target.elevation(), 5.0);
    EXPECT_EQ(target.normal(), AcGeVector3d(0, 0, 1));
    ASSERT_EQ(target.numVerts(), 3u);
    AcGePoint2d p;
    target.getPointAt(0, p);
    EXPECT_EQ(p, AcGePoint2d(0, 0));
    target.getPointAt(2, p);
    EXPECT_EQ(p, AcGePoint2d(3, 2));
}

TEST_F(EntityBuilders, PolylineOutOfItsPlaneTakesThePlatformNormal) {
    // All three points satisfy z = y, the plane through the origin with the normal (0, -1, 1),
    // which is why an elevation of 0 is expected.
    krsPline3d platform;
    platform.addVertex(KrGePoint3d(0, 0, 0));
    platform.addVertex(KrGePoint3d(0, 2, 2));
    platform.addVertex(KrGePoint3d(1, 2, 2), 0.5);
    platform.setNormal(KrGeVector3d(0, -1, 1));
    platform.setClosed(true);
    platform.setConstantWidth(0.1);
    AcDbPolyline target;
    ASSERT_EQ(krsConvertPline3dToPolyline(&target, platform), S_OK);
    // The normal given is not of length 1, so only the direction is compared.
    EXPECT_TRUE(target.normal().isParallelTo(AcGeVector3d(0, -1, 1)));
    EXPECT_NEAR(target.elevation(), 0, 1e-12);
    EXPECT_TRUE(target.isClosed());
    EXPECT_NEAR(target.constantWidth(), 0.1, 1e-12);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        AcGePoint3d world;
        // Takes the overload with a 3D point, which gives world coordinates. The 2D one would give
        // coordinates in the tilted plane, which cannot be compared with the platform's vertices.
        target.getPointAt(i, world);
        const KrGePoint3d expected = platform.vertexAt(static_cast<int>(i));
        EXPECT_NEAR(world.x, expected.x, 1e-9);
        EXPECT_NEAR(world.y, expected.y, 1e-9);
        EXPECT_NEAR(world.z, expected.z, 1e-9);
    }
    double bulge = 0;
    target.getBulgeAt(2, bulge);
    // The bulge sits on the last vertex and so belongs to the closing segment; it must not be lost
    // with the polyline closed.
    EXPECT_EQ(bulge, 0.5);
}

TEST_F(EntityBuilders, PolylineWithoutVerticesIsRefused) {
    AcDbPolyline target;
    EXPECT_EQ(krsConvertPline3dToPolyline(&target, krsPline3d()), E_INVALIDARG);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: poly.numVerts() == 0 "));
}

TEST_F(EntityBuilders, ArcAnglesShiftByTheReferenceVectorsAngle) {
    // Reference vector at 90 degrees from the plane's own x axis (the world x axis for +Z).
    const KrGeCircArc3d arc(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, KrGeVector3d::kYAxis, 2, 0.25, 1.0);
    AcDbArc host;
    ASSERT_TRUE(krsArcToAcDbArc(arc, &host));
    // The platform counts the angles from its reference vector, the host from the x axis of the
    // plane. With the reference along Y each angle grows by a quarter turn: 0.25 becomes about
    // 1.821 and 1.0 about 2.571.
    EXPECT_NEAR(host.startAngle(), 0.25 + std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(host.endAngle(), 1.0 + std::numbers::pi / 2, 1e-12);
    // A missing target is reported and answered with false.
    EXPECT_FALSE(krsArcToAcDbArc(arc, nullptr));
    EXPECT_TRUE(reported(L"RETERRIF3 marco, expr: !pArc "));
    // A whole circle becomes a circle.
    KrsEntityGeometry geometry(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 3));
    AcDbEntity* made = nullptr;
    ASSERT_EQ(krsCreateEntityFromGeometry(made, geometry, 0, nullptr, nullptr), S_OK);
    std::unique_ptr<AcDbEntity> owned(made);
    EXPECT_EQ(made->isA(), AcDbCircle::desc());
}

TEST_F(EntityBuilders, TrianglesBecomeFacesWithEveryEdgeVisible) {
    KrsEntityGeometry geometry;
    geometry.setGeometryType(kKrsTriangleSegment);
    krsTriangle* t = geometry.getTriangleSegment();
    t->points[0] = KrGePoint3d(0, 0, 0), t->points[1] = KrGePoint3d(1, 0, 0),
    t->points[2] = KrGePoint3d(0, 1, 1);
    AcDbEntity* made = nullptr;
    ASSERT_EQ(krsCreateEntityFromGeometry(made, geometry, 0, nullptr, nullptr), S_OK);
    std::unique_ptr<AcDbEntity> owned(made);
    const AcDbFace* face = AcDbFace::cast(made);
    ASSERT_NE(face, nullptr);
    AcGePoint3d corner;
    face->getVertexAt(2, corner);
    EXPECT_EQ(corner, AcGePoint3d(0, 1, 1));
    // A host face has four edges even when it shows a triangle, so the fourth has to be visible as
    // well.
    for (uint16_t i = 0; i < 4; ++i) {
        bool visible = false;
        face->isEdgeVisibleAt(i, visible);
        EXPECT_TRUE(visible) << i;
    }
}

TEST_F(EntityBuilders, FitTextTakesItsWidthAlongTheDirection) {
    krsText text;
    text.text() = L"Fit";
    text.position() = KrGePoint3d(1, 1, 0);
    text.direction() = KrGeVector3d(0, 2, 0);
    // The end point is the position plus 4 along the unit direction: (1, 1) becomes (1, 5). With
    // the direction of length 2 taken as it is, the point would land at (1, 9).
    text.fitLength() = 4;
    // The host allows fitted text only on the baseline, so this mode has to give way to kTextBase.
    text.verticalMode() = 2;
    // Neither this oblique angle nor the width factor of 0 below may reach the host text; both are
    // replaced by the values of the text style.
    text.oblique() = -10;
    text.widthFactor() = 0;
    AcDbText host;
    ASSERT_EQ(krsTextToAcDbText(&host, text), S_OK);
    EXPECT_EQ(host.horizontalMode(), AcDb::kTextFit);
    EXPECT_EQ(host.verticalMode(), AcDb::kTextBase);
    EXPECT_EQ(host.alignmentPoint(), AcGePoint3d(1, 5, 0));
    EXPECT_NEAR(host.rotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_STREQ(host.textStringConst(), L"Fit");
    // Oblique and width from the style the text takes (the drawing's current one here).
    EXPECT_EQ(host.oblique(), 0.0);
    EXPECT_EQ(host.widthFactor(), 1.0);
}

TEST_F(EntityBuilders, WipeoutCoversTheContour) {
    krsPline3d contour;
    for (const KrGePoint3d& p : {KrGePoint3d(2, 2, 0), KrGePoint3d(6, 2, 0), KrGePoint3d(6, 4, 0)})
        contour.addVertex(p);
    contour.setClosed(true);
    AcDbEntity* made = nullptr;
    ASSERT_EQ(krsCreateWipeoutFromContour(made, contour, 0, nullptr, nullptr, 0), S_OK);
    std::unique_ptr<AcDbEntity> owned(made);
    const AcDbWipeout* wipeout = AcDbWipeout::cast(made);
    ASSERT_NE(wipeout, nullptr);
    AcGePoint3dArray vertices;
    wipeout->getVertices(vertices);
    // The boundary of the wipeout has more points than the three of the contour, so the test
    // checks the range and the first point instead of comparing the lists.
    ASSERT_GT(vertices.size(), 3u);
    for (const AcGePoint3d& v : vertices) {
        EXPECT_GE(v.x, 2 - 1e-9);
        EXPECT_LE(v.x, 6 + 1e-9);
        EXPECT_GE(v.y, 2 - 1e-9);
        EXPECT_LE(v.y, 4 + 1e-9);
    }
    EXPECT_NEAR(vertices.front().x, 2, 1e-9);
    EXPECT_NEAR(vertices.front().y, 2, 1e-9);
    // The colour has to be set as an RGB white and not as a colour index.
    EXPECT_TRUE(made->color().isByColor());
    EXPECT_EQ(made->color().rgb(), 0xFFFFFFu);
}

TEST_F(EntityBuilders, WipeoutRefusesAShortOrOpenContour) {
    // Each contour breaks just one of the two conditions: this one is closed but has only two
    // vertices, the other has three but is open.
    krsPline3d two;
    two.addVertex(KrGePoint3d(0, 0, 0));
    two.addVertex(KrGePoint3d(1, 0, 0));
    two.setClosed(true);
    krsPline3d open;
    for (const KrGePoint3d& p : {KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0), KrGePoint3d(1, 1, 0)})
        open.addVertex(p);
    for (const krsPline3d* contour : {&two, &open}) {
        // Starts out as a value that is not null and is never followed, so the check below proves
        // that a refused contour clears the pointer.
        AcDbEntity* made = reinterpret_cast<AcDbEntity*>(1);
        EXPECT_EQ(krsCreateWipeoutFromContour(made, *contour, 0, nullptr, nullptr, 0), E_FAIL);
        EXPECT_EQ(made, nullptr);
    }
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: _contour.numVerts() < 3 || !_contour.isClosed() "));
}

} // namespace
