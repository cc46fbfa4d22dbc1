// Behaviour common to every entity: transformBy, copy() clones, equality and byte-wise relocation.
#include "KrGeL.h"

#include <numbers>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Both the point and the vector tolerance are 1e-8, because a transformed entity and a transformed
// point reach the same place by different arithmetic and differ by rounding.
const KrGeTol kLoose(1e-8, 1e-8);

// Five control points at degree 3 need 5 + 3 + 1 = 9 knots. The fourfold end knots clamp the curve
// to its first and last control points, the domain is [0, 2] with one inner knot at 1, and the
// unequal weights make it rational.
KrGeNurbCurve3d sampleSpline() {
    return KrGeNurbCurve3d(3, KrGeKnotVector(KrGeDoubleArray{0, 0, 0, 0, 1, 2, 2, 2, 2}),
                           KrGePoint3dArray{{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 4, 0}, {5, 0, 2}},
                           KrGeDoubleArray{1, 2, 0.5, 1, 3});
}

// A row holds a factory, not an entity, because the tests need an untouched original beside a
// second, identical object that they change.
struct CurveRow {
    const char* name;
    std::function<std::unique_ptr<KrGeCurve3d>()> make;
    // Parameters at which the curve is evaluated. For the bounded curves they must stay inside the
    // domain, and they include both of its ends.
    double params[3];
};

const CurveRow kCurves[] = {
    {"segment",
     [] { return std::make_unique<KrGeLineSeg3d>(KrGePoint3d(1, 2, 3), KrGePoint3d(4, 0, 1)); },
     {0, 0.3, 1}},
    {"line",
     [] { return std::make_unique<KrGeLine3d>(KrGePoint3d(1, 2, 3), KrGeVector3d(1, 1, 0)); },
     {-2, 0, 5}},
    {"ray",
     [] { return std::make_unique<KrGeRay3d>(KrGePoint3d(1, 2, 3), KrGeVector3d(0, 1, 1)); },
     {0, 1, 7}},
    {"arc",
     [] {
         return std::make_unique<KrGeCircArc3d>(KrGePoint3d(1, 1, 1), KrGeVector3d(0, 1, 1),
                                                KrGeVector3d(1, 0, 0), 2, 0.5, 3);
     },
     {0.5, 1.2, 3}},
    {"ellipse",
     [] {
         return std::make_unique<KrGeEllipArc3d>(KrGePoint3d(0, 1, 0), KrGeVector3d(1, 1, 0),
                                                 KrGeVector3d(-1, 1, 0), 3, 1, 0.2, 5);
     },
     {0.2, 2.5, 5}},
    {"spline", [] { return std::make_unique<KrGeNurbCurve3d>(sampleSpline()); }, {0, 0.8, 2}},
};

// The right factor acts first: scale by 1.5, then rotate, then translate. Uniform scaling keeps
// angles, so circles stay circles and the arc can take part.
KrGeMatrix3d conformal() {
    return KrGeMatrix3d::translation({3, -1, 2}) * KrGeMatrix3d::rotation(0.9, {1, 2, 3}) *
           KrGeMatrix3d::scaling(1.5);
}

TEST(KrGeEntity3d, ConformalTransformKeepsParameters) {
    // The second matrix adds a mirroring, which turns the determinant from 3.375 into -3.375. Arcs
    // and ellipses must keep their sense of travel right when handedness flips.
    for (const KrGeMatrix3d& m :
         {conformal(), KrGeMatrix3d::mirroring(KrGePlane({0, 0, 1}, KrGeVector3d(1, 0, 1))) * conformal()})
        for (const CurveRow& row : kCurves) {
            SCOPED_TRACE(row.name);
            const auto original = row.make();
            auto moved = row.make();
            // transformBy changes the object in place and returns a reference to that same object,
            // so calls can be chained.
            EXPECT_EQ(&moved->transformBy(m), moved.get());
            for (double t : row.params) {
                SCOPED_TRACE(t);
                // Equal parameters must give corresponding points, not just the same set of
                // points. On the line, t = 5 has to land 1.5 times as far from the t = 0 point as
                // before, so the scale must not be normalised away.
                EXPECT_TRUE(moved->evalPoint(t).isEqualTo(m * original->evalPoint(t), kLoose));
            }
        }
}

TEST(KrGeEntity3d, AffineTransformKeepsThePointSet) {
    KrGeMatrix3d stretch = KrGeMatrix3d::scaling(1.0);
    // The finished matrix maps x to 3x + 0.5y + 1, y to y + 2 and z to z + 3, so (1, 2, 3) goes to
    // (5, 4, 6).
    stretch(0, 0) = 3.0;
    stretch(0, 1) = 0.5; // shear
    stretch.setTranslation({1, 2, 3});
    for (const CurveRow& row : kCurves) {
        if (std::string(row.name) == "arc")
            continue; // a circle does not stay a circle
        SCOPED_TRACE(row.name);
        const auto original = row.make();
        auto moved = row.make();
        moved->transformBy(stretch);
        // Only membership is checked here. A shear does not keep the axes of an ellipse
        // perpendicular, so the image has other principal axes and a point may be found at another
        // parameter.
        for (double t : row.params)
            EXPECT_TRUE(moved->isOn(stretch * original->evalPoint(t), kLoose)) << t;
        KrGePoint3d a, b;
        // An end is compared only when both curves report one, so unbounded curves pass through.
        // For the others this also checks direction: the start must remain the start.
        if (original->hasStartPoint(a) && moved->hasStartPoint(b)) {
            EXPECT_TRUE(b.isEqualTo(stretch * a, kLoose));
        }
        if (original->hasEndPoint(a) && moved->hasEndPoint(b)) {
            EXPECT_TRUE(b.isEqualTo(stretch * a, kLoose));
        }
    }
}

TEST(KrGeEntity3d, ArcRefusesAMatrixThatWouldMakeItAnEllipse) {
    KrGeCircArc3d arc(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 2, 0,
                      std::numbers::pi);
    const KrGeCircArc3d before = arc;
    KrGeMatrix3d stretch;
    // The default matrix is the identity, so this stretches x alone. The circle of radius 2 would
    // become an ellipse with half axes 6 and 2, which a circular arc cannot hold, and the arc must
    // stay exactly as it was.
    stretch(0, 0) = 3.0;
    arc.transformBy(stretch);
    EXPECT_TRUE(arc.isEqualTo(before));
}

TEST(KrGeEntity3d, SurfacesTransform) {
    const KrGeMatrix3d m = conformal();
    // The second axis has length sqrt(5), so comparing points at the same (u, v) also checks that
    // the lengths of the axes are carried through the transformation.
    KrGePlane plane(KrGePoint3d(1, 2, 3), KrGeVector3d(1, 0, 0), KrGeVector3d(0, 2, 1));
    const KrGePlane planeBefore = plane;
    plane.transformBy(m);
    EXPECT_TRUE(plane.evalPoint(0.5, -2).isEqualTo(m * planeBefore.evalPoint(0.5, -2), kLoose));
    // The matrix scales the normal to length 1.5, hence the extra normal(). Multiplying a normal
    // by the matrix itself works only because the matrix is conformal; a shear would tilt it off
    // the plane.
    EXPECT_TRUE(plane.normal().isEqualTo((m * planeBefore.normal()).normal(), kLoose));

    const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 1, 1});
    KrGeNurbSurface patch(1, 1, 2, 2, KrGePoint3dArray{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}, {}, knots,
                          knots);
    const KrGeNurbSurface patchBefore = patch;
    patch.transformBy(m);
    EXPECT_TRUE(patch.evalPoint(0.3, 0.6).isEqualTo(m * patchBefore.evalPoint(0.3, 0.6), kLoose));
}

TEST(KrGeEntity3d, CopyClonesTheSameClass) {
    std::vector<std::unique_ptr<KrGeEntity3d>> entities;
    for (const CurveRow& row : kCurves)
        entities.push_back(row.make());
    entities.push_back(std::make_unique<KrGePlane>(KrGePoint3d(0, 0, 1), KrGeVector3d(1, 1, 1)));
    const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 1, 1});
    // The empty weight array is spelled out because make_unique forwards its arguments and cannot
    // deduce a type from bare braces.
    entities.push_back(std::make_unique<KrGeNurbSurface>(
        1, 1, 2, 2, KrGePoint3dArray{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}, KrGeDoubleArray{}, knots,
        knots));
    for (const auto& entity : entities) {
        SCOPED_TRACE(entity->type());
        // copy() hands ownership to the caller, so the result goes straight into a unique_ptr of
        // the base class.
        std::unique_ptr<KrGeEntity3d> clone(entity->copy());
        EXPECT_EQ(clone->type(), entity->type());
        EXPECT_TRUE(clone->isEqualTo(*entity));
        EXPECT_TRUE(*clone == *entity);
        // A clone that shared data with its source would move it too and still compare equal. The
        // shift along z takes every one of these entities off itself; a plane containing the z
        // direction would slide within itself and stay equal.
        clone->transformBy(KrGeMatrix3d::translation({0, 0, 1}));
        EXPECT_FALSE(clone->isEqualTo(*entity));
        for (const auto& other : entities) {
            // This compares addresses to skip the entity itself. The others have different
            // classes, and equality must answer false for them, in both orders, since the loops
            // visit each pair twice.
            if (other != entity) {
                EXPECT_FALSE(other->isEqualTo(*entity));
            }
        }
    }
}

// Containers move their elements with raw memory moves: an entity must work from its new address
// and be destroyed there, never at the old one.
template <class T> void relocateAndCheck(const T& value, const std::function<void(const T&)>& check) {
    // Raw bytes have no destructor of their own, so this function alone decides when the object in
    // them begins and ends.
    alignas(alignof(T)) unsigned char first[160];
    alignas(alignof(T)) unsigned char second[160];
    static_assert(sizeof(T) <= sizeof first);
    new (first) T(value);
    std::memcpy(second, first, sizeof(T));
    // An entity that kept a pointer into itself would still point here. Overwriting the bytes
    // makes it read garbage instead of old values that happen to be right.
    std::memset(first, 0xFC, sizeof first); // the old place is dead
    T* moved = std::launder(reinterpret_cast<T*>(second));
    check(*moved);
    const T copy = *moved;
    check(copy);
    // One construction is matched by one destruction. The object is not destroyed in the first
    // buffer, since both places hold the same owned pointers and a second destructor would release
    // them twice.
    moved->~T();
}

TEST(KrGeEntity3d, EntitiesStayValidWhenTheirBytesMove) {
    // The template argument is written out because it cannot be deduced from a lambda passed where
    // a std::function is expected.
    relocateAndCheck<KrGeLineSeg3d>(KrGeLineSeg3d({1, 2, 3}, KrGePoint3d(4, 5, 6)),
                                    [](const KrGeLineSeg3d& s) {
                                        EXPECT_EQ(s.type(), KrGe::kLineSeg3d);
                                        EXPECT_TRUE(s.endPoint().isEqualTo({4, 5, 6}));
                                    });
    relocateAndCheck<KrGeLine3d>(KrGeLine3d({1, 2, 3}, KrGeVector3d(0, 0, 1)), [](const KrGeLine3d& l) {
        EXPECT_TRUE(l.isOn({1, 2, -40}));
    });
    relocateAndCheck<KrGeRay3d>(KrGeRay3d({1, 2, 3}, KrGeVector3d(0, 0, 1)), [](const KrGeRay3d& r) {
        // The same point lies on the line above but not on this ray, which starts at z = 3 and
        // runs upwards.
        EXPECT_FALSE(r.isOn({1, 2, -40}));
    });
    relocateAndCheck<KrGeCircArc3d>(
        KrGeCircArc3d({1, 2, 3}, KrGeVector3d::kZAxis, 2),
        [](const KrGeCircArc3d& a) { EXPECT_NEAR(a.length(), 4 * std::numbers::pi, 1e-12); });
    relocateAndCheck<KrGeEllipArc3d>(
        KrGeEllipArc3d(KrGePoint3d::kOrigin, KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 2, 1),
        [](const KrGeEllipArc3d& e) { EXPECT_TRUE(e.isClosed()); });
    relocateAndCheck<KrGeNurbCurve3d>(sampleSpline(), [](const KrGeNurbCurve3d& c) {
        EXPECT_TRUE(c.isEqualTo(sampleSpline()));
        EXPECT_TRUE(c.evalPoint(2).isEqualTo({5, 0, 2}, kLoose));
    });
    relocateAndCheck<KrGePlane>(KrGePlane(KrGePoint3d(0, 0, 1), KrGeVector3d::kZAxis),
                                [](const KrGePlane& p) {
                                    EXPECT_TRUE(p.isOn({5, 5, 1}));
                                });
    const KrGeKnotVector knots(KrGeDoubleArray{0, 0, 1, 1});
    relocateAndCheck<KrGeNurbSurface>(
        KrGeNurbSurface(1, 1, 2, 2, KrGePoint3dArray{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}, {}, knots,
                        knots),
        [](const KrGeNurbSurface& s) {
            EXPECT_TRUE(s.evalPoint(1, 1).isEqualTo({1, 1, 1}));
        });
}

TEST(KrGePlane, DistancesAndProjection) {
    const KrGePlane plane(1, 1, 0, -2); // x + y = 2
    // The given normal (1, 1, 0) is not of unit length. The equation gives 2 + 2 - 2 = 2 at this
    // point, and dividing by sqrt(2) gives the distance sqrt(2).
    EXPECT_NEAR(plane.signedDistanceTo({2, 2, 9}), std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(plane.closestPointTo({2, 2, 9}).isEqualTo({1, 1, 9}, kLoose));
    double a, b, c, d;
    plane.getCoefficients(a, b, c, d);
    // The point (3, -1, 7) satisfies x + y = 2, so the sum is zero whether or not the coefficients
    // come back normalised.
    EXPECT_NEAR(a * 3 + b * -1 + c * 7 + d, 0.0, 1e-12);
    KrGePoint3d hit;
    ASSERT_TRUE(plane.intersectWith(KrGeLine3d(KrGePoint3d::kOrigin, KrGeVector3d::kXAxis), hit));
    EXPECT_TRUE(hit.isEqualTo({2, 0, 0}, kLoose));
    // The z axis is parallel to the plane, so there is no single point to report.
    EXPECT_FALSE(plane.intersectWith(KrGeLine3d(KrGePoint3d::kOrigin, KrGeVector3d::kZAxis), hit));
    double u, v;
    const KrGePlane skew(KrGePoint3d(1, 0, 0), KrGeVector3d(2, 0, 0), KrGeVector3d(1, 1, 0));
    // The axes are neither perpendicular nor of unit length, so plain dot products would give
    // wrong parameters. The point is (-1.5, -3, 4): y gives v = -3, then (-1.5 - 1 + 3) / 2 gives
    // u = 0.25, and the height of 4 must be ignored.
    skew.paramOf(skew.evalPoint(0.25, -3) + KrGeVector3d(0, 0, 4), u, v);
    EXPECT_NEAR(u, 0.25, 1e-12);
    EXPECT_NEAR(v, -3, 1e-12);
    // Planes compare as sets of points, so another origin in the plane and a reversed normal still
    // count as equal.
    EXPECT_TRUE(KrGePlane::kXYPlane.isEqualTo(KrGePlane(KrGePoint3d(5, 5, 0), -KrGeVector3d::kZAxis)));
    EXPECT_TRUE(KrGePlane::kXYPlane.isKindOf(KrGe::kPlanarEnt));
}

} // namespace
