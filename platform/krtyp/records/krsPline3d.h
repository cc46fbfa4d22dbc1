// krsPline3d: the platform's polyline, a curve through vertices whose segments are straight or,
// with a bulge, circular arcs in the plane of the polyline's normal. The bulge of segment i (from
// vertex i to the next) is the tangent of a quarter of its included angle, positive counterclockwise
// about the normal. Parameters run from 0 at the first vertex by 1 per segment; a closed polyline
// has a last segment back to its first vertex. type() answers 1001.
#pragma once

#include "KrGeL.h"
#include "krstempl/KrsArray.h"

#include <cmath>

class krsPline3d : public KrGeCurve3d {
public:
    static constexpr KrGe::EntityId kType = static_cast<KrGe::EntityId>(1001);

    krsPline3d() = default;
    krsPline3d(const krsPline3d& other) : KrGeCurve3d(other) { *this = other; }
    krsPline3d& operator=(const krsPline3d& other) {
        if (this != &other) {
            m_vertices = other.m_vertices;
            m_bulges = other.m_bulges;
            m_normal = other.m_normal;
            m_closed = other.m_closed;
        }
        return *this;
    }

    // Appends a vertex with the bulge of the segment that starts there.
    void addVertex(const KrGePoint3d& point, double bulge = 0.0) {
        m_vertices.Add(point);
        m_bulges.Add(bulge);
    }
    int numVerts() const { return m_vertices.GetSize(); }
    KrGePoint3d vertexAt(int i) const { return i >= 0 && i < numVerts() ? m_vertices[i] : KrGePoint3d(); }
    double bulgeAt(int i) const { return i >= 0 && i < m_bulges.GetSize() ? m_bulges[i] : 0.0; }
    bool isClosedPline() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }
    const KrGeVector3d& normal() const { return m_normal; }
    void setNormal(const KrGeVector3d& n) { m_normal = n.normal(); }
    int numSegments() const {
        const int n = numVerts();
        return n < 2 ? 0 : (m_closed ? n : n - 1);
    }

    KrGe::EntityId type() const override { return kType; }
    KrGeEntity3d* copy() const override { return new krsPline3d(*this); }
    bool isEqualTo(const KrGeEntity3d& other, const KrGeTol& tol = KrGeContext::gTol) const override {
        if (other.type() != kType)
            return false;
        const auto& o = static_cast<const krsPline3d&>(other);
        if (o.numVerts() != numVerts() || o.m_closed != m_closed || !o.m_normal.isEqualTo(m_normal, tol))
            return false;
        for (int i = 0; i < numVerts(); ++i)
            if (!m_vertices[i].isEqualTo(o.m_vertices[i], tol) ||
                std::fabs(bulgeAt(i) - o.bulgeAt(i)) > 1e-12)
                return false;
        return true;
    }
    KrGeEntity3d& transformBy(const KrGeMatrix3d& m) override {
        for (int i = 0; i < numVerts(); ++i)
            m_vertices[i].transformBy(m);
        m_normal.transformBy(m);
        m_normal.normalize();
        // A mirror turns counterclockwise arcs into clockwise ones.
        if (determinant3(m) < 0.0)
            for (int i = 0; i < m_bulges.GetSize(); ++i)
                m_bulges[i] = -m_bulges[i];
        return *this;
    }
    void getInterval(KrGeInterval& interval) const override {
        interval.set(0.0, static_cast<double>(numSegments()));
    }
    KrGePoint3d evalPoint(double param) const override {
        if (numVerts() == 0)
            return KrGePoint3d();
        if (numSegments() == 0)
            return m_vertices[0];
        int segment = 0;
        double u = 0.0;
        locate(param, segment, u);
        return pointOnSegment(segment, u);
    }
    KrGeVector3d firstDeriv(double param) const override {
        if (numSegments() == 0)
            return KrGeVector3d();
        int segment = 0;
        double u = 0.0;
        locate(param, segment, u);
        const double h = 1e-6;
        const double a = u - h < 0.0 ? 0.0 : u - h;
        const double b = u + h > 1.0 ? 1.0 : u + h;
        return (pointOnSegment(segment, b) - pointOnSegment(segment, a)) * (1.0 / (b - a));
    }

private:
    static double determinant3(const KrGeMatrix3d& m) {
        const auto& e = m.entry;
        return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
               e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
               e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    }
    void locate(double param, int& segment, double& u) const {
        const int count = numSegments();
        if (!(param > 0.0)) {
            segment = 0;
            u = param > 0.0 ? param : 0.0;
            return;
        }
        if (param >= count) {
            segment = count - 1;
            u = 1.0;
            return;
        }
        segment = static_cast<int>(param);
        u = param - segment;
    }
    KrGePoint3d pointOnSegment(int segment, double u) const {
        const KrGePoint3d& p0 = m_vertices[segment];
        const KrGePoint3d& p1 = m_vertices[(segment + 1) % numVerts()];
        const double bulge = bulgeAt(segment);
        const KrGeVector3d chord = p1 - p0;
        if (std::fabs(bulge) < 1e-12 || chord.isZeroLength())
            return p0 + chord * u;
        // Included angle and centre of the arc; the point turns about the normal from the start.
        const double angle = 4.0 * std::atan(bulge);
        const KrGePoint3d mid = p0 + chord * 0.5;
        const KrGeVector3d left = m_normal.crossProduct(chord).normal();
        const double offset = chord.length() * 0.5 / std::tan(angle * 0.5);
        const KrGePoint3d centre = mid + left * offset;
        KrGePoint3d p = p0;
        return p.rotateBy(angle * u, m_normal, centre);
    }

    KrsArray<KrGePoint3d> m_vertices;
    KrsArray<double> m_bulges;
    KrGeVector3d m_normal = KrGeVector3d::kZAxis;
    bool m_closed = false;
};
