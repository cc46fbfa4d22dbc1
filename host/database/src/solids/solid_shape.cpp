// Solids: extrusions and primitives as faces with their surfaces and facets, their transformation and
// their volume integrals.
#include "solids/solid_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace cadhost::db::solids {

namespace {

// Twice the signed area of triangle o, a, b: positive for a left turn, negative for a right turn,
// zero when the points are in line. (0,0), (1,0), (0,1) gives 1.
double cross2(const AcGePoint2d& o, const AcGePoint2d& a, const AcGePoint2d& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counterclockwise. The small negative tolerance counts points on an edge as
// inside, so such a point stops an ear from being cut.
bool insideTriangle(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c) {
    return cross2(a, b, p) >= -1e-14 && cross2(b, c, p) >= -1e-14 && cross2(c, a, p) >= -1e-14;
}

// Ear clipping of a simple counterclockwise polygon: triangles as index triples.
std::vector<std::array<int, 3>> triangulate(const std::vector<AcGePoint2d>& points) {
    // Indexes of the corners not yet cut off. Working on indexes keeps the triangles pointing into
    // the caller's list while corners disappear from this one.
    std::vector<int> left(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        left[i] = int(i);
    std::vector<std::array<int, 3>> triangles;
    size_t guard = 0;
    // Each pass takes away one corner or empties the list, so n points need at most n - 3 passes,
    // and a square ends with two triangles.
    while (left.size() > 3 && guard < points.size() * points.size()) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < left.size() && !clipped; ++i) {
            // The corner b with its neighbours before and after, wrapping round at both ends of
            // the list.
            const int a = left[(i + left.size() - 1) % left.size()], b = left[i],
                      c = left[(i + 1) % left.size()];
            if (cross2(points[a], points[b], points[c]) <= 1e-14)
                continue; // a reflex or flat corner
            bool empty = true;
            // Points at the same place as a corner of the ear are passed over by position, not
            // only by index. Otherwise an outline that touches itself at a vertex would find its
            // own twin point inside and block the ear.
            for (int other : left)
                if (other != a && other != b && other != c && !points[other].isEqualTo(points[a]) &&
                    !points[other].isEqualTo(points[b]) && !points[other].isEqualTo(points[c]) &&
                    insideTriangle(points[other], points[a], points[b], points[c]))
                    empty = false;
            if (!empty)
                continue;
            triangles.push_back({a, b, c});
            left.erase(left.begin() + long(i));
            clipped = true;
        }
        if (!clipped) { // a degenerate polygon: the rest as a fan
            // Clearing the list after the fan ends the outer loop and also keeps the closing
            // triangle below from being added a second time.
            for (size_t i = 1; i + 1 < left.size(); ++i)
                triangles.push_back({left[0], left[i], left[i + 1]});
            left.clear();
        }
    }
    if (left.size() == 3)
        triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

// The index returned is what facets store, so faces must not be reordered or removed once facets
// refer to them.
int addFace(SolidShape& solid, const Surface& surface) {
    solid.faces.push_back(surface);
    return int(solid.faces.size()) - 1;
}

void addFacet(SolidShape& solid, int face, std::vector<AcGePoint3d> points) {
    // Consecutive equal points (at the poles of a sphere) leave a triangle.
    std::vector<AcGePoint3d> kept;
    // A quad at a pole arrives as p, p, q, r and leaves as p, q, r.
    for (const AcGePoint3d& p : points)
        if (kept.empty() || !kept.back().isEqualTo(p))
            kept.push_back(p);
    // The same test across the seam, where the last point may repeat the first.
    while (kept.size() > 1 && kept.front().isEqualTo(kept.back()))
        kept.pop_back();
    // Fewer than three distinct points cover no area, so the facet is dropped without a word to
    // the caller.
    if (kept.size() >= 3)
        solid.facets.push_back({face, std::move(kept)});
}

// Both directions are brought to unit length here, so callers may pass a raw cross product or a
// whole segment.
Surface planeSurface(const AcGePoint3d& origin, const AcGeVector3d& normal, const AcGeVector3d& ref) {
    Surface s;
    s.kind = SurfaceKind::Plane, s.origin = origin, s.axis = normal.normal(), s.ref = ref.normal();
    return s;
}

// A loop's prism: the caps and a side face per segment (planar for lines, cylindrical for arcs).
void extrudeLoop(SolidShape& solid, const Frame& f, const Loop2& loop, double height) {
    // The height's sign stays in this vector: a negative height makes it point against the frame's
    // normal.
    const AcGeVector3d up = f.normal() * height;
    std::vector<AcGePoint2d> points = loopPoints(loop, kArcStep);
    const bool down = height < 0;
    if (down)
        std::reverse(points.begin(), points.end());
    const auto triangles = triangulate(points);
    // The two caps look away from each other. With height 5 the cap in the frame's plane faces
    // against the normal and the far cap along it; a negative height swaps the two.
    const int bottom = addFace(solid, planeSurface(f.origin, down ? f.normal() : -f.normal(), f.x));
    const int top = addFace(solid, planeSurface(f.origin + up, down ? -f.normal() : f.normal(), f.x));
    for (const auto& t : triangles) {
        // The bottom takes each triangle's corners in reverse and the top takes them as they are,
        // so both come out counterclockwise seen from outside.
        addFacet(solid, bottom,
                 {f.at(points[t[2]].x, points[t[2]].y), f.at(points[t[1]].x, points[t[1]].y),
                  f.at(points[t[0]].x, points[t[0]].y)});
        addFacet(solid, top,
                 {f.at(points[t[0]].x, points[t[0]].y) + up, f.at(points[t[1]].x, points[t[1]].y) + up,
                  f.at(points[t[2]].x, points[t[2]].y) + up});
    }
    // Heights are measured from the frame's plane along its normal and kept in rising order:
    // height -5 gives the interval -5 to 0.
    const double lo = std::min(0.0, height), hi = std::max(0.0, height);
    for (size_t i = 0; i < loop.size(); ++i) {
        const size_t n = down ? loop.size() - 1 - i : i;
        const AcGePoint2d a(loop[n].x, loop[n].y),
            b(loop[(n + 1) % loop.size()].x, loop[(n + 1) % loop.size()].y);
        std::vector<AcGePoint2d> run;
        segmentPoints(a, b, loop[n].bulge, kArcStep, run);
        // segmentPoints leaves the end point out; without it the last strip of an arc, and the
        // whole side of a line, would be missing.
        run.push_back(b);
        if (down)
            std::reverse(run.begin(), run.end());
        Surface side;
        if (run.size() == 2) {
            const AcGeVector3d along = f.at(run[1].x, run[1].y) - f.at(run[0].x, run[0].y);
            // Two equal neighbouring vertices give a segment with no direction, hence no plane; it
            // gets no face at all.
            if (along.isZeroLength())
                continue;
            side = planeSurface(f.at(run[0].x, run[0].y), along.crossProduct(f.normal()), along);
        } else {
            const double bulge = loop[n].bulge;
            // A bulge is the tangent of a quarter of the arc's angle. From (1,0) to (0,1) with
            // bulge 0.41421, the sweep is a quarter turn, the chord 1.41421 and the radius 1.41421
            // / (2 sin 45°) = 1.
            const double sweep = 4 * std::atan(bulge), c = a.distanceTo(b);
            const double radius = c / (2 * std::sin(std::fabs(sweep) / 2));
            const AcGeVector2d chord = b - a;
            // From the chord's midpoint the centre lies along the chord's left normal. The tangent
            // carries the sign, so a negative bulge or an arc beyond a half turn moves it to the
            // other side. In the quarter turn above, (0.5,0.5) moves by (-0.5,-0.5) to (0,0). For
            // a half turn the offset all but vanishes.
            const AcGePoint2d centre =
                a + chord * 0.5 + AcGeVector2d(-chord.y / c, chord.x / c) * (c / 2 / std::tan(sweep / 2));
            side.kind = SurfaceKind::Cylinder;
            side.origin = f.at(centre.x, centre.y);
            side.axis = f.normal();
            side.ref = (f.at(a.x, a.y) - side.origin).normal();
            side.r1 = radius, side.h1 = lo, side.h2 = hi;
            side.a1 = 0, side.a2 = std::fabs(sweep);
            side.reversed = bulge < 0; // a concave arc: the material outside the cylinder
        }
        const int face = addFace(solid, side);
        for (size_t k = 0; k + 1 < run.size(); ++k) {
            const AcGePoint3d p = f.at(run[k].x, run[k].y), q = f.at(run[k + 1].x, run[k + 1].y);
            // This order faces outward. An edge along +x at the bottom of a counterclockwise
            // square, carried along +z, gives x × z = -y, away from the square. For a negative
            // height the run and `up` are both turned round, which leaves the product the same.
            addFacet(solid, face, {p, q, q + up, p + up});
        }
    }
}

// A solid of revolution about z: a profile in the xz plane (x >= 0) from bottom to top, each piece
// of it a face of `surfaces`; the ends on the axis close it.
void revolve(SolidShape& solid, const std::vector<std::vector<AcGePoint2d>>& profile,
             const std::vector<Surface>& surfaces) {
    // kArcStep is ten degrees, so this gives 36 steps; rounding guards against a quotient just
    // below the whole number.
    const int steps = int(std::round(2 * std::numbers::pi / kArcStep));
    auto at = [&](const AcGePoint2d& p, int k) {
        // At k = steps the sine is only nearly zero, so seam points match the starting ones within
        // rounding, not bit for bit.
        const double t = 2 * std::numbers::pi * k / steps;
        return AcGePoint3d(p.x * std::cos(t), p.x * std::sin(t), p.y);
    };
    // `profile` and `surfaces` run in parallel, so there must be a surface for each piece.
    for (size_t piece = 0; piece < profile.size(); ++piece) {
        const int face = addFace(solid, surfaces[piece]);
        // Going round first and then along the profile makes the facets face outward: at angle
        // zero, y × z = +x. A profile walked from top to bottom on its outer side would turn the
        // solid inside out.
        const auto& run = profile[piece];
        for (size_t i = 0; i + 1 < run.size(); ++i)
            for (int k = 0; k < steps; ++k)
                addFacet(solid, face,
                         {at(run[i], k), at(run[i], k + 1), at(run[i + 1], k + 1), at(run[i + 1], k)});
    }
}

void caps(SolidShape& solid, double height, double baseRadius, double topRadius) {
    const int steps = int(std::round(2 * std::numbers::pi / kArcStep));
    auto ring = [&](double r, double z, bool up) {
        // A cone's tip has no cap; the side facets already meet in a point there.
        if (r <= 0)
            return;
        const int face = addFace(solid, planeSurface(AcGePoint3d(0, 0, z), AcGeVector3d(0, 0, up ? 1 : -1),
                                                     AcGeVector3d(1, 0, 0)));
        std::vector<AcGePoint3d> points;
        for (int k = 0; k < steps; ++k) {
            // The lower ring is walked backwards so that it is counterclockwise seen from below.
            const double t = 2 * std::numbers::pi * (up ? k : steps - k) / steps;
            points.emplace_back(r * std::cos(t), r * std::sin(t), z);
        }
        // A circle's polygon is convex, so a fan from its first point covers it: 36 points give 34
        // triangles.
        for (size_t i = 1; i + 1 < points.size(); ++i)
            addFacet(solid, face, {points[0], points[i], points[i + 1]});
    };
    ring(baseRadius, 0, false);
    ring(topRadius, height, true);
}

} // namespace

SolidShape extrudeRegion(const RegionShape& region, double height) {
    SolidShape solid;
    double area = 0;
    AcGePoint3d centroid;
    for (const Loop2& loop : region.loops)
        extrudeLoop(solid, region.frame, loop, height);
    // Taken in the region's own frame, so dividing the first moments by the area gives the
    // centroid directly in frame coordinates.
    const AreaIntegrals a = areaIntegrals(region, region.frame);
    area = a.area;
    // Without a positive area no exact figures are kept, and solidIntegrals then answers from the
    // facets. A 2 by 3 rectangle with height -4 gets volume 24 and a centroid 2 below its plane.
    if (area > 0) {
        centroid = region.frame.at(a.u / area, a.v / area) + region.frame.normal() * (height / 2);
        solid.exact = MassData{area * std::fabs(height), centroid};
    }
    return solid;
}

SolidShape makeBox(double x, double y, double z) {
    RegionShape base;
    // The base sits at the lowest corner, which centres the box on the origin: sides 2, 4, 6 start
    // at (-1,-2,-3).
    base.frame.origin.set(-x / 2, -y / 2, -z / 2);
    base.loops.push_back({{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}});
    return extrudeRegion(base, z);
}

SolidShape makeSphere(double radius) {
    SolidShape solid;
    std::vector<AcGePoint2d> run;
    const int steps = int(std::round(std::numbers::pi / kArcStep));
    // The profile is a half circle from the south to the north pole: 18 steps, 19 points.
    for (int i = 0; i <= steps; ++i) {
        const double t = -std::numbers::pi / 2 + std::numbers::pi * i / steps;
        run.emplace_back(radius * std::cos(t), radius * std::sin(t));
    }
    // The cosine of a right angle computes to a tiny number, not zero. Putting the poles exactly
    // on the axis makes their points coincide, and addFacet then turns the quads there into
    // triangles.
    run.front().x = run.back().x = 0;
    Surface s;
    s.kind = SurfaceKind::Sphere, s.r1 = radius;
    revolve(solid, {run}, {s});
    // The facets have their corners on the sphere and so enclose less than it; the true volume is
    // kept beside them.
    solid.exact = MassData{4.0 / 3 * std::numbers::pi * radius * radius * radius, AcGePoint3d()};
    return solid;
}

SolidShape makeFrustum(double height, double baseRadius, double topRadius) {
    SolidShape solid;
    Surface s;
    // An exact comparison: radii that differ at all make a cone.
    s.kind = baseRadius == topRadius ? SurfaceKind::Cylinder : SurfaceKind::Cone;
    s.r1 = baseRadius, s.r2 = topRadius, s.h1 = 0, s.h2 = height, s.a2 = 2 * std::numbers::pi;
    revolve(solid, {{AcGePoint2d(baseRadius, 0), AcGePoint2d(topRadius, height)}}, {s});
    caps(solid, height, baseRadius, topRadius);
    const double r1 = baseRadius, r2 = topRadius;
    // At least one radius must be above zero, as the bracket also divides in the centroid below.
    // Equal radii give πr²h and half the height; a top radius of zero gives a third of that volume
    // and a quarter of the height.
    const double volume = std::numbers::pi * height * (r1 * r1 + r1 * r2 + r2 * r2) / 3;
    // The centroid of a frustum along its axis.
    const double z = height * (r1 * r1 + 2 * r1 * r2 + 3 * r2 * r2) / (4 * (r1 * r1 + r1 * r2 + r2 * r2));
    solid.exact = MassData{volume, AcGePoint3d(0, 0, z)};
    return solid;
}

SolidShape makeTorus(double majorRadius, double minorRadius) {
    SolidShape solid;
    std::vector<AcGePoint2d> run;
    const int steps = int(std::round(2 * std::numbers::pi / kArcStep));
    // A full turn, so the last point falls on the first and closes the tube. It starts at the
    // bottom and goes outward first, which keeps the facets facing out.
    for (int i = 0; i <= steps; ++i) {
        const double t = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / steps;
        // The distance from the axis stays at or above zero, as revolve needs, only while the
        // major radius is no less than the minor.
        run.emplace_back(majorRadius + minorRadius * std::cos(t), minorRadius * std::sin(t));
    }
    Surface s;
    s.kind = SurfaceKind::Torus, s.r1 = majorRadius, s.r2 = minorRadius, s.a2 = 2 * std::numbers::pi;
    revolve(solid, {run}, {s});
    solid.exact = MassData{2 * std::numbers::pi * std::numbers::pi * majorRadius * minorRadius * minorRadius,
                           AcGePoint3d()};
    return solid;
}

void transformSolid(SolidShape& solid, const AcGeMatrix3d& m) {
    const double det = m.det();
    for (Facet& facet : solid.facets) {
        for (AcGePoint3d& p : facet.points)
            p.transformBy(m);
        if (det < 0) // a mirror turns the facets inside out
            std::reverse(facet.points.begin(), facet.points.end());
    }
    for (Surface& s : solid.faces) {
        // The determinant is the cube of a uniform scale, so 8 gives 2. Radii and heights rely on
        // the scale being uniform; the facets follow any matrix.
        const double scale = std::cbrt(std::fabs(det));
        s.origin.transformBy(m);
        s.axis.transformBy(m);
        s.ref.transformBy(m);
        // The matrix scales directions too, and a surface's axis and reference must stay unit
        // vectors.
        s.axis.normalize(), s.ref.normalize();
        s.r1 *= scale, s.r2 *= scale, s.h1 *= scale, s.h2 *= scale;
    }
    if (solid.exact) {
        solid.exact->volume *= std::fabs(det);
        solid.exact->centroid.transformBy(m);
    }
}

SolidIntegrals solidIntegrals(const SolidShape& solid) {
    SolidIntegrals out;
    double first[3] = {0, 0, 0};
    // Each facet as a fan of triangles, each triangle with the origin a signed tetrahedron.
    for (const Facet& facet : solid.facets)
        for (size_t i = 1; i + 1 < facet.points.size(); ++i) {
            const AcGePoint3d& a = facet.points[0];
            const AcGePoint3d& b = facet.points[i];
            const AcGePoint3d& c = facet.points[i + 1];
            // Facets facing away from the origin add and those facing it subtract, so a closed
            // solid leaves just its volume wherever it lies. This depends on every facet being
            // counterclockwise from outside. (1,0,0), (0,1,0), (0,0,1) gives 1/6.
            const double v = a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6;
            out.volume += v;
            // The fourth corner is the origin and adds nothing, so a quarter of this sum is the
            // tetrahedron's centroid.
            const double s[3] = {a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
            for (int k = 0; k < 3; ++k)
                first[k] += v * s[k] / 4;
            const AcGePoint3d* p[3] = {&a, &b, &c};
            auto second = [&](int i1, int i2) {
                // The integral of x_i x_j over such a tetrahedron is v/20 times the product of the
                // sums plus the sum of the products. For the one above, xx is (1/6)/20 × (1 + 1) =
                // 1/60.
                double sum = s[i1] * s[i2];
                for (const AcGePoint3d* q : p)
                    sum += (*q)[i1] * (*q)[i2];
                return v / 20 * sum;
            };
            out.second[0] += second(0, 0), out.second[1] += second(1, 1), out.second[2] += second(2, 2);
            out.second[3] += second(0, 1), out.second[4] += second(1, 2), out.second[5] += second(2, 0);
        }
    // An empty solid has no volume to divide by and keeps the default centroid.
    if (out.volume != 0)
        out.centroid.set(first[0] / out.volume, first[1] / out.volume, first[2] / out.volume);
    // Only volume and centroid are replaced; the second moments stay those of the facets,
    // approximate where faces are curved.
    if (solid.exact) {
        out.volume = solid.exact->volume;
        out.centroid = solid.exact->centroid;
    }
    return out;
}

} // namespace cadhost::db::solids
