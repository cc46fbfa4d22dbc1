// The topology of a region or solid as the brep traversers read it: faces with their surfaces and
// loops, loops as edges in order, edges as point runs between two vertices.
#pragma once

#include "db_solids.h"
#include "solids/solid_model.h"

namespace cadhost::db::solids {

struct Topology {
    struct Edge {
        std::vector<AcGePoint3d> points;
        int vertices[2] = {-1, -1}; // -1 for a closed edge
        AcBrEdge::CurveType curve = AcBrEdge::kPolyline;
    };
    struct LoopEdge {
        int edge = 0;
        bool forward = true;
    };
    struct Loop {
        std::vector<LoopEdge> edges;
        bool outer = true;
    };
    struct Face {
        Surface surface;
        std::vector<Loop> loops;
        double area = 0;
    };
    std::vector<Face> faces;
    std::vector<Edge> edges;
    std::vector<AcGePoint3d> vertices;
};

Topology topologyOf(const RegionShape& region);
Topology topologyOf(const SolidShape& solid);

} // namespace cadhost::db::solids
