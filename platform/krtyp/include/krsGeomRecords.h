// Geometry content records of the types library that the geometry variant holds: the reference to
// another object's geometry, the surface pieces, the triangle, the arrows and the mesh. Each is a
// plain value (copyable, assignable, valid when its bytes move); the heap-held ones allocate through
// their class operators with the header "KRSGeometry".
#pragma once

#include "KrGeL.h"
#include "krsGeomAllocTags.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

// The geometry of another object placed by a matrix.
struct krsObjGeomRef {
    krsWorkID id;        // the referenced object; null when new
    KrGeMatrix3d matrix; // placement; identity when new
    int32_t index = 0;   // part of the referenced object

    bool operator==(const krsObjGeomRef& o) const {
        return id == o.id && matrix.isEqualTo(o.matrix) && index == o.index;
    }
};

// Three corners of a flat triangle.
struct krsTriangle {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsTriangle)
    KrGePoint3d points[3];
};

// The surface pieces share their frame: an origin, the axis and the reference direction from which
// the angles are measured about the axis. A full piece runs from 0 to 2*pi.
struct krsSurfaceFrame {
    KrGePoint3d origin;
    KrGeVector3d axis = KrGeVector3d::kZAxis;
    KrGeVector3d refAxis = KrGeVector3d::kXAxis;
    double startAngle = 0.0;
    double endAngle = 2.0 * krsge::kGePi;

    bool operator==(const krsSurfaceFrame& o) const {
        return origin.isEqualTo(o.origin) && axis.isEqualTo(o.axis) && refAxis.isEqualTo(o.refAxis) &&
               startAngle == o.startAngle && endAngle == o.endAngle;
    }
};

// A cylinder piece: the axis vector runs from the base centre to the top centre.
class krsCylinder {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsCylinder)
    virtual ~krsCylinder() = default;
    bool operator==(const krsCylinder& o) const { return frame == o.frame && radius == o.radius; }

    krsSurfaceFrame frame;
    double radius = 1.0;
};

// A cone piece: radii at the base centre and at the top (axis end).
class krsCone {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsCone)
    virtual ~krsCone() = default;
    bool operator==(const krsCone& o) const {
        return frame == o.frame && baseRadius == o.baseRadius && topRadius == o.topRadius;
    }

    krsSurfaceFrame frame;
    double baseRadius = 1.0;
    double topRadius = 0.0;
};

// A torus piece about its centre (the frame's origin).
class krsTorus {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsTorus)
    virtual ~krsTorus() = default;
    bool operator==(const krsTorus& o) const {
        return frame == o.frame && majorRadius == o.majorRadius && minorRadius == o.minorRadius;
    }

    krsSurfaceFrame frame;
    double majorRadius = 1.0;
    double minorRadius = 0.25;
};

// A sphere piece about its centre (the frame's origin; the axis points to the north pole).
class krsSphere {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsSphere)
    virtual ~krsSphere() = default;
    bool operator==(const krsSphere& o) const { return frame == o.frame && radius == o.radius; }

    krsSurfaceFrame frame;
    double radius = 1.0;
};

// A dimension arrow head: its kind, tip, direction and size.
struct krsDimArrow {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsDimArrow)
    int32_t arrowType = 0;
    KrGePoint3d position;
    KrGeVector3d direction = KrGeVector3d::kXAxis;
    double size = 1.0;
    uint32_t flags = 0;
};

// An arrow drawn from a named arrow block.
struct krsArrow {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsArrow)
    KrsStringW blockName;
    KrGePoint3d position;
    KrGeVector3d direction = KrGeVector3d::kXAxis;
    double size = 1.0;
    int32_t kind = 0;
};

// A polygon mesh of rows x columns vertices, stored row by row.
struct krsMesh {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsMesh)
    int32_t rows = 0;
    int32_t columns = 0;
    bool closedInRows = false;
    bool closedInColumns = false;
    KrsArray<KrGePoint3d> vertices;
};
