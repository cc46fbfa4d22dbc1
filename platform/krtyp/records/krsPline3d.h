// krsPline3d: the platform's polyline, a curve through vertices whose segments are straight or,
// with a bulge, circular arcs in the plane of the polyline's normal. The bulge of segment i (from
// vertex i to the next) is the tangent of a quarter of its included angle, positive counterclockwise
// about the normal. Parameters run from 0 at the first vertex by 1 per segment; a closed polyline
// has a last segment back to its first vertex. type() answers 1001.
// A segment may also be a curve of its own (an elliptical arc or a NURBS curve, or a circular arc kept
// whole, as boundary loops made of edges have them): it runs from its vertex to the next, and its
// vertex keeps the bulge of a circular arc. Each vertex carries an integer of persistent data (the
// host's vertex identifier); the polyline has an optional constant width and a 64-bit user word.
#pragma once

#include "KrGeL.h"
#include "krstempl/KrsArray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The polyline tolerance of the types library: two points closer than its point tolerance are one
// vertex (a loop whose last point is its first is closed).
inline const KrGeTol gDefPolTol(1e-8, 1e-10);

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
            m_vertexData = other.m_vertexData;
            m_constantWidth = other.m_constantWidth;
            m_hasConstantWidth = other.m_hasConstantWidth;
            m_userData = other.m_userData;
            clearCurves();
            m_curves.SetSize(other.m_curves.GetSize());
            for (int i = 0; i < other.m_curves.GetSize(); ++i)
                m_curves[i] =
                    other.m_curves[i] ? static_cast<KrGeCurve3d*>(other.m_curves[i]->copy()) : nullptr;
        }
        return *this;
    }
    ~krsPline3d() override { clearCurves(); }

    // Replaces the vertices: the points with their bulges (0 where the list is shorter) in the plane
    // of `normal`; persistent data 0, no segment curves.
    void set(const KrsArray<KrGePoint3d>& points, const KrsArray<double>& bulges,
             const KrGeVector3d& normal) {
        clearCurves();
        m_vertices.RemoveAll();
        m_bulges.RemoveAll();
        m_vertexData.RemoveAll();
        for (int i = 0; i < points.GetSize(); ++i)
            addVertex(points[i], i < bulges.GetSize() ? bulges[i] : 0.0);
        setNormal(normal);
    }
    // Appends a segment that starts at the curve's start point: a line segment as a plain vertex, a
    // circular arc as a vertex with its bulge (the arc is kept whole as well), any other curve kept
    // as the segment's curve. The next vertex (or, closed, the first) is where the segment ends.
    void addSegment(const KrGeCurve3d& curve) {
        KrGePoint3d start;
        if (!curve.hasStartPoint(start)) {
            KrGeInterval interval;
            curve.getInterval(interval);
            start = curve.evalPoint(interval.lowerBound());
        }
        double bulge = 0.0;
        KrGeCurve3d* kept = nullptr;
        if (curve.type() == KrGe::kCircArc3d) {
            const auto& arc = static_cast<const KrGeCircArc3d&>(curve);
            const double sweep = arc.endAng() - arc.startAng();
            bulge = std::tan(sweep / 4.0) * (arc.normal().dotProduct(m_normal) < 0.0 ? -1.0 : 1.0);
            kept = static_cast<KrGeCurve3d*>(curve.copy());
        } else if (curve.type() != KrGe::kLineSeg3d) {
            kept = static_cast<KrGeCurve3d*>(curve.copy());
        }
        addVertex(start, bulge);
        m_curves[numVerts() - 1] = kept;
    }

    // Appends a vertex with the bulge of the segment that starts there.
    void addVertex(const KrGePoint3d& point, double bulge = 0.0) {
        m_vertices.Add(point);
        m_bulges.Add(bulge);
        m_vertexData.Add(0);
        m_curves.Add(nullptr);
    }
    int numVerts() const { return m_vertices.GetSize(); }
    KrGePoint3d vertexAt(int i) const { return i >= 0 && i < numVerts() ? m_vertices[i] : KrGePoint3d(); }
    double bulgeAt(int i) const { return i >= 0 && i < m_bulges.GetSize() ? m_bulges[i] : 0.0; }
    bool isClosedPline() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }
    const KrGeVector3d& normal() const { return m_normal; }
    void setNormal(const KrGeVector3d& n) { m_normal = n.normal(); }
    bool hasBulges() const {
        for (int i = 0; i < m_bulges.GetSize(); ++i)
            if (m_bulges[i] != 0.0)
                return true;
        return false;
    }
    // The kind of segment i: 23 line segment, 11 circular arc, or the type of its own curve.
    KrGe::EntityId segmentType(int i) const {
        if (const KrGeCurve3d* curve = segmentCurve(i))
            return curve->type();
        return bulgeAt(i) != 0.0 ? KrGe::kCircArc3d : KrGe::kLineSeg3d;
    }
    // The curve of segment i when it has one of its own (null for lines and bulge arcs).
    const KrGeCurve3d* segmentCurve(int i) const {
        return i >= 0 && i < m_curves.GetSize() ? m_curves[i] : nullptr;
    }
    int32_t vertexData(int i) const { return i >= 0 && i < m_vertexData.GetSize() ? m_vertexData[i] : 0; }
    void setVertexData(int i, int32_t data) {
        if (i >= 0 && i < m_vertexData.GetSize())
            m_vertexData[i] = data;
    }
    // False when the polyline has no constant width.
    bool getConstantWidth(double& width) const {
        width = m_hasConstantWidth ? m_constantWidth : 0.0;
        return m_hasConstantWidth;
    }
    void setConstantWidth(double width) {
        m_constantWidth = width;
        m_hasConstantWidth = true;
    }
    uint64_t userData() const { return m_userData; }
    void setUserData(uint64_t data) { m_userData = data; }
    // Closed by its flag, or by a last vertex on its first (within the tolerance).
    bool isClosed(const KrGeTol& tol = gDefPolTol) const override {
        const int n = numVerts();
        return m_closed || (n > 1 && m_vertices[0].isEqualTo(m_vertices[n - 1], tol));
    }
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
        for (int i = 0; i < m_curves.GetSize(); ++i)
            if (m_curves[i])
                m_curves[i]->transformBy(m);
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
    // The polyline between two parameters, open: the segments they fall in cut (a bulge arc keeps its
    // circle, a segment curve of its own takes the matching part of its interval). The first and the
    // last segment of an open polyline may be stretched beyond its ends along their line or circle.
    bool setInterval(const KrGeInterval& interval) override {
        const int count = numSegments();
        if (count == 0 || !interval.isBounded())
            return false;
        const double tol = interval.tolerance();
        const double lo = interval.lowerBound(), hi = interval.upperBound();
        const bool stretches = lo < -tol || hi > count + tol;
        if (hi - lo <= tol || (stretches && isClosed()))
            return false;
        const int first = std::min(count - 1, std::max(0, static_cast<int>(std::floor(lo + tol))));
        const int last = std::max(first, std::min(count - 1, static_cast<int>(std::ceil(hi - tol)) - 1));
        krsPline3d piece;
        piece.m_normal = m_normal;
        piece.m_constantWidth = m_constantWidth;
        piece.m_hasConstantWidth = m_hasConstantWidth;
        piece.m_userData = m_userData;
        for (int segment = first; segment <= last; ++segment) {
            const double u0 = segment == first ? lo - segment : 0.0;
            const double u1 = segment == last ? hi - segment : 1.0;
            KrGeCurve3d* part = nullptr;
            if (const KrGeCurve3d* own = segmentCurve(segment)) {
                if (u0 < 0.0 || u1 > 1.0)
                    return false;
                KrGeInterval range;
                own->getInterval(range);
                const double span = range.upperBound() - range.lowerBound();
                part = static_cast<KrGeCurve3d*>(own->copy());
                if (!part->setInterval(
                        KrGeInterval(range.lowerBound() + span * u0, range.lowerBound() + span * u1))) {
                    delete part;
                    return false;
                }
            }
            piece.addVertex(stretchedPoint(segment, u0), std::tan(std::atan(bulgeAt(segment)) * (u1 - u0)));
            piece.m_vertexData[piece.numVerts() - 1] = vertexData(segment);
            piece.m_curves[piece.numVerts() - 1] = part;
        }
        piece.addVertex(stretchedPoint(last, hi - last));
        *this = piece;
        return true;
    }
    using KrGeCurve3d::length;
    // Arc length segment by segment: exact for straight and bulge segments, a segment curve's own for
    // the rest. (A numeric integral of the derivative, which is a difference quotient here, does not
    // settle within the tolerance and would subdivide to its depth limit.) Parameters outside the
    // polyline's interval count as its ends.
    double length(double fromParam, double toParam, double tol = 1e-10) const override {
        const int count = numSegments();
        if (count == 0)
            return 0.0;
        const double lo = std::max(0.0, std::min(fromParam, toParam));
        const double hi = std::min(static_cast<double>(count), std::max(fromParam, toParam));
        double total = 0.0;
        for (int segment = static_cast<int>(lo); segment < count && segment < hi; ++segment) {
            const double u0 = std::max(0.0, lo - segment), u1 = std::min(1.0, hi - segment);
            if (u1 > u0)
                total += segmentLength(segment, u0, u1, tol);
        }
        return total;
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
    void clearCurves() {
        for (int i = 0; i < m_curves.GetSize(); ++i)
            delete m_curves[i];
        m_curves.SetSize(0);
    }
    // The length of a segment between two of its u values in [0, 1].
    double segmentLength(int segment, double u0, double u1, double tol) const {
        if (const KrGeCurve3d* curve = segmentCurve(segment)) {
            KrGeInterval interval;
            curve->getInterval(interval);
            const double span = interval.upperBound() - interval.lowerBound();
            return curve->length(interval.lowerBound() + span * u0, interval.lowerBound() + span * u1, tol);
        }
        const KrGeVector3d chord = m_vertices[(segment + 1) % numVerts()] - m_vertices[segment];
        const double bulge = bulgeAt(segment);
        if (std::fabs(bulge) < 1e-12 || chord.isZeroLength())
            return chord.length() * (u1 - u0);
        // The arc's radius times the part of its included angle.
        const double angle = 4.0 * std::atan(bulge);
        const double radius = chord.length() * 0.5 / std::fabs(std::sin(angle * 0.5));
        return radius * std::fabs(angle) * (u1 - u0);
    }
    // The point of a line or bulge segment at any u (beyond [0, 1] on its line or circle).
    KrGePoint3d stretchedPoint(int segment, double u) const {
        if (segmentCurve(segment) || (u >= 0.0 && u <= 1.0))
            return pointOnSegment(segment, std::min(1.0, std::max(0.0, u)));
        const KrGePoint3d& p0 = m_vertices[segment];
        const KrGeVector3d chord = m_vertices[(segment + 1) % numVerts()] - p0;
        const double bulge = bulgeAt(segment);
        if (std::fabs(bulge) < 1e-12 || chord.isZeroLength())
            return p0 + chord * u;
        const double angle = 4.0 * std::atan(bulge);
        const KrGePoint3d centre =
            p0 + chord * 0.5 +
            m_normal.crossProduct(chord).normal() * (chord.length() * 0.5 / std::tan(angle * 0.5));
        KrGePoint3d p = p0;
        return p.rotateBy(angle * u, m_normal, centre);
    }
    KrGePoint3d pointOnSegment(int segment, double u) const {
        if (const KrGeCurve3d* curve = segmentCurve(segment)) {
            KrGeInterval interval;
            curve->getInterval(interval);
            return curve->evalPoint(interval.lowerBound() +
                                    (interval.upperBound() - interval.lowerBound()) * u);
        }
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
    KrsArray<int32_t> m_vertexData;
    KrsArray<KrGeCurve3d*> m_curves; // owned; null for lines and bulge arcs
    double m_constantWidth = 0.0;
    bool m_hasConstantWidth = false;
    uint64_t m_userData = 0;
};
