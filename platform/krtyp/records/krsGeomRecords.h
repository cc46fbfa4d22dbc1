// Geometry content records of the types library that the geometry variant holds: the reference to
// another object's geometry, the surface pieces, the triangle, the arrows and the mesh. Each is a
// plain value (copyable, assignable, valid when its bytes move) with its own transformBy; the
// heap-held ones and the surface pieces allocate through their class operators ("KRSGeometry").
#pragma once

#include "KrGeL.h"
#include "krsGeomAllocTags.h"
#include "krsMatrix.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"

#include <cmath>
#include <cstdint>

enum KrOsnapMode : int32_t; // the object snap mode (IKrObjects/IKrDbObject.h)

// The geometry of another object placed by a matrix.
struct krsObjGeomRef {
    krsWorkID id;        // the referenced object; null when new
    KrGeMatrix3d matrix; // placement; identity when new
    int32_t index = 0;   // part of the referenced object

    void transformBy(const krsMatrix& m) { matrix = m * matrix; }
    // The snap points of the referenced geometry, placed: for a block (a sub-document) those of each
    // of its objects, the pick and last points taken into the block first. Defined in the types
    // library (krsObjGeomRefSnaps.cpp); E_FAIL when the reference leads nowhere.
    HRESULT getOsnapPoints(KrOsnapMode mode, const KrGePoint3d& pickPoint, const KrGePoint3d& lastPoint,
                           KrsArray<KrGePoint3d>& points) const;
    bool operator==(const krsObjGeomRef& o) const {
        return id == o.id && matrix.isEqualTo(o.matrix) && index == o.index;
    }
};

// Three corners of a flat triangle.
struct krsTriangle {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsTriangle)
    KrGePoint3d points[3];

    void transformBy(const krsMatrix& m) {
        for (KrGePoint3d& p : points)
            p.transformBy(m);
    }
};

namespace krs::geometry {
// The scale a conformal matrix applies to lengths (the length of the image of a unit vector).
inline double lengthScale(const krsMatrix& m) {
    KrGeVector3d x = KrGeVector3d::kXAxis;
    x.transformBy(m);
    return x.length();
}
} // namespace krs::geometry

// A sphere about its centre.
class krsSphere {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsSphere)
    virtual ~krsSphere() = default;

    void setData(const KrGePoint3d& centre, double radius) {
        m_center = centre;
        m_radius = radius;
    }
    const KrGePoint3d& center() const { return m_center; }
    double radius() const { return m_radius; }
    void transformBy(const krsMatrix& m) {
        m_center.transformBy(m);
        m_radius *= krs::geometry::lengthScale(m);
    }
    bool operator==(const krsSphere& o) const {
        return m_center.isEqualTo(o.m_center) && m_radius == o.m_radius;
    }

private:
    KrGePoint3d m_center;
    double m_radius = 1.0;
};

// A cylinder from its base centre along its axis.
class krsCylinder {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsCylinder)
    virtual ~krsCylinder() = default;

    void setData(const KrGePoint3d& baseCentre, const KrGeVector3d& axis, double radius, double height) {
        m_origin = baseCentre;
        m_axis = axis.normal();
        m_radius = radius;
        m_height = height;
    }
    const KrGePoint3d& origin() const { return m_origin; }
    const KrGeVector3d& axis() const { return m_axis; }
    double radius() const { return m_radius; }
    double height() const { return m_height; }
    void transformBy(const krsMatrix& m) {
        const double scale = krs::geometry::lengthScale(m);
        m_origin.transformBy(m);
        m_axis.transformBy(m);
        m_axis.normalize();
        m_radius *= scale;
        m_height *= scale;
    }
    bool operator==(const krsCylinder& o) const {
        return m_origin.isEqualTo(o.m_origin) && m_axis.isEqualTo(o.m_axis) && m_radius == o.m_radius &&
               m_height == o.m_height;
    }

private:
    KrGePoint3d m_origin;
    KrGeVector3d m_axis = KrGeVector3d::kZAxis;
    double m_radius = 1.0;
    double m_height = 1.0;
};

// A cone from its base circle along its axis to its apex.
class krsCone {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsCone)
    virtual ~krsCone() = default;

    void setData(const KrGePoint3d& baseCentre, const KrGeVector3d& axis, double baseRadius, double height) {
        m_baseCenter = baseCentre;
        m_axis = axis.normal();
        m_baseRadius = baseRadius;
        m_height = height;
    }
    const KrGePoint3d& baseCenter() const { return m_baseCenter; }
    const KrGeVector3d& axis() const { return m_axis; }
    double baseRadius() const { return m_baseRadius; }
    double height() const { return m_height; }
    void transformBy(const krsMatrix& m) {
        const double scale = krs::geometry::lengthScale(m);
        m_baseCenter.transformBy(m);
        m_axis.transformBy(m);
        m_axis.normalize();
        m_baseRadius *= scale;
        m_height *= scale;
    }
    bool operator==(const krsCone& o) const {
        return m_baseCenter.isEqualTo(o.m_baseCenter) && m_axis.isEqualTo(o.m_axis) &&
               m_baseRadius == o.m_baseRadius && m_height == o.m_height;
    }

private:
    KrGePoint3d m_baseCenter;
    KrGeVector3d m_axis = KrGeVector3d::kZAxis;
    double m_baseRadius = 1.0;
    double m_height = 1.0;
};

// A torus piece: its generating circle (centre, symmetry axis as normal, reference vector, major
// radius, start and end angle) and its minor radius.
class krsTorus {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsTorus)
    virtual ~krsTorus() = default;

    void setData(const KrGeCircArc3d& circle, double minorRadius) {
        m_circle = circle;
        m_minorRadius = minorRadius;
    }
    const KrGeCircArc3d& circle() const { return m_circle; }
    double minorRadius() const { return m_minorRadius; }
    void transformBy(const krsMatrix& m) {
        m_minorRadius *= krs::geometry::lengthScale(m);
        m_circle.transformBy(m);
    }
    bool operator==(const krsTorus& o) const {
        return m_circle.isEqualTo(o.m_circle) && m_minorRadius == o.m_minorRadius;
    }

private:
    KrGeCircArc3d m_circle;
    double m_minorRadius = 0.25;
};

// A dimension arrow head: its kind, tip, direction and size.
struct krsDimArrow {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsDimArrow)
    int32_t arrowType = 0;
    KrGePoint3d position;
    KrGeVector3d direction = KrGeVector3d::kXAxis;
    double size = 1.0;
    uint32_t flags = 0;

    void transformBy(const krsMatrix& m) {
        position.transformBy(m);
        const double before = direction.length();
        direction.transformBy(m);
        if (before > 0.0)
            size *= direction.length() / before;
    }
};

// An arrow: tip point, direction, arrow type, size and line width.
struct krsArrow {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsArrow)
    KrGePoint3d tip;
    KrGeVector3d direction = KrGeVector3d::kXAxis;
    int32_t arrowType = 0;
    double size = 1.0;
    double lineWidth = 0.0;

    void transformBy(const krsMatrix& m) {
        const double scale = krs::geometry::lengthScale(m);
        tip.transformBy(m);
        direction.transformBy(m);
        size *= scale;
        lineWidth *= scale;
    }
};

// A polygon mesh of rows x columns vertices, stored row by row.
struct krsMesh {
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::geometry_tags::krsMesh)
    int32_t rows = 0;
    int32_t columns = 0;
    bool closedInRows = false;
    bool closedInColumns = false;
    KrsArray<KrGePoint3d> vertices;
    // Optional attributes; a set counts when its arrays hold one value per edge ((rows - 1) * columns +
    // (columns - 1) * rows, the row edges first), per face ((rows - 1) * (columns - 1)) or per vertex.
    KrsArray<int32_t> edgeLinetypes;  // linetype codes
    KrsArray<uint8_t> edgeVisibility; // 0 hidden
    KrsArray<uint32_t> edgeColors;    // platform colour words
    KrsArray<KrGeVector3d> faceNormals;
    KrsArray<uint8_t> faceVisibility;
    KrsArray<uint8_t> faceAlpha; // 255 opaque
    KrsArray<uint32_t> faceColors;
    KrsArray<KrGeVector3d> vertexNormals;
    KrsArray<uint32_t> vertexColors;

    int32_t edgeCount() const { return (rows - 1) * columns + (columns - 1) * rows; }
    int32_t faceCount() const { return (rows - 1) * (columns - 1); }
    bool hasEdgeAttributes() const {
        const int32_t n = edgeCount();
        return n > 0 && edgeLinetypes.GetSize() == n && edgeVisibility.GetSize() == n &&
               edgeColors.GetSize() == n;
    }
    bool hasFaceAttributes() const {
        const int32_t n = faceCount();
        return n > 0 && faceNormals.GetSize() == n && faceVisibility.GetSize() == n &&
               faceAlpha.GetSize() == n && faceColors.GetSize() == n;
    }
    bool hasVertexAttributes() const {
        const int32_t n = rows * columns;
        return n > 0 && vertexNormals.GetSize() == n && vertexColors.GetSize() == n;
    }

    void transformBy(const krsMatrix& m) {
        for (int i = 0; i < vertices.GetSize(); ++i)
            vertices[i].transformBy(m);
        for (int i = 0; i < faceNormals.GetSize(); ++i)
            faceNormals[i] = faceNormals[i].transformBy(m).normal();
        for (int i = 0; i < vertexNormals.GetSize(); ++i)
            vertexNormals[i] = vertexNormals[i].transformBy(m).normal();
    }
};
