// Source positions with which the geometry records of the types library allocate through their
// class operators: the header "KRSGeometry" and the line of each class.
#pragma once

#include "KRSTypes/KrsMem.h"

namespace krs::geometry_tags {
inline constexpr KrsAllocTag krsDimArrow{"KRSGeometry", 2310};
inline constexpr KrsAllocTag krsRepeatedShape = krs::alloc_tags::krsRepeatedShape;
inline constexpr KrsAllocTag krsMesh{"KRSGeometry", 2502};
inline constexpr KrsAllocTag krsTriangle{"KRSGeometry", 2214};
inline constexpr KrsAllocTag krsText{"KRSGeometry", 2065};
inline constexpr KrsAllocTag krsHatch{"KRSGeometry", 2126};
inline constexpr KrsAllocTag krsArrow{"KRSGeometry", 2360};
inline constexpr KrsAllocTag krsCylinder{"KRSGeometry", 1718};
inline constexpr KrsAllocTag krsCone{"KRSGeometry", 1762};
inline constexpr KrsAllocTag krsTorus{"KRSGeometry", 1806};
inline constexpr KrsAllocTag krsSphere{"KRSGeometry", 1850};
// Heap work ids of the extended properties are allocated by the property's code.
inline constexpr KrsAllocTag extendedPropWorkId = krs::alloc_tags::KrGeomExtendedProp;
} // namespace krs::geometry_tags
