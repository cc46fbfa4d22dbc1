// Topology from the modeler's shapes. A region's edges are its loops' segments. A solid's come from its
// facets: their corners are welded, corners lying on another facet's side are put into it, the sides
// a face's facets do not share among themselves bound the face, chained into loops, and a loop is cut
// into edges where the face on the other side changes (one edge per pair of faces and run).
#include "solids/brep_topology.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace cadhost::db::solids {

namespace {

// Turns a region's loops or a solid's facets into lists of faces, loops, edges and vertices that
// refer to each other by index. The region path copies each segment to an edge. The solid path
// works in stages that build on each other: corners become welded numbers, facet sides become
// directed pairs of numbers with their faces, unpaired sides form chains, and chains are cut into
// edges that two faces share. All comparing of sides is done on the welded numbers, so kWeld
// decides what counts as the same point.
constexpr double kWeld = 1e-6;

// Half the Newell sum: its length is the area of a flat polygon, and it points to the side from
// which the corners run counterclockwise. The unit square (0,0), (1,0), (1,1), (0,1) sums to z = 2
// and gives (0, 0, 1).
AcGeVector3d newell(const std::vector<AcGePoint3d>& points) {
    AcGeVector3d n(0, 0, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const AcGePoint3d& a = points[i];
        const AcGePoint3d& b = points[(i + 1) % points.size()];
        n += AcGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n / 2;
}

// Measures each point's distance from the line through the first and last. A closed run starts and
// ends at the same point, has no such line, and so is never taken as straight.
bool collinear(const std::vector<AcGePoint3d>& points) {
    const AcGeVector3d d = points.back() - points.front();
    if (d.isZeroLength())
        return false;
    const AcGeVector3d u = d.normal();
    for (const AcGePoint3d& p : points)
        if ((p - points.front()).crossProduct(u).length() > kWeld)
            return false;
    return true;
}

bool onCircle(const std::vector<AcGePoint3d>& points) {
    // Three points that are not in line always lie on some circle, so fewer than four prove
    // nothing.
    if (points.size() < 4)
        return false;
    const AcGePoint3d& a = points.front();
    // Samples a third of the way apart keep the circle well determined; of 7 points they are 0, 2
    // and 4. The last point is not sampled, since in a closed run it equals the first.
    const AcGePoint3d& b = points[points.size() / 3];
    const AcGePoint3d& c = points[2 * points.size() / 3];
    const AcGeVector3d ab = b - a, ac = c - a, n = ab.crossProduct(ac);
    // Samples nearly in line have no usable circumcentre, and the division by n's squared length
    // below would blow up.
    if (n.length() < 1e-12)
        return false;
    // The circumcentre of a, b and c.
    const AcGePoint3d centre =
        a + (n.crossProduct(ab) * ac.dotProduct(ac) + ac.crossProduct(n) * ab.dotProduct(ab)) /
                (2 * n.dotProduct(n));
    const double r = centre.distanceTo(a);
    for (const AcGePoint3d& p : points)
        if (std::fabs(centre.distanceTo(p) - r) > 1e-6 * std::max(1.0, r) ||
            std::fabs((p - centre).dotProduct(n.normal())) > kWeld)
            return false;
    return true;
}

void classify(Topology::Edge& edge) {
    // A straight run may hold extra corners where facets met along it. Cutting it down to its ends
    // first lets the two-point test below call it a line.
    if (edge.points.size() > 2 && collinear(edge.points))
        edge.points = {edge.points.front(), edge.points.back()};
    edge.curve = edge.points.size() == 2 ? AcBrEdge::kLine
                 : onCircle(edge.points) ? AcBrEdge::kCircArc
                                         : AcBrEdge::kPolyline;
}

Topology::Face faceOf(const Surface& s) {
    Topology::Face face;
    face.surface = s;
    return face;
}

// Welded corners: each point answered by the index of the first corner within kWeld of it.
class Welder {
public:
    int indexOf(const AcGePoint3d& p) {
        // Cells are ten weld distances wide, so any point within kWeld lies in the same cell or an
        // adjoining one. The neighbours must be searched too: 0.0000099 falls in cell 0 and
        // 0.0000101 in cell 1, though they are only 2e-7 apart.
        const auto cell = [](double v) { return int64_t(std::floor(v / (kWeld * 10))); };
        const int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto found = cells_.find({cx + dx, cy + dy, cz + dz});
                    if (found != cells_.end())
                        for (int i : found->second)
                            if (points[size_t(i)].distanceTo(p) <= kWeld)
                                return i;
                }
        // The first point of a cluster stands for it and never moves, so numbers already given out
        // stay valid.
        points.push_back(p);
        cells_[{cx, cy, cz}].push_back(int(points.size()) - 1);
        return int(points.size()) - 1;
    }
    std::vector<AcGePoint3d> points;

private:
    std::map<std::tuple<int64_t, int64_t, int64_t>, std::vector<int>> cells_;
};

} // namespace

Topology topologyOf(const RegionShape& region) {
    Topology t;
    Surface plane;
    plane.origin = region.frame.origin, plane.axis = region.frame.normal(), plane.ref = region.frame.x;
    t.faces.push_back(faceOf(plane));
    // The reference stays valid because no other face is added to the list.
    Topology::Face& face = t.faces.back();
    for (const Loop2& loop : region.loops) {
        // Loop areas are signed: an outer loop of 100 with a hole of -9 leaves 91.
        face.area += loopArea(loop);
        Topology::Loop out;
        out.outer = loopArea(loop) > 0;
        // Vertex numbers run through all loops, so this loop's corners start at the present count.
        const int first = int(t.vertices.size());
        for (const Vertex2& v : loop)
            t.vertices.push_back(region.frame.at(v.x, v.y));
        for (size_t i = 0; i < loop.size(); ++i) {
            const size_t j = (i + 1) % loop.size();
            Topology::Edge edge;
            std::vector<AcGePoint2d> run;
            segmentPoints(AcGePoint2d(loop[i].x, loop[i].y), AcGePoint2d(loop[j].x, loop[j].y), loop[i].bulge,
                          kArcStep / 4, run);
            run.emplace_back(loop[j].x, loop[j].y);
            for (const AcGePoint2d& p : run)
                edge.points.push_back(region.frame.at(p.x, p.y));
            // The last segment ends at the loop's first vertex: with first = 4 and four corners,
            // segment 3 joins vertices 7 and 4.
            edge.vertices[0] = first + int(i), edge.vertices[1] = first + int(j);
            // A segment that gained points between its ends was subdivided for its bulge, hence an
            // arc.
            edge.curve = run.size() > 2 ? AcBrEdge::kCircArc : AcBrEdge::kLine;
            // The edge's number is taken before the edge is added. In a region an edge belongs to
            // one loop only and is always forward.
            out.edges.push_back({int(t.edges.size()), true});
            t.edges.push_back(std::move(edge));
        }
        face.loops.push_back(std::move(out));
    }
    return t;
}

Topology topologyOf(const SolidShape& solid) {
    Topology t;
    // Faces keep the solid's order because each facet names its face by that index.
    for (const Surface& s : solid.faces)
        t.faces.push_back(faceOf(s));
    Welder welder;
    std::vector<std::vector<int>> corners;
    for (const Facet& facet : solid.facets) {
        std::vector<int> ids;
        for (const AcGePoint3d& p : facet.points) {
            const int id = welder.indexOf(p);
            // A point that welds to the corner just before it is skipped, as the side between them
            // would have no length.
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
        corners.push_back(std::move(ids));
        t.faces[size_t(facet.face)].area += newell(facet.points).length();
    }
    const std::vector<AcGePoint3d>& points = welder.points;
    // Corners on another facet's side split that side.
    std::map<std::pair<int, int>, std::vector<int>> owners;
    // Each side is tested against every welded corner, so the work grows with facets times
    // corners.
    for (size_t f = 0; f < corners.size(); ++f) {
        const std::vector<int>& ids = corners[f];
        for (size_t i = 0; i < ids.size(); ++i) {
            const int a = ids[i], b = ids[(i + 1) % ids.size()];
            const AcGePoint3d& pa = points[size_t(a)];
            const AcGeVector3d d = points[size_t(b)] - pa;
            const double length2 = d.dotProduct(d);
            std::vector<std::pair<double, int>> inside;
            for (size_t c = 0; c < points.size(); ++c) {
                if (int(c) == a || int(c) == b)
                    continue;
                // s is the corner's place along the side, 0 at a and 1 at b; only corners strictly
                // between the ends and within kWeld of the side split it.
                const double s = (points[c] - pa).dotProduct(d) / length2;
                if (s > 0 && s < 1 && (pa + d * s).distanceTo(points[c]) <= kWeld)
                    inside.emplace_back(s, int(c));
            }
            // Sorted by s, the pieces follow the side: corners c at 0.25 and d at 0.75 turn a-b
            // into a-c, c-d and d-b. Facets across the side that already end at c or d can then
            // match the pieces by number.
            std::sort(inside.begin(), inside.end());
            int from = a;
            for (const auto& [s, c] : inside) {
                owners[{from, c}].push_back(solid.facets[f].face);
                from = c;
            }
            owners[{from, b}].push_back(solid.facets[f].face);
        }
    }
    auto owns = [&](int a, int b, int face) {
        auto found = owners.find({a, b});
        return found != owners.end() &&
               std::find(found->second.begin(), found->second.end(), face) != found->second.end();
    };
    // The facet across a side runs along it the other way, so the reversed pair is looked up.
    // Answers -1 when no other face is there.
    auto neighbour = [&](int a, int b, int face) {
        auto found = owners.find({b, a});
        if (found != owners.end())
            for (int other : found->second)
                if (other != face)
                    return other;
        return -1;
    };
    std::map<std::tuple<int, int, std::vector<int>>, int> edgeIds;
    std::map<int, int> vertexIds;
    // A vertex is made the first time an edge ends at a corner; corners inside an edge's run get
    // none.
    auto vertexOf = [&](int welded) {
        auto [at, added] = vertexIds.emplace(welded, int(t.vertices.size()));
        if (added)
            t.vertices.push_back(points[size_t(welded)]);
        return at->second;
    };
    for (size_t face = 0; face < t.faces.size(); ++face) {
        // The face's boundary sides, by their start.
        std::multimap<int, int> boundary;
        for (const auto& [side, faces] : owners)
            for (int f : faces)
                if (f == int(face) && !owns(side.second, side.first, f))
                    boundary.emplace(side.first, side.second);
        while (!boundary.empty()) {
            std::vector<int> chain{boundary.begin()->first};
            auto at = boundary.begin();
            while (at != boundary.end()) {
                const int next = at->second;
                // Each side is used up as it is walked, so the walk ends and the next chain starts
                // from what remains. The closing corner is not repeated; later code wraps round
                // with % n.
                boundary.erase(at);
                if (next == chain.front())
                    break;
                chain.push_back(next);
                at = boundary.find(next);
            }
            const size_t n = chain.size();
            if (n < 2)
                continue;
            std::vector<int> across(n);
            for (size_t i = 0; i < n; ++i)
                across[i] = neighbour(chain[i], chain[(i + 1) % n], int(face));
            // Start where the face across changes (anywhere when it never does).
            size_t start = 0;
            // Starting at a change keeps a run from being cut at the chain's seam. With across =
            // 7, 8, 8, 7 the start is 1 and the runs are 8, 8 and 7, 7; from 0 the face 7 would
            // yield two edges.
            for (size_t i = 0; i < n; ++i)
                if (across[i] != across[(i + n - 1) % n]) {
                    start = i;
                    break;
                }
            // With one face all the way round, the run returns to its own first corner, and the
            // edge keeps -1 for both vertices.
            const bool closed =
                std::all_of(across.begin(), across.end(), [&](int f) { return f == across[0]; });
            Topology::Loop loop;
            for (size_t k = 0; k < n;) {
                const size_t i = (start + k) % n;
                std::vector<int> run{chain[i]};
                size_t m = k;
                // The run collects the end corner of each side, so it holds one corner more than
                // it has sides.
                while (m < n && across[(start + m) % n] == across[i]) {
                    run.push_back(chain[(start + m + 1) % n]);
                    ++m;
                }
                k = m;
                // The two faces walk a shared edge in opposite directions, and a closed one
                // perhaps from different corners. Sorting removes the difference: 3, 5, 9 from
                // face 1 and 9, 5, 3 from face 4 both give the key (1, 4, {3, 5, 9}).
                std::vector<int> key = run;
                std::sort(key.begin(), key.end());
                key.erase(std::unique(key.begin(), key.end()), key.end());
                const int other = across[i];
                auto [found, added] = edgeIds.emplace(
                    std::make_tuple(std::min(int(face), other), std::max(int(face), other), key),
                    int(t.edges.size()));
                // The first face to reach an edge sets its direction; the second finds it in
                // edgeIds and refers to it as not forward.
                if (added) {
                    Topology::Edge edge;
                    for (int id : run)
                        edge.points.push_back(points[size_t(id)]);
                    if (!closed)
                        edge.vertices[0] = vertexOf(run.front()), edge.vertices[1] = vertexOf(run.back());
                    classify(edge);
                    t.edges.push_back(std::move(edge));
                    loop.edges.push_back({found->second, true});
                } else {
                    loop.edges.push_back({found->second, false});
                }
            }
            // On a plane, a loop counterclockwise about the outward normal bounds the face outside.
            std::vector<AcGePoint3d> around;
            for (int id : chain)
                around.push_back(points[size_t(id)]);
            const Surface& s = t.faces[face].surface;
            // Only planes have their loops sorted into outer and inner here; on other surfaces a
            // loop keeps the default, outer.
            if (s.kind == SurfaceKind::Plane) {
                const AcGeVector3d outward = s.reversed ? -s.axis : s.axis;
                loop.outer = newell(around).dotProduct(outward) > 0;
            }
            t.faces[face].loops.push_back(std::move(loop));
        }
        // The outer loop first.
        std::stable_partition(t.faces[face].loops.begin(), t.faces[face].loops.end(),
                              [](const Topology::Loop& l) { return l.outer; });
    }
    return t;
}

} // namespace cadhost::db::solids
