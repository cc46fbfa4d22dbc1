// Source positions with which the geometry records of the types library allocate through their
// class operators: the header "KRSGeometry" and the line of each class.
#pragma once

#include "KRSTypes/KrsMem.h"

namespace krs::geometry_tags {
inline constexpr KrsAllocTag krsDimArrow{"KRSGeometry", 1807};
inline constexpr KrsAllocTag krsRepeatedShape = krs::alloc_tags::krsRepeatedShape;
inline constexpr KrsAllocTag krsMesh{"KRSGeometry", 2653};
inline constexpr KrsAllocTag krsTriangle{"KRSGeometry", 1487};
inline constexpr KrsAllocTag krsText{"KRSGeometry", 1561};
inline constexpr KrsAllocTag krsHatch{"KRSGeometry", 1717};
inline constexpr KrsAllocTag krsArrow{"KRSGeometry", 1769};
inline constexpr KrsAllocTag krsCylinder{"KRSGeometry", 1335};
inline constexpr KrsAllocTag krsCone{"KRSGeometry", 1379};
inline constexpr KrsAllocTag krsTorus{"KRSGeometry", 1433};
inline constexpr KrsAllocTag krsSphere{"KRSGeometry", 1296};
// Heap work ids of the extended properties are allocated by the property's code.
inline constexpr KrsAllocTag extendedPropWorkId = krs::alloc_tags::KrGeomExtendedProp;
} // namespace krs::geometry_tags
