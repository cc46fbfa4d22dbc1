// transformBy per kind: every content ends where its points go when they are moved by hand with the
// same matrix (a quarter turn about Z, scale 2, then a move), directions turn, lengths double.
#include "variant_fixture.h"

#include "KRSGeometry/krsRepeatedShape.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using variant_test::MakeText;

// The matrix, written out: (x, y, z) -> (5 - 2y, -1 + 2x, 3 + 2z).
KrGeMatrix3d Matrix() {
    // The bytes are copied over the whole matrix, which relies on its entries being sixteen
    // doubles stored row by row with the move in the last column. As an example, (1, 2, 3) goes to
    // (1, 1, 9).
    KrGeMatrix3d m;
    const double rows[4][4] = {{0, -2, 0, 5}, {2, 0, 0, -1}, {0, 0, 2, 3}, {0, 0, 0, 1}};
    std::memcpy(static_cast<void*>(&m), rows, sizeof rows);
    return m;
}
// Written as plain arithmetic, so the expected values do not depend on the library's own matrix
// product.
KrGePoint3d Moved(const KrGePoint3d& p) {
    return {5 - 2 * p.y, -1 + 2 * p.x, 3 + 2 * p.z};
}
// A unit direction after the quarter turn.
KrGeVector3d Turned(const KrGeVector3d& v) {
    // Scale and move are left out because a unit direction keeps its length and has no position:
    // the X axis becomes the Y axis, and Y becomes minus X.
    return {-v.y, v.x, v.z};
}
// A point placed by a matrix, multiplied out by hand.
KrGePoint3d Placed(const KrGeMatrix3d& m, const KrGePoint3d& p) {
    // The bottom row is not used, so this holds for matrices whose last row is (0, 0, 0, 1).
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = m.entry[r][0] * p.x + m.entry[r][1] * p.y + m.entry[r][2] * p.z + m.entry[r][3];
    return {out[0], out[1], out[2]};
}

// The kinds without an accessor are reached through the storage: in place at its start, or behind
// the owning pointer in its first word.
template <class T> T* InPlace(const KrsEntityGeometry& g) {
    // Nothing checks the kind. The caller must have set a kind whose content is a T stored in
    // place, and the returned pointer can write even though g is const.
    return reinterpret_cast<T*>(const_cast<KrsEntityGeometry*>(&g));
}
template <class T> T* OnHeap(const KrsEntityGeometry& g) {
    T* p;
    // Copies the pointer, not the content: the variant stays the owner, and the result is valid
    // only as long as the variant keeps that content.
    std::memcpy(&p, &g, sizeof p);
    return p;
}

// What a content is measured by: points that move, unit directions that turn, lengths that scale.
struct Shape {
    // After the transform these are compared with Moved, the directions with Turned once both are
    // made unit length, and the lengths with twice their old value.
    std::vector<KrGePoint3d> points;
    std::vector<KrGeVector3d> directions;
    std::vector<double> lengths;
};

// The test sets the kind first, then calls fill, then calls shape before and after the transform.
// A shape function must therefore list its values in the same order both times and return copies,
// since the content changes in between.
struct Row {
    const char* name;
    int32_t kind;
    std::function<void(KrsEntityGeometry&)> fill;
    std::function<Shape(const KrsEntityGeometry&)> shape;
};

std::vector<Row> TransformRows() {
    const double quarter = std::numbers::pi / 2;
    return {
        {"point", kKrsPoint, [](KrsEntityGeometry& g) { *g.point() = KrGePoint3d(1, 2, 3); },
         [](const KrsEntityGeometry& g) {
             return Shape{{*g.point()}, {}, {}};
         }},
        {"vertex", kKrsVertex, [](KrsEntityGeometry& g) { *g.point() = KrGePoint3d(-1, 0, 4); },
         [](const KrsEntityGeometry& g) {
             return Shape{{*g.point()}, {}, {}};
         }},
        {"dimension arrow", kKrsDimArrow,
         [](KrsEntityGeometry& g) {
             // There is no accessor for this kind, so the content is reached through the owning
             // pointer that setGeometryType left in the storage.
             krsDimArrow* a = OnHeap<krsDimArrow>(g);
             a->position = KrGePoint3d(1, 0, 0);
             a->direction = KrGeVector3d(1, 1, 0);
             a->size = 1.5;
         },
         [](const KrsEntityGeometry& g) {
             const krsDimArrow* a = OnHeap<krsDimArrow>(g);
             // The direction (1, 1, 0) is not of unit length, so it is normalised here; its length
             // is not part of the check, whereas the size must go from 1.5 to 3.
             return Shape{{a->position}, {a->direction.normal()}, {a->size}};
         }},
        {"repeated shape", kKrsRepeatedShape,
         [](KrsEntityGeometry& g) {
             krsRepeatedShape* r = g.getRepeatedShape();
             // The path ends at (0, 0, 0) and (4, 0, 0) must land on (5, -1, 3) and (5, 7, 3),
             // while the three pattern lengths double along with it.
             r->path.setLine(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(4, 0, 0)));
             r->rLineLength = 1.0;
             r->rSpaceLength = 0.5;
             r->rOffset = 0.25;
         },
         [](const KrsEntityGeometry& g) {
             const krsRepeatedShape* r = g.getRepeatedShape();
             const KrGeLineSeg3d* path = r->path.line();
             return Shape{
                 {path->startPoint(), path->endPoint()}, {}, {r->rLineLength, r->rSpaceLength, r->rOffset}};
         }},
        {"object reference", kKrsObjGeomRef,
         [](KrsEntityGeometry& g) {
             // Writes just the move column and leaves the rest of the default matrix as it is.
             KrGeMatrix3d& m = g.getObjGeomRef()->matrix;
             m.entry[0][3] = 1;
             m.entry[1][3] = 2;
             m.entry[2][3] = 3;
         },
         [](const KrsEntityGeometry& g) {
             const KrGeMatrix3d& m = g.getObjGeomRef()->matrix;
             // The placed origin starts at (1, 2, 3) and must end at (1, 1, 9), which requires the
             // new matrix to be applied after the stored one. The second point also catches a lost
             // turn or scale.
             return Shape{{Placed(m, KrGePoint3d(0, 0, 0)), Placed(m, KrGePoint3d(1, 0, 0))}, {}, {}};
         }},
        {"mesh", kKrsMesh,
         [](KrsEntityGeometry& g) {
             krsMesh* mesh = g.getMesh();
             // The product of rows and columns must match the four vertices added below.
             mesh->rows = mesh->columns = 2;
             for (const KrGePoint3d& p :
                  {KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0), KrGePoint3d(0, 1, 1), KrGePoint3d(1, 1, 1)})
                 mesh->vertices.Add(p);
         },
         [](const KrsEntityGeometry& g) {
             const krsMesh* mesh = g.getMesh();
             // Copies the vertices out of the mesh's own array, which the transform is about to
             // change.
             return Shape{
                 {mesh->vertices.GetData(), mesh->vertices.GetData() + mesh->vertices.GetSize()}, {}, {}};
         }},
        {"line", kKrsLine,
         [](KrsEntityGeometry& g) { g.setLine(KrGeLineSeg3d(KrGePoint3d(1, 0, 0), KrGePoint3d(3, 4, 5))); },
         [](const KrsEntityGeometry& g) {
             return Shape{{g.line()->startPoint(), g.line()->endPoint()}, {}, {}};
         }},
        {"circular arc", kKrsCircArc,
         [quarter](KrsEntityGeometry& g) {
             // The quarter arc runs from (3, 1, 0) to (1, 3, 0). Moved, its centre is (3, 1, 3)
             // and its ends are (3, 5, 3) and (-1, 1, 3), each 4 away, which is twice the radius.
             g.setCircArc(KrGeCircArc3d(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2.0,
                                        0.0, quarter));
         },
         [](const KrsEntityGeometry& g) {
             const KrGeCircArc3d* a = g.circArc();
             return Shape{{a->center(), a->startPoint(), a->endPoint()}, {a->normal()}, {a->radius()}};
         }},
        {"elliptic arc", kKrsEllipticArc,
         [quarter](KrsEntityGeometry& g) {
             g.setEllipArc(KrGeEllipArc3d(KrGePoint3d(1, 0, 0), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis,
                                          3.0, 1.0, 0.0, quarter));
         },
         [](const KrsEntityGeometry& g) {
             const KrGeEllipArc3d* a = g.ellipArc();
             // Both ends are measured besides the centre: (4, 0, 0) goes to (5, 7, 3) and (1, 1,
             // 0) to (3, 1, 3). An ellipse with swapped radii or shifted angles would miss them.
             return Shape{{a->center(), a->startPoint(), a->endPoint()},
                          {a->majorAxis(), a->normal()},
                          {a->majorRadius(), a->minorRadius()}};
         }},
        {"spline", kKrsSpline,
         [](KrsEntityGeometry& g) {
             // Three control points of degree 2 need 3 + 2 + 1 = 6 knots.
             const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 0, 1, 1, 1});
             g.setSpline(KrGeNurbCurve3d(2, knots, KrGePoint3dArray{{0, 0, 0}, {1, 2, 0}, {3, 0, 1}}));
         },
         [](const KrsEntityGeometry& g) {
             const KrGeNurbCurve3d* s = g.spline();
             // The point at 0.5 weighs the control points 1/4, 1/2, 1/4, giving (1.25, 1, 0.25),
             // which must move to (3, 1.5, 3.5). This checks that knots and control points still
             // fit together.
             return Shape{
                 {s->controlPointAt(0), s->controlPointAt(1), s->controlPointAt(2), s->evalPoint(0.5)},
                 {},
                 {}};
         }},
        {"polyline", kKrsPolyline,
         [](KrsEntityGeometry& g) {
             krsPline3d* p = g.polyline();
             // The bulge of 1 makes the first segment a half circle over a chord of length 2. Its
             // middle lies 1 from the chord's middle and must lie 2 from it afterwards, so the
             // bulge itself must not be scaled.
             p->addVertex(KrGePoint3d(0, 0, 0), 1.0);
             p->addVertex(KrGePoint3d(2, 0, 0));
             p->addVertex(KrGePoint3d(2, 2, 0));
         },
         [](const KrsEntityGeometry& g) {
             const krsPline3d* p = g.polyline();
             // The middle of the half circle of the first segment, and the polyline's normal.
             return Shape{
                 {p->vertexAt(0), p->vertexAt(1), p->vertexAt(2), p->evalPoint(0.5)}, {p->normal()}, {}};
         }},
        {"infinite line", kKrsXLine,
         [](KrsEntityGeometry& g) { g.setXLine(KrGeLine3d(KrGePoint3d(1, 1, 1), KrGeVector3d(0, 3, 4))); },
         [](const KrsEntityGeometry& g) {
             // The direction was given with length 5; the test normalises both sides, so (0, 0.6,
             // 0.8) must become (-0.6, 0, 0.8).
             return Shape{{g.getXLine()->pointOnLine()}, {g.getXLine()->direction()}, {}};
         }},
        {"ray", kKrsRay,
         [](KrsEntityGeometry& g) { g.setRay(KrGeRay3d(KrGePoint3d(2, 0, 0), KrGeVector3d(1, 1, 0))); },
         [](const KrsEntityGeometry& g) {
             return Shape{{g.getRay()->pointOnLine()}, {g.getRay()->direction()}, {}};
         }},
        {"plane", kKrsPlaneSegment,
         [](KrsEntityGeometry& g) {
             *g.planeSegment() = KrGePlane(KrGePoint3d(1, 2, 3), KrGeVector3d(0, 1, 1));
         },
         [](const KrsEntityGeometry& g) {
             const KrGePlane* p = g.planeSegment();
             // The same parameters (1, 2) must give the moved point, so the plane's own
             // coordinates have to scale with the content; a right origin and normal alone would
             // not pass.
             return Shape{{p->pointOnPlane(), p->evalPoint(1.0, 2.0)}, {p->normal()}, {}};
         }},
        {"cylinder", kKrsCylinderSegment,
         [](KrsEntityGeometry& g) {
             g.cylinderSegment()->setData(KrGePoint3d(1, 0, 0), KrGeVector3d(0, 0, 1), 2, 5);
         },
         [](const KrsEntityGeometry& g) {
             const krsCylinder* c = g.cylinderSegment();
             // The two lengths go from 2 and 5 to 4 and 10, while the axis along Z is left
             // unchanged by the turn.
             return Shape{{c->origin()}, {c->axis()}, {c->radius(), c->height()}};
         }},
        {"cone", kKrsConeSegment,
         [](KrsEntityGeometry& g) {
             g.coneSegment()->setData(KrGePoint3d(0, 1, 0), KrGeVector3d(1, 0, 0), 3, 4);
         },
         [](const KrsEntityGeometry& g) {
             const krsCone* c = g.coneSegment();
             // Here the axis lies along X, so the turn shows: it must end along Y, with the base
             // centre (0, 1, 0) moved to (3, -1, 3).
             return Shape{{c->baseCenter()}, {c->axis()}, {c->baseRadius(), c->height()}};
         }},
        {"torus", kKrsTorusSegment,
         [](KrsEntityGeometry& g) {
             g.torusSegment()->setData(KrGeCircArc3d(KrGePoint3d(0, 1, 0), KrGeVector3d::kZAxis, 4.0), 1.0);
         },
         [](const KrsEntityGeometry& g) {
             const krsTorus* t = g.torusSegment();
             // Both radii must double, 4 to 8 for the circle and 1 to 2 for the minor one; scaling
             // the circle alone would change the proportions of the ring.
             return Shape{
                 {t->circle().center()}, {t->circle().normal()}, {t->circle().radius(), t->minorRadius()}};
         }},
        {"sphere", kKrsSphereSegment,
         [](KrsEntityGeometry& g) { g.sphereSegment()->setData(KrGePoint3d(1, 1, 1), 3.0); },
         [](const KrsEntityGeometry& g) {
             // A sphere has no direction to check; its centre goes to (3, 1, 5) and its radius
             // from 3 to 6.
             return Shape{{g.sphereSegment()->center()}, {}, {g.sphereSegment()->radius()}};
         }},
        {"triangle", kKrsTriangleSegment,
         [](KrsEntityGeometry& g) {
             krsTriangle* t = g.getTriangleSegment();
             t->points[0] = KrGePoint3d(0, 0, 0);
             t->points[1] = KrGePoint3d(1, 0, 0);
             t->points[2] = KrGePoint3d(0, 1, 2);
         },
         [](const KrsEntityGeometry& g) {
             const krsTriangle* t = g.getTriangleSegment();
             return Shape{{t->points[0], t->points[1], t->points[2]}, {}, {}};
         }},
        {"NURBS surface", kKrsNurbSurface,
         [](KrsEntityGeometry& g) {
             // Two control points of degree 1 in each parameter need 2 + 1 + 1 = 4 knots, and the
             // same vector serves both. The surface is then assigned over the one that
             // setGeometryType placed in the storage.
             const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 1, 1});
             *InPlace<KrGeNurbSurface>(g) = KrGeNurbSurface(
                 1, 1, 2, 2, KrGePoint3dArray{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}, {}, knots, knots);
         },
         [](const KrsEntityGeometry& g) {
             const KrGeNurbSurface* s = InPlace<KrGeNurbSurface>(g);
             // Only the last corner is raised, so the surface is not flat. At (0.25, 0.75) its
             // height is 0.25 * 0.75 = 0.1875, which must become 3.375.
             return Shape{{s->controlPointAt(1, 1), s->evalPoint(0.25, 0.75)}, {}, {}};
         }},
        {"text", kKrsText,
         [](KrsEntityGeometry& g) {
             // MakeText supplies the position (1, 2, 3), the height 2.5 and one stroke; the
             // members it leaves alone are given values here so that a change in them can be seen.
             g.setText(MakeText(L"moved", L"Standard"));
             g.text()->direction() = KrGeVector3d(0, 1, 0);
             g.text()->fitLength() = 7.0;
             g.text()->maskCorner() = KrGePoint3d(0, 1, 0);
         },
         [](const KrsEntityGeometry& g) {
             const krsText* t = g.text();
             // The text carries its own drawn geometry, which must move with the position: the
             // stroke from (0, 0, 0) to (1, 0, 0) ends up from (5, -1, 3) to (5, 1, 3).
             const KrGeLineSeg3d* stroke = t->geometry()[0].line();
             return Shape{{t->position(), t->maskCorner(), stroke->startPoint(), stroke->endPoint()},
                          {t->direction()},
                          {t->height(), t->fitLength()}};
         }},
        {"hatch", kKrsHatch,
         [](KrsEntityGeometry& g) {
             *g.hatch() = variant_test::MakeHatch(L"ANSI31");
             g.hatch()->origin() = KrGePoint3d(1, 1, 0);
         },
         [](const KrsEntityGeometry& g) {
             const krsHatch* h = g.hatch();
             // The loop's single circle comes from MakeHatch with radius 5 and must end with
             // radius 10. The pattern origin is measured separately because it is stored apart
             // from the boundary.
             const KrGeCircArc3d* loop = h->boundary()[0].circArc();
             return Shape{{h->origin(), loop->center()}, {loop->normal()}, {loop->radius()}};
         }},
        {"arrow", kKrsArrow,
         [](KrsEntityGeometry& g) {
             krsArrow* a = g.getArrow();
             a->tip = KrGePoint3d(2, 0, 0);
             a->direction = KrGeVector3d(1, 0, 0);
             a->size = 1.5;
             a->lineWidth = 0.25;
         },
         [](const KrsEntityGeometry& g) {
             const krsArrow* a = g.getArrow();
             // Line width scales like the size, from 0.25 to 0.5, and the tip (2, 0, 0) moves to
             // (5, 3, 3).
             return Shape{{a->tip}, {a->direction.normal()}, {a->size, a->lineWidth}};
         }},
    };
}

class VariantTransformsByKind : public variant_test::ReportingTest {};

TEST_F(VariantTransformsByKind, ContentMovesAsItsPointsMovedByHand) {
    const KrGeMatrix3d matrix = Matrix();
    const KrGeTol tight(1e-9, 1e-9);
    for (const Row& row : TransformRows()) {
        SCOPED_TRACE(row.name);
        KrsEntityGeometry g;
        // Must come before fill, because many rows write straight into content that this call
        // creates.
        g.setGeometryType(row.kind);
        row.fill(g);
        // Some rows fill through a setter that chooses the kind itself; this makes sure it chose
        // the one the row names.
        ASSERT_EQ(g.geometryType(), row.kind);
        const Shape before = row.shape(g);
        // Without a point the loops below could pass without having compared a position.
        ASSERT_FALSE(before.points.empty());

        EXPECT_TRUE(g.transformBy(matrix));

        const Shape after = row.shape(g);
        // Stops before the loop would index past the shorter list.
        ASSERT_EQ(after.points.size(), before.points.size());
        for (size_t i = 0; i < before.points.size(); ++i) {
            SCOPED_TRACE(i);
            const KrGePoint3d expected = Moved(before.points[i]);
            EXPECT_TRUE(after.points[i].isEqualTo(expected, tight))
                << after.points[i].x << " " << after.points[i].y << " " << after.points[i].z << " instead of "
                << expected.x << " " << expected.y << " " << expected.z;
        }
        ASSERT_EQ(after.directions.size(), before.directions.size());
        // Both sides are normalised because a content may keep its direction with any length; only
        // where it points is compared.
        for (size_t i = 0; i < before.directions.size(); ++i)
            EXPECT_TRUE(after.directions[i].normal().isEqualTo(Turned(before.directions[i].normal()), tight))
                << i;
        ASSERT_EQ(after.lengths.size(), before.lengths.size());
        for (size_t i = 0; i < before.lengths.size(); ++i)
            EXPECT_NEAR(after.lengths[i], 2 * before.lengths[i], 1e-9) << i;
        EXPECT_EQ(g.geometryType(), row.kind);
    }
    // No accessor or transform of any row may have raised an assertion on the way.
    EXPECT_TRUE(Reports().empty());
}

// The transform concerns the content alone, so colour, line type, line weight and the extended
// properties must come through as they were.
TEST_F(VariantTransformsByKind, AttributesAndPropertiesStayWhenTheContentMoves) {
    KrsEntityGeometry g(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
    g.m_color = 0xfe000000;
    g.m_lineType = 1001;
    g.m_lineWeight = 25;
    g.setSProperty(kKrGeomPropLayer, L"Axes");
    EXPECT_TRUE(g.transformBy(Matrix()));
    EXPECT_EQ(g.m_color, 0xfe000000u);
    EXPECT_EQ(g.m_lineType, 1001);
    EXPECT_EQ(g.m_lineWeight, 25);
    EXPECT_STREQ(g.getSProperty(kKrGeomPropLayer), L"Axes");
}

TEST_F(VariantTransformsByKind, KindsWithoutContentAnswerFalseAndStayEmpty) {
    // These codes are stored but carry nothing to move, so the answer is false and the code must
    // still be there afterwards.
    for (int32_t kind : {0, 0x4, 0x8, 0x8000, 0x800000, 0x1000000, 0x10000000}) {
        SCOPED_TRACE(kind);
        KrsEntityGeometry g;
        g.setGeometryType(kind);
        EXPECT_FALSE(g.transformBy(Matrix()));
        EXPECT_EQ(g.geometryType(), kind);
    }
}

} // namespace
