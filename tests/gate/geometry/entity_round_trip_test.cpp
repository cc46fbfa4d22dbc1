// Host entities to platform geometry and back: every class with a builder comes back field by field
// (some as another class), the classes without one are refused; the conversion rules of texts,
// ellipses and splines; exact classes only; geometry lists from entity lists.
#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "geometry_fixture.h"

#include <numbers>
#include <cmath>
#include <functional>
#include <memory>

// A class derived from the host's line, as an application would register it.
class TestDerivedLine : public AcDbLine {
public:
    CADHOST_RX_DECLARE_MEMBERS(TestDerivedLine)
    static AcRxObject* make() { return new TestDerivedLine; }
    // The dictionary lookup makes repeated calls harmless: the class is registered once and stays
    // registered for later tests.
    static void registerClass() {
        if (!acrxClassDictionary()->at(L"TestDerivedLine"))
            newAcRxClass(L"TestDerivedLine", L"AcDbLine", 31, 8, 0, &TestDerivedLine::make,
                         L"TESTDERIVEDLINE", L"GeometryTests");
    }
};
CADHOST_RX_DEFINE_MEMBERS(TestDerivedLine)

namespace {

using krs::test::GeometryTest;
using krs::test::Opened;

constexpr double kTol = 1e-9;

// Brings an angle into one turn from zero. std::fmod keeps the sign of its first argument, so
// -pi/2 stays -pi/2 and needs the extra turn to become 3*pi/2.
double normalised(double angle) {
    angle = std::fmod(angle, 2 * std::numbers::pi);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}
// The tolerance is absolute and applies to each coordinate by itself. EXPECT rather than ASSERT
// lets one failure show every coordinate that is off.
void expectNear(const AcGePoint3d& a, const AcGePoint3d& b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
    EXPECT_NEAR(a.z, b.z, kTol);
}
void expectNear(const AcGeVector3d& a, const AcGeVector3d& b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
    EXPECT_NEAR(a.z, b.z, kTol);
}
// Measures the shorter way round the circle. Angles of 0 and 2*pi - 1e-12 are nearly a full turn
// apart as numbers, but the smaller of d and 2*pi - d is 1e-12, so they count as equal.
void expectSameAngle(double a, double b) {
    const double d = std::fabs(normalised(a) - normalised(b));
    EXPECT_LT(std::min(d, 2 * std::numbers::pi - d), kTol) << a << " vs " << b;
}

class EntityRoundTrip : public GeometryTest {
protected:
    // The geometry of the entity (E_FAIL and an empty variant for none) and the entity built back.
    HRESULT roundTrip(AcDbEntity* original, KrsEntityGeometry& geometry, std::unique_ptr<AcDbEntity>& back) {
        // A failed first half is recorded here without ending the helper; the value returned is
        // that of the way back alone.
        const HRESULT toPlatform = krsGetEntityGeometry(geometry, original);
        EXPECT_EQ(toPlatform, S_OK);
        // Starts as null, so that back ends up empty if the creation leaves the pointer untouched.
        // Whatever is created passes to the caller through the unique_ptr.
        AcDbEntity* made = nullptr;
        const HRESULT hr = krsCreateEntityFromGeometry(made, geometry, 0, nullptr, nullptr);
        back.reset(made);
        return hr;
    }
    // Builds the polyline inside the drawing, since its vertices are database objects of their own
    // that are appended to an owner and then closed one by one. Every vertex gets the same bulge.
    AcDbObjectId oldPolyline(std::initializer_list<AcGePoint3d> points, double bulge, bool closed) {
        const AcDbObjectId id = append(new AcDb2dPolyline);
        Opened<AcDb2dPolyline> polyline(id, AcDb::kForWrite);
        for (const AcGePoint3d& p : points) {
            auto* vertex = new AcDb2dVertex(p, bulge);
            EXPECT_EQ(polyline->appendVertex(vertex), Acad::eOk);
            vertex->close();
        }
        if (closed)
            polyline->makeClosed();
        // The elevation comes from the first point alone, so the list must not be empty and its
        // points should share one z.
        polyline->setElevation(points.begin()->z);
        return id;
    }
};

// Every class with a builder, each with what must come back.
TEST_F(EntityRoundTrip, EveryClassWithABuilderComesBack) {
    // One case of the table. The kind is what the platform variant must report, and backClass is
    // matched exactly through isA(), so a class derived from the expected one would fail.
    struct Row {
        const char* what;
        std::function<AcDbEntity*()> make; // a new entity, or one of the drawing opened for read
        int32_t kind;
        AcRxClass* backClass;
        std::function<void(AcDbEntity* original, AcDbEntity* back)> compare;
    };
    // Declared outside the table because the row of the old polyline captures it by reference and
    // writes it later, when the loop calls make.
    AcDbObjectId oldId;
    std::vector<Row> rows{
        {"line", [] { return new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(-4, 5, 6.5)); }, kKrsLine,
         AcDbLine::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             expectNear(AcDbLine::cast(b)->startPoint(), AcDbLine::cast(o)->startPoint());
             expectNear(AcDbLine::cast(b)->endPoint(), AcDbLine::cast(o)->endPoint());
         }},
        {"arc in a tilted plane",
         [] {
             // The arc runs from 5.5 to 1.0 and so passes through angle zero; its sweep is 1.0 -
             // 5.5 + 2*pi, about 1.78. A conversion that swapped or sorted the angles would return
             // the complementary arc.
             auto* arc = new AcDbArc(AcGePoint3d(1, 1, 1), 2.5, 5.5, 1.0);
             // With a normal off the z axis, the angles count from an x axis derived from the
             // plane. Comparing them therefore also checks that both directions of the conversion
             // use the same reference axis.
             arc->setNormal(AcGeVector3d(0, 1, 1));
             return arc;
         },
         kKrsCircArc, AcDbArc::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             const AcDbArc* from = AcDbArc::cast(o);
             const AcDbArc* to = AcDbArc::cast(b);
             expectNear(to->center(), from->center());
             expectNear(to->normal(), from->normal());
             EXPECT_NEAR(to->radius(), from->radius(), kTol);
             // Compared as directions, because the same arc may come back with its angles a whole
             // turn away.
             expectSameAngle(to->startAngle(), from->startAngle());
             expectSameAngle(to->endAngle(), from->endAngle());
         }},
        {"circle", [] { return new AcDbCircle(AcGePoint3d(3, -2, 1), AcGeVector3d(1, 0, 0), 0.75); },
         kKrsCircArc, AcDbCircle::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             // Circles and arcs share the kind kKrsCircArc, so it is the expected class of the row
             // that shows a full circle does not come back as an arc.
             expectNear(AcDbCircle::cast(b)->center(), AcDbCircle::cast(o)->center());
             expectNear(AcDbCircle::cast(b)->normal(), AcDbCircle::cast(o)->normal());
             EXPECT_NEAR(AcDbCircle::cast(b)->radius(), 0.75, kTol);
         }},
        {"lightweight polyline",
         [] {
             auto* p = new AcDbPolyline;
             p->addVertexAt(0, AcGePoint2d(0, 0), 0.5);
             p->addVertexAt(1, AcGePoint2d(4, 0));
             // A bulge is the tangent of a quarter of the segment's included angle, negative when
             // clockwise. The -1 sits on the closing segment from (4, 3) to (0, 0), which is 5
             // long, so it is a half circle of radius 2.5 and is lost if the closing segment is.
             p->addVertexAt(2, AcGePoint2d(4, 3), -1);
             p->setClosed(true);
             p->setElevation(2);
             p->setConstantWidth(0.25);
             return p;
         },
         kKrsPolyline, AcDbPolyline::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             const AcDbPolyline* from = AcDbPolyline::cast(o);
             const AcDbPolyline* to = AcDbPolyline::cast(b);
             // The loop below indexes both polylines by the same number, so the counts must agree
             // first. A failed ASSERT leaves only this lambda; the loop over the rows still
             // releases the original.
             ASSERT_EQ(to->numVerts(), from->numVerts());
             for (unsigned i = 0; i < from->numVerts(); ++i) {
                 AcGePoint3d p, q;
                 double bp = 0, bq = 0;
                 // Reading 3D points brings the elevation in as z, so the comparison covers the
                 // height of each vertex too.
                 from->getPointAt(i, p), to->getPointAt(i, q);
                 from->getBulgeAt(i, bp), to->getBulgeAt(i, bq);
                 expectNear(q, p);
                 EXPECT_NEAR(bq, bp, kTol);
             }
             EXPECT_TRUE(to->isClosed());
             EXPECT_NEAR(to->elevation(), 2, kTol);
             EXPECT_NEAR(to->constantWidth(), 0.25, kTol);
         }},
        {"old-style 2D polyline comes back lightweight",
         [&] {
             // This original belongs to the drawing and is handed out open for read. Its non-null
             // object id later tells the loop to close it instead of deleting it.
             oldId =
                 oldPolyline({AcGePoint3d(0, 0, 1), AcGePoint3d(2, 0, 1), AcGePoint3d(2, 2, 1)}, 0.25, true);
             AcDb2dPolyline* opened = nullptr;
             acdbOpenObject(opened, oldId, AcDb::kForRead);
             return opened;
         },
         kKrsPolyline, AcDbPolyline::desc(),
         [](AcDbEntity*, AcDbEntity* b) {
             const AcDbPolyline* to = AcDbPolyline::cast(b);
             ASSERT_EQ(to->numVerts(), 3u);
             AcGePoint3d p;
             double bulge = 0;
             to->getPointAt(2, p);
             to->getBulgeAt(1, bulge);
             // A lightweight polyline stores 2D vertices only, so the z of 1 can come from nothing
             // but the elevation taken over from the old polyline.
             expectNear(p, AcGePoint3d(2, 2, 1));
             EXPECT_NEAR(bulge, 0.25, kTol);
             EXPECT_TRUE(to->isClosed());
         }},
        {"left text on its baseline",
         [this] {
             auto* t = new AcDbText(AcGePoint3d(1, 2, 0), L"Left", db->textstyle(), 0.5, 0.3);
             return t;
         },
         kKrsText, AcDbText::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             const AcDbText* from = AcDbText::cast(o);
             const AcDbText* to = AcDbText::cast(b);
             expectNear(to->position(), from->position());
             EXPECT_NEAR(to->height(), 0.5, kTol);
             expectSameAngle(to->rotation(), 0.3);
             EXPECT_STREQ(to->textStringConst(), L"Left");
             EXPECT_EQ(to->textStyle(), from->textStyle());
             EXPECT_EQ(to->horizontalMode(), AcDb::kTextLeft);
             EXPECT_EQ(to->verticalMode(), AcDb::kTextBase);
         }},
        {"bottom-aligned text comes back on its baseline at the computed position",
         [] {
             auto* t = new AcDbText(AcGePoint3d(0, 0, 0), L"Bottom", AcDbObjectId(), 1.0, 0.0);
             t->setHorizontalMode(AcDb::kTextCenter);
             t->setVerticalMode(AcDb::kTextBottom);
             // The rotation is zero and the position is the origin, so the baseline is the x axis.
             // The alignment point lies 0.2 below it, and its foot is (3, 0, 0).
             t->setAlignmentPoint(AcGePoint3d(3, -0.2, 0));
             return t;
         },
         kKrsText, AcDbText::desc(),
         [](AcDbEntity*, AcDbEntity* b) {
             const AcDbText* to = AcDbText::cast(b);
             // The foot of the alignment point on the baseline through the position.
             expectNear(to->alignmentPoint(), AcGePoint3d(3, 0, 0));
             EXPECT_EQ(to->horizontalMode(), AcDb::kTextCenter);
             EXPECT_EQ(to->verticalMode(), AcDb::kTextBase);
         }},
        {"multiline text comes back as a text",
         [] {
             auto* m = new AcDbMText;
             m->setLocation(AcGePoint3d(5, 6, 0));
             m->setContents(L"Two\\Plines");
             m->setTextHeight(0.4);
             // The direction along y is the only source of the rotation, which must come back as
             // pi/2.
             m->setDirection(AcGeVector3d(0, 1, 0));
             m->setAttachment(AcDbMText::kTopLeft);
             return m;
         },
         kKrsText, AcDbText::desc(),
         [](AcDbEntity*, AcDbEntity* b) {
             const AcDbText* to = AcDbText::cast(b);
             // The text comes back aligned to the top, and for a text that is not left-aligned on
             // its baseline the alignment point is what places it. That is why the alignment point
             // is compared with the location, not the position.
             expectNear(to->alignmentPoint(), AcGePoint3d(5, 6, 0));
             // The paragraph code, a backslash and a P, stays in the string as plain characters;
             // it is neither turned into a line break nor removed.
             EXPECT_STREQ(to->textStringConst(), L"Two\\Plines");
             EXPECT_NEAR(to->height(), 0.4, kTol);
             expectSameAngle(to->rotation(), std::numbers::pi / 2);
             EXPECT_EQ(to->verticalMode(), AcDb::kTextTop);
         }},
        {"hatch",
         [] {
             auto* h = new AcDbHatch;
             h->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
             h->setPatternScale(2);
             h->setPatternAngle(0.5);
             h->setHatchStyle(AcDbHatch::kOuter);
             // Three vertices without a repeated first point, with one bulge for each. The 0.5
             // belongs to the segment from (4, 0) to (4, 4), which is why index 1 is checked on
             // the way back.
             h->appendLoop(AcDbHatch::kExternal, {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4)},
                           {0, 0.5, 0});
             return h;
         },
         kKrsHatch, AcDbHatch::desc(),
         [](AcDbEntity*, AcDbEntity* b) {
             const AcDbHatch* to = AcDbHatch::cast(b);
             EXPECT_STREQ(to->patternName(), L"ANSI31");
             EXPECT_NEAR(to->patternScale(), 2, kTol);
             EXPECT_NEAR(to->patternAngle(), 0.5, kTol);
             EXPECT_EQ(to->hatchStyle(), AcDbHatch::kOuter);
             ASSERT_EQ(to->numLoops(), 1);
             int type = 0;
             AcGePoint2dArray vertices;
             AcGeDoubleArray bulges;
             ASSERT_EQ(to->getLoopAt(0, type, vertices, bulges), Acad::eOk);
             // The loop type is a set of bit flags, so only the external bit is tested and other
             // bits may be set as well.
             EXPECT_EQ(type & AcDbHatch::kExternal, AcDbHatch::kExternal);
             // The loop comes back closed by its first point again.
             ASSERT_EQ(vertices.size(), 4u);
             EXPECT_EQ(vertices[2], AcGePoint2d(4, 4));
             EXPECT_EQ(vertices[3], AcGePoint2d(0, 0));
             EXPECT_NEAR(bulges[1], 0.5, kTol);
         }},
        {"elliptical arc",
         [] {
             auto* e = new AcDbEllipse;
             // The major axis has length 3 and lies along y, so the minor radius is 3 * 0.5 = 1.5.
             // The angles count from the major axis, not from x, so an arc measured from the wrong
             // axis would fail below.
             e->set(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 3, 0), 0.5);
             e->setStartAngle(0.4);
             e->setEndAngle(2.5);
             return e;
         },
         kKrsEllipticArc, AcDbEllipse::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             const AcDbEllipse* from = AcDbEllipse::cast(o);
             const AcDbEllipse* to = AcDbEllipse::cast(b);
             expectNear(to->center(), from->center());
             expectNear(to->majorAxis(), from->majorAxis());
             EXPECT_NEAR(to->radiusRatio(), 0.5, kTol);
             expectSameAngle(to->startAngle(), 0.4);
             expectSameAngle(to->endAngle(), 2.5);
         }},
        {"spline through fit points",
         [] {
             return new AcDbSpline(
                 {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, 1, 0), AcGePoint3d(4, 4, 1)},
                 AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0));
         },
         kKrsSpline, AcDbSpline::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             AcGePoint3dArray from, to;
             int degree = 0;
             double tolerance = 0;
             bool tangents = false;
             AcGeVector3d start, end;
             ASSERT_EQ(AcDbSpline::cast(o)->getFitData(from, degree, tolerance, tangents, start, end),
                       Acad::eOk);
             // Overwrites the degree, the tangent flag and both tangents read from the original,
             // so the checks on them below speak of the spline that came back.
             ASSERT_EQ(AcDbSpline::cast(b)->getFitData(to, degree, tolerance, tangents, start, end),
                       Acad::eOk);
             ASSERT_EQ(to.size(), from.size());
             for (size_t i = 0; i < from.size(); ++i)
                 expectNear(to[i], from[i]);
             EXPECT_EQ(degree, 3);
             EXPECT_TRUE(tangents);
             // Only the direction of the end tangent is compared, so its length may change on the
             // way.
             expectNear(end.normal(), AcGeVector3d(0, 1, 0));
         }},
        {"rational NURBS spline",
         [] {
             // Degree 2 with three control points needs 3 + 2 + 1 = 6 knots. The two legs of the
             // control polygon are equal and perpendicular, and with a middle weight of cos(45
             // degrees) the curve is an exact quarter circle about (1, -1). Dropping the weights
             // would turn it into a parabola.
             return new AcDbSpline(2, true, false, false,
                                   {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 0, 0)},
                                   {0, 0, 0, 1, 1, 1}, {1, 0.7071067811865476, 1});
         },
         kKrsSpline, AcDbSpline::desc(),
         [](AcDbEntity* o, AcDbEntity* b) {
             int d1 = 0, d2 = 0;
             bool r1 = false, r2 = false, c1 = false, c2 = false, p1 = false, p2 = false;
             AcGePoint3dArray cp1, cp2;
             AcGeDoubleArray k1, k2, w1, w2;
             double t1 = 0, t2 = 0;
             // The last two outputs are not compared, so both calls can share the same variables
             // for them.
             ASSERT_EQ(AcDbSpline::cast(o)->getNurbsData(d1, r1, c1, p1, cp1, k1, w1, t1, t2), Acad::eOk);
             ASSERT_EQ(AcDbSpline::cast(b)->getNurbsData(d2, r2, c2, p2, cp2, k2, w2, t1, t2), Acad::eOk);
             EXPECT_EQ(d2, d1);
             EXPECT_TRUE(r2);
             EXPECT_EQ(c2, c1);
             ASSERT_EQ(cp2.size(), cp1.size());
             for (size_t i = 0; i < cp1.size(); ++i)
                 expectNear(cp2[i], cp1[i]);
             // Knots are compared exactly: they must pass through both conversions without being
             // rescaled or recomputed, while the weights are allowed the tolerance.
             EXPECT_EQ(k2, k1);
             ASSERT_EQ(w2.size(), w1.size());
             for (size_t i = 0; i < w1.size(); ++i)
                 EXPECT_NEAR(w2[i], w1[i], kTol);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AcDbEntity* original = row.make();
        KrsEntityGeometry geometry;
        std::unique_ptr<AcDbEntity> back;
        // EXPECT instead of ASSERT, here and below, because leaving the test at this point would
        // skip the release of the original at the end of the loop body.
        EXPECT_EQ(roundTrip(original, geometry, back), S_OK);
        EXPECT_EQ(geometry.geometryType(), row.kind);
        if (back) {
            EXPECT_EQ(back->isA(), row.backClass);
            // Being in no database also means that the unique_ptr is the sole owner and may delete
            // the entity.
            EXPECT_TRUE(back->objectId().isNull()) << "the new entity is in no database";
            row.compare(original, back.get());
        } else {
            ADD_FAILURE() << "no entity came back";
        }
        // The object id decides the ownership. An entity with a null id was only made with new and
        // is deleted here, while the old polyline is owned by the drawing and may only be closed.
        if (original->objectId().isNull())
            delete original;
        else
            original->close();
    }
}

// Points, rays and infinite lines convert to the platform but have no builder back.
TEST_F(EntityRoundTrip, ClassesWithoutABuilderAreRefused) {
    // The raw pointers to the ray and the infinite line are kept for the checks after the loop.
    // The table owns both entities, so they stay valid until the end of the test.
    auto* ray = new AcDbRay;
    ray->setBasePoint(AcGePoint3d(1, 2, 3));
    ray->setUnitDir(AcGeVector3d(0, 0, 2));
    auto* xline = new AcDbXline;
    xline->setBasePoint(AcGePoint3d(-1, 0, 0));
    // Deliberately not of unit length: (3, 4, 0) has length 5 and must reach the platform as (0.6,
    // 0.8, 0). Likewise the ray's (0, 0, 2) must arrive as (0, 0, 1).
    xline->setUnitDir(AcGeVector3d(3, 4, 0));
    const struct {
        const char* what;
        std::unique_ptr<AcDbEntity> entity;
        int32_t kind;
    } rows[] = {
        {"point", std::make_unique<AcDbPoint>(AcGePoint3d(1, 2, 3)), kKrsPoint},
        {"ray", std::unique_ptr<AcDbEntity>(ray), kKrsRay},
        {"infinite line", std::unique_ptr<AcDbEntity>(xline), kKrsXLine},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        KrsEntityGeometry geometry;
        ASSERT_EQ(krsGetEntityGeometry(geometry, row.entity.get()), S_OK);
        EXPECT_EQ(geometry.geometryType(), row.kind);
        // A non-null marker that is never dereferenced. Starting from null would not show whether
        // the refused call clears its output.
        AcDbEntity* back = reinterpret_cast<AcDbEntity*>(1);
        EXPECT_EQ(krsCreateEntityFromGeometry(back, geometry, 0, nullptr, nullptr), E_FAIL);
        EXPECT_EQ(back, nullptr);
    }
    KrsEntityGeometry geometry;
    krsGetEntityGeometry(geometry, ray);
    EXPECT_EQ(geometry.getRay()->pointOnLine(), KrGePoint3d(1, 2, 3));
    EXPECT_EQ(geometry.getRay()->direction(), KrGeVector3d(0, 0, 1));
    // Converts into the variant that still holds the ray, so the infinite line has to replace it.
    krsGetEntityGeometry(geometry, xline);
    EXPECT_EQ(geometry.getXLine()->direction(), KrGeVector3d(0.6, 0.8, 0));
}

TEST_F(EntityRoundTrip, NullRayAndInfiniteLineAreInvalidAndLeaveAnEmptyVariant) {
    KrsEntityGeometry geometry;
    // The variant is filled first, so that type 0 afterwards proves the call emptied it and not
    // merely that it was never set. It is filled again before the second call for the same reason.
    geometry.setPoint(KrGePoint3d(1, 1, 1));
    EXPECT_EQ(krsRayFromAcDbRay(nullptr, geometry), E_INVALIDARG);
    EXPECT_EQ(geometry.geometryType(), 0);
    geometry.setPoint(KrGePoint3d(1, 1, 1));
    EXPECT_EQ(krsXLineFromAcDbXline(nullptr, geometry), E_INVALIDARG);
    EXPECT_EQ(geometry.geometryType(), 0);
    // The spline converter treats null differently from the two above: it returns E_FAIL and
    // reports the failed expression, which the next line looks for.
    EXPECT_EQ(krsSplineFromAcDbSpline(geometry, nullptr), E_FAIL);
    EXPECT_TRUE(reported(L"RETERRIF marco, expr: !pS "));
}

TEST_F(EntityRoundTrip, ADerivedClassIsNotConvertedAsItsParent) {
    // Has to come before the object is created and converted, because the conversion goes by the
    // run-time class that isA() returns.
    TestDerivedLine::registerClass();
    TestDerivedLine derived;
    derived.setStartPoint(AcGePoint3d(1, 1, 1));
    KrsEntityGeometry geometry;
    // Set before the call that fails, to show that a refusal empties the geometry but leaves the
    // colour alone.
    geometry.m_color = 0x123456;
    // The object would pass AcDbLine::cast, so the failure shows that the choice falls on the
    // exact class. A conversion as a line would silently drop whatever a derived class adds.
    EXPECT_EQ(krsGetEntityGeometry(geometry, &derived), E_FAIL);
    EXPECT_EQ(geometry.geometryType(), 0);
    EXPECT_EQ(geometry.m_color, 0x123456u);
}

TEST_F(EntityRoundTrip, ConversionLeavesTheAttributesAndMarksHostHatches) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    KrsEntityGeometry geometry;
    // The attributes are filled in before the conversion, which replaces only the geometry.
    // Callers may therefore set them in either order.
    geometry.m_color = 0xFE000000;
    geometry.m_lineType = 7;
    geometry.m_lineWeight = 50;
    ASSERT_EQ(krsGetEntityGeometry(geometry, &line), S_OK);
    EXPECT_EQ(geometry.m_color, 0xFE000000u);
    EXPECT_EQ(geometry.m_lineType, 7);
    EXPECT_EQ(geometry.m_lineWeight, 50);
    // Checked on the same variant before the hatch goes in, so the property found afterwards must
    // come from the hatch conversion.
    EXPECT_FALSE(geometry.hasProperty(256));
    AcDbHatch hatch;
    hatch.appendLoop(AcDbHatch::kExternal, {AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(0, 1)}, {});
    ASSERT_EQ(krsGetEntityGeometry(geometry, &hatch), S_OK);
    EXPECT_EQ(geometry.getIProperty(256), 1);
}

// The single-line text rules: alignment and position, fit width, the style's oblique and width.
TEST_F(EntityRoundTrip, TextAlignmentsAndStyleValues) {
    // The style's values, oblique 0.2 and width 0.8, are chosen so that some rows match them and
    // others differ.
    const AcDbObjectId styleId = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"Narrow");
    {
        Opened<AcDbTextStyleTableRecord> record(styleId, AcDb::kForWrite);
        record->setObliquingAngle(0.2);
        record->setXScale(0.8);
    }
    // By these rows h runs 0, 1, 2 for left, centre and right, and v runs 0, 1, 2 for top, middle
    // and baseline. An oblique of -10 and a width factor of 0 mean that the text agrees with its
    // style: 0.2 matches Narrow and gives -10, while 0.1 differs and is passed on as it is.
    const struct {
        const char* what;
        AcDb::TextHorzMode horizontal;
        AcDb::TextVertMode vertical;
        double oblique, widthFactor;
        int h, v;
        AcGePoint3d position;
        double width, expectedOblique, expectedWidthFactor;
    } rows[] = {
        {"left on the baseline", AcDb::kTextLeft, AcDb::kTextBase, 0.1, 1.0, 0, 2, {1, 1, 0}, 0, 0.1, 1.0},
        {"middle-aligned", AcDb::kTextMid, AcDb::kTextBase, 0.2, 0.8, 1, 1, {5, 3, 0}, 0, -10, 0},
        {"fit", AcDb::kTextFit, AcDb::kTextBase, 0.0, 0.8, 0, 2, {1, 1, 0}, 5, 0, 0},
        {"right at the top", AcDb::kTextRight, AcDb::kTextTop, 0.2, 1.2, 2, 0, {5, 3, 0}, 0, -10, 1.2},
        {"centred in the middle",
         AcDb::kTextCenter,
         AcDb::kTextVertMid,
         0.0,
         1.0,
         1,
         1,
         {5, 3, 0},
         0,
         0,
         1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        AcDbText text(AcGePoint3d(1, 1, 0), L"Row", styleId, 0.5, 0);
        // The modes are set before the alignment point, since it has a meaning only for texts that
        // are not left-aligned on the baseline.
        text.setHorizontalMode(row.horizontal);
        text.setVerticalMode(row.vertical);
        text.setAlignmentPoint(AcGePoint3d(5, 3, 0)); // with fit: 5 along the baseline from (1, 1)
        // From the position (1, 1) to (4, 5) is (3, 4), so the fit length is 5. This replaces the
        // point set just above.
        if (row.horizontal == AcDb::kTextFit)
            text.setAlignmentPoint(AcGePoint3d(4, 5, 0));
        text.setOblique(row.oblique);
        text.setWidthFactor(row.widthFactor);
        KrsEntityGeometry geometry;
        ASSERT_EQ(krsGetEntityGeometry(geometry, &text), S_OK);
        const krsText* t = geometry.text();
        EXPECT_EQ(t->horizontalMode(), row.h);
        EXPECT_EQ(t->verticalMode(), row.v);
        // Left and fit texts report their insertion point (1, 1, 0); the other rows report the
        // alignment point (5, 3, 0).
        EXPECT_EQ(t->position(), KrGePoint3d(row.position.x, row.position.y, row.position.z));
        EXPECT_NEAR(t->fitLength(), row.width, kTol);
        // Exact comparison is right here, because the value is either copied from the text or the
        // marker -10, never calculated.
        EXPECT_EQ(t->oblique(), row.expectedOblique);
        EXPECT_EQ(t->widthFactor(), row.expectedWidthFactor);
        EXPECT_EQ(t->textStyleName().Compare(L"Narrow"), 0);
        EXPECT_FALSE(t->isMultiline());
    }
}

// A height too small to draw takes the style's size, or its prior size when it has none.
TEST_F(EntityRoundTrip, MultilineTextHeightFallsBackToTheStyle) {
    const AcDbObjectId sized = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"Sized");
    // Gets no size of its own, which leaves the prior size as the last source for the height; the
    // table expects 0.2 from it.
    const AcDbObjectId free = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db.get(), L"Free");
    {
        Opened<AcDbTextStyleTableRecord> record(sized, AcDb::kForWrite);
        record->setTextSize(2.5);
    }
    const struct {
        const char* what;
        AcDbObjectId style;
        double height, expected;
    } rows[] = {
        {"own height", sized, 0.7, 0.7},
        {"the style's size", sized, 1e-5, 2.5},
        {"the style's prior size", free, 1e-5, 0.2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        AcDbMText mtext;
        mtext.setContents(L"M");
        mtext.setTextStyle(row.style);
        // Asserted so that the tiny height is known to be stored in the entity. Otherwise the
        // fallback would be tested with some other value.
        ASSERT_EQ(mtext.setTextHeight(row.height), Acad::eOk);
        KrsEntityGeometry geometry;
        ASSERT_EQ(krsGetEntityGeometry(geometry, &mtext), S_OK);
        EXPECT_NEAR(geometry.text()->height(), row.expected, kTol);
        EXPECT_TRUE(geometry.text()->isMultiline());
        // The marker for the style's own oblique again, expected in each row because a multiline
        // text has no oblique of its own to pass on.
        EXPECT_EQ(geometry.text()->oblique(), -10);
    }
}

TEST_F(EntityRoundTrip, FullEllipseBecomesAClosedArcAndBack) {
    AcDbEllipse ellipse;
    ASSERT_EQ(ellipse.set(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2, 0, 0), 0.5),
              Acad::eOk);
    KrsEntityGeometry geometry;
    ASSERT_EQ(krsGetEntityGeometry(geometry, &ellipse), S_OK);
    const KrGeEllipArc3d* arc = geometry.ellipArc();
    // The start and end of a full ellipse are the same direction, so the sweep must be kept as
    // 2*pi. Reduced to one turn it would become zero and the ellipse would vanish.
    EXPECT_NEAR(arc->endAng() - arc->startAng(), 2 * std::numbers::pi, kTol);
    AcDbEntity* back = nullptr;
    ASSERT_EQ(krsCreateEntityFromGeometry(back, geometry, 0, nullptr, nullptr), S_OK);
    std::unique_ptr<AcDbEntity> owned(back);
    EXPECT_TRUE(AcDbEllipse::cast(back)->isClosed());
    // A platform ellipse of no width is written with the smallest ratio.
    KrsEntityGeometry flat;
    // The radii are 2 and 0, so the ratio would be 0 / 2 = 0, which the host does not accept; 1e-6
    // is written instead.
    flat.setEllipArc(
        KrGeEllipArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d(1, 0, 0), KrGeVector3d(0, 1, 0), 2, 0, 0, 1));
    ASSERT_EQ(krsCreateEntityFromGeometry(back, flat, 0, nullptr, nullptr), S_OK);
    // The creation above overwrote back while the unique_ptr still held the first ellipse. The
    // reset deletes that one and takes over the new one.
    owned.reset(back);
    EXPECT_EQ(AcDbEllipse::cast(back)->radiusRatio(), 1e-6);
}

TEST_F(EntityRoundTrip, EntityListsKeepTheConvertibleInOrder) {
    AcDbLine first(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // Stands between two convertible entities to show that one without geometry is skipped: the
    // call still returns 0 and the circle moves up to index 1.
    AcDbBlockReference second(AcGePoint3d(0, 0, 0), db->modelSpaceId());
    AcDbCircle third(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2);
    KrsArray<AcDbEntity*> entities;
    entities.Add(&first);
    entities.Add(&second);
    entities.Add(&third);
    krsGeomEntArray geometries;
    EXPECT_EQ(geometries.addFromEntities(entities), 0);
    ASSERT_EQ(geometries.GetSize(), 2);
    EXPECT_EQ(geometries[0].geometryType(), kKrsLine);
    EXPECT_EQ(geometries[1].geometryType(), kKrsCircArc);
    KrsArray<void*> untyped;
    untyped.Add(&third);
    untyped.Add(&second);
    // Appends to what the list already holds: two entries stay and the circle becomes the third,
    // while the block reference is skipped again. Elements of a void* list carry no type, so they
    // must really be entities.
    EXPECT_EQ(geometries.addFromEntities(untyped), 0);
    ASSERT_EQ(geometries.GetSize(), 3);
    EXPECT_EQ(geometries[2].geometryType(), kKrsCircArc);
}

TEST_F(EntityRoundTrip, EmptyTextIsRefused) {
    krsText text;
    text.text() = L"";
    KrsEntityGeometry geometry;
    geometry.setText(text);
    // Starts as a non-null marker, so that null afterwards shows the refused call has cleared its
    // output.
    AcDbEntity* back = reinterpret_cast<AcDbEntity*>(1);
    EXPECT_EQ(krsCreateEntityFromGeometry(back, geometry, 0, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(back, nullptr);
}

} // namespace
