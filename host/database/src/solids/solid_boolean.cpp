// Booleans of solids by binary space partitioning of their facets: each solid's facets build a tree
// of their planes, each solid's facets are clipped by the other's tree, and what stays (inverted where
// the operation takes the inside) is the result. Exact for planar faces up to the rounding of the cut
// points; a facet keeps its face, so a face of the result is what stays of a face of either solid.
#include "solids/solid_model.h"

#include <algorithm>
#include <memory>

namespace cadhost::db::solids {

namespace {

// A distance in drawing units, as the plane normals have unit length. It does not scale with the
// size of the solids.
constexpr double kPlaneTolerance = 1e-7;

// The plane holds the points p with normal · p = w. Negating both values keeps the same plane but
// swaps its front and back.
struct CutPlane {
    AcGeVector3d normal;
    double w = 0;
    void flip() { normal = -normal, w = -w; }
};

// The face number indexes the faces of both solids taken together. The corner order and the plane
// must turn together, or the normal would disagree with the winding.
struct CutPolygon {
    std::vector<AcGePoint3d> points;
    CutPlane plane;
    int face = 0;
    void flip() {
        std::reverse(points.begin(), points.end());
        plane.flip();
    }
};

bool planeOf(const std::vector<AcGePoint3d>& points, CutPlane& plane) {
    // Newell's normal, robust for facets with nearly collinear corners.
    AcGeVector3d n(0, 0, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const AcGePoint3d& a = points[i];
        const AcGePoint3d& b = points[(i + 1) % points.size()];
        n += AcGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    // The length is twice the facet's area, so slivers and facets with under three corners are
    // refused, and points[0] below exists.
    if (n.length() < 1e-14)
        return false;
    plane.normal = n.normal();
    plane.w = plane.normal.dotProduct(points[0].asVector());
    return true;
}

// The values are bits: corners in front and behind combine to 1 | 2 = 3, spanning, while a
// coplanar corner changes nothing.
enum CutSide { kCoplanar = 0, kFront = 1, kBack = 2, kSpanning = 3 };

// Gives at most one piece on each side, which suits convex polygons only. The coplanar lists may
// be the same objects as the front and back lists, as clip passes them.
void split(const CutPlane& plane, const CutPolygon& polygon, std::vector<CutPolygon>& coplanarFront,
           std::vector<CutPolygon>& coplanarBack, std::vector<CutPolygon>& front,
           std::vector<CutPolygon>& back) {
    int whole = 0;
    std::vector<int> sides;
    sides.reserve(polygon.points.size());
    for (const AcGePoint3d& p : polygon.points) {
        const double t = plane.normal.dotProduct(p.asVector()) - plane.w;
        const int side = t < -kPlaneTolerance ? kBack : t > kPlaneTolerance ? kFront : kCoplanar;
        whole |= side;
        sides.push_back(side);
    }
    switch (whole) {
    case kCoplanar:
        (plane.normal.dotProduct(polygon.plane.normal) > 0 ? coplanarFront : coplanarBack).push_back(polygon);
        return;
    case kFront:
        front.push_back(polygon);
        return;
    case kBack:
        back.push_back(polygon);
        return;
    default:
        break;
    }
    CutPolygon f{{}, polygon.plane, polygon.face}, b{{}, polygon.plane, polygon.face};
    const size_t n = polygon.points.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const int si = sides[i], sj = sides[j];
        const AcGePoint3d& vi = polygon.points[i];
        const AcGePoint3d& vj = polygon.points[j];
        // A corner on the plane goes to both pieces, so no cut point is needed there.
        if (si != kBack)
            f.points.push_back(vi);
        if (si != kFront)
            b.points.push_back(vi);
        // The ends lie on opposite sides beyond the tolerance, so the divisor is not zero. From z
        // = -1 to z = 3 against the plane z = 0, t is 1/4.
        if ((si | sj) == kSpanning) {
            const double t =
                (plane.w - plane.normal.dotProduct(vi.asVector())) / plane.normal.dotProduct(vj - vi);
            const AcGePoint3d cut = vi + (vj - vi) * t;
            f.points.push_back(cut);
            b.points.push_back(cut);
        }
    }
    // A piece with fewer than three corners has no area and is dropped.
    if (f.points.size() >= 3)
        front.push_back(std::move(f));
    if (b.points.size() >= 3)
        back.push_back(std::move(b));
}

// A node keeps the polygons lying in its plane and sorts the rest into its children. A missing
// front child means empty space and a missing back child means solid.
struct CutNode {
    bool hasPlane = false;
    CutPlane plane;
    std::unique_ptr<CutNode> front, back;
    std::vector<CutPolygon> polygons;

    // Swaps solid and empty space: every polygon and plane turns over, and the children change
    // places to match.
    void invert() {
        for (CutPolygon& p : polygons)
            p.flip();
        plane.flip();
        if (front)
            front->invert();
        if (back)
            back->invert();
        std::swap(front, back);
    }
    std::vector<CutPolygon> clip(const std::vector<CutPolygon>& input) const {
        if (!hasPlane)
            return input;
        std::vector<CutPolygon> f, b;
        for (const CutPolygon& p : input)
            split(plane, p, f, b, f, b);
        if (front)
            f = front->clip(f);
        // Pieces that end behind a plane with no back child are inside the solid and vanish, while
        // those in front are kept.
        b = back ? back->clip(b) : std::vector<CutPolygon>();
        f.insert(f.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
        return f;
    }
    // Only the polygons are cut; the planes stay, so this tree can still clip others afterwards.
    void clipTo(const CutNode& other) {
        polygons = other.clip(polygons);
        if (front)
            front->clipTo(other);
        if (back)
            back->clipTo(other);
    }
    void all(std::vector<CutPolygon>& out) const {
        out.insert(out.end(), polygons.begin(), polygons.end());
        if (front)
            front->all(out);
        if (back)
            back->all(out);
    }
    // May be called again on a built tree, which then sorts the new polygons through its existing
    // planes. The first polygon of a new node lies in that node's own plane, so each level has
    // fewer left to pass on.
    void build(const std::vector<CutPolygon>& input) {
        if (input.empty())
            return;
        if (!hasPlane)
            plane = input[0].plane, hasPlane = true;
        std::vector<CutPolygon> f, b;
        for (const CutPolygon& p : input)
            split(plane, p, polygons, polygons, f, b);
        if (!f.empty()) {
            if (!front)
                front = std::make_unique<CutNode>();
            front->build(f);
        }
        if (!b.empty()) {
            if (!back)
                back = std::make_unique<CutNode>();
            back->build(b);
        }
    }
};

// The offset moves the second solid's face numbers past those of the first, so the two never
// collide.
std::vector<CutPolygon> polygonsOf(const SolidShape& solid, int faceOffset) {
    std::vector<CutPolygon> out;
    for (const Facet& facet : solid.facets) {
        CutPolygon p{facet.points, {}, facet.face + faceOffset};
        if (planeOf(p.points, p.plane))
            out.push_back(std::move(p));
    }
    return out;
}

} // namespace

SolidShape combine(const SolidShape& a, const SolidShape& b, BoolOp op) {
    CutNode na, nb;
    na.build(polygonsOf(a, 0));
    nb.build(polygonsOf(b, int(a.faces.size())));
    switch (op) {
    case BoolOp::Unite:
        // Each solid loses what lies inside the other. The second clip of nb, done while inverted,
        // removes its facets that coincide with those of na, so a shared face stays only once.
        na.clipTo(nb), nb.clipTo(na), nb.invert(), nb.clipTo(na), nb.invert();
        break;
    case BoolOp::Subtract:
        // a minus b is found as the complement of (complement of a) united with b, hence the
        // inversion of na here and again at the end.
        na.invert(), na.clipTo(nb), nb.clipTo(na), nb.invert(), nb.clipTo(na), nb.invert();
        break;
    case BoolOp::Intersect:
        // In the same way the intersection is the complement of the two complements united.
        na.invert(), nb.clipTo(na), nb.invert(), na.clipTo(nb), nb.clipTo(na);
        break;
    }
    std::vector<CutPolygon> rest;
    nb.all(rest);
    na.build(rest);
    if (op != BoolOp::Unite)
        na.invert();
    std::vector<CutPolygon> result;
    na.all(result);

    // The faces of both with facets left, in their order; the other solid's faces bound holes when it
    // was subtracted.
    std::vector<Surface> faces = a.faces;
    for (Surface s : b.faces) {
        if (op == BoolOp::Subtract)
            s.reversed = !s.reversed;
        faces.push_back(s);
    }
    // -1 marks a face with no facets left and 0 one still in use, until the loop below gives it
    // its new number. If only faces 1 and 3 of four remain, the result is -1, 0, -1, 1.
    std::vector<int> renumber(faces.size(), -1);
    for (const CutPolygon& p : result)
        renumber[size_t(p.face)] = 0;
    SolidShape out;
    for (size_t i = 0; i < faces.size(); ++i)
        if (renumber[i] == 0) {
            renumber[i] = int(out.faces.size());
            out.faces.push_back(faces[i]);
        }
    for (const CutPolygon& p : result)
        out.facets.push_back({renumber[size_t(p.face)], p.points});
    return out;
}

} // namespace cadhost::db::solids
