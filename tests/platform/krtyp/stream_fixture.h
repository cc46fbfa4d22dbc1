// What the memory stream's tests share: a stream released at the end of the scope, a geometry variant of
// each kind the stream holds, and the comparison of two geometry variants.
#pragma once

#include "IKrObjects/IKrsStream.h"
#include "krsStream.h"
#include "krsGeomRecords.h"
#include "krsPline3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace krs::test {

// A stream released at the end of the scope.
class Stream {
public:
    // A failed creation is recorded without stopping the test, because a fatal assertion can't be
    // used in a constructor. The object still exists afterwards, which is why the destructor tests
    // the pointer.
    explicit Stream(uint32_t format = KRS_STREAM_FORMAT_DEFAULT) {
        EXPECT_EQ(krsCreateStream(&m_stream, format), S_OK);
    }
    // Gives back the reference obtained at creation. Pointers handed out by get() carry no
    // reference of their own and must not be used after this.
    ~Stream() {
        if (m_stream)
            m_stream->Release();
    }
    // A copy would hold the same pointer without a reference for it, and the stream would be
    // released twice.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // The const applies to the holder and not to the stream, so a const Stream can still be
    // written through.
    IKrsStream* operator->() const { return m_stream; }
    IKrsStream* get() const { return m_stream; }
    // Copies the content out, so the result stays valid after the stream is written again or
    // released. A null buffer gives an empty vector.
    std::vector<uint8_t> bytes() const {
        const auto* p = static_cast<const uint8_t*>(m_stream->getBuffer(1));
        return p ? std::vector<uint8_t>(p, p + m_stream->getSize()) : std::vector<uint8_t>();
    }

private:
    IKrsStream* m_stream = nullptr;
};

// Replaces the content by `bytes` (another stream's); false when the stream refuses them.
inline bool loadBytes(IKrsStream* stream, const std::vector<uint8_t>& bytes) {
    // The size is narrowed to 32 bits, which limits the content to less than 4 GB. Only S_OK
    // counts as loaded, not other success codes.
    return stream->load(bytes.data(), static_cast<uint32_t>(bytes.size())) == S_OK;
}

// The numbers are fixed, so two calls with the same kind give variants that compare equal. They
// mostly differ from one field to the next, which makes a field that is lost or swapped on the way
// through a stream visible.
inline KrsEntityGeometry geometryOf(int32_t kind) {
    KrsEntityGeometry g;
    switch (kind) {
    case kKrsPoint:
        g.setPoint(KrGePoint3d(1, 2, 3));
        break;
    case kKrsVertex:
        // The type is set first and the position then written through point(), which serves both
        // points and vertices.
        g.setGeometryType(kKrsVertex);
        *g.point() = KrGePoint3d(-1, 0.5, 9);
        break;
    case kKrsLine:
        g.setLine(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(10, 5, 0)));
        break;
    case kKrsCircArc:
        g.setCircArc(
            KrGeCircArc3d(KrGePoint3d(1, 1, 0), KrGeVector3d::kZAxis, KrGeVector3d::kXAxis, 4, 0.25, 2.5));
        break;
    case kKrsEllipticArc:
        g.setEllipArc(
            KrGeEllipArc3d(KrGePoint3d(2, 0, 0), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 6, 2, 0, 3));
        break;
    // Closed, with one bulged segment between straight ones, so the vertices, the bulge and the
    // closed flag all have to survive a round trip. The local polyline ends with this block, so
    // the variant needs its own copy.
    case kKrsPolyline: {
        krsPline3d p;
        p.addVertex(KrGePoint3d(0, 0, 0), 0.0);
        p.addVertex(KrGePoint3d(5, 0, 0), 0.5);
        p.addVertex(KrGePoint3d(5, 5, 0), 0.0);
        p.setClosed(true);
        g.setPolyline(p);
        break;
    }
    case kKrsSpline: // rational: a quarter of an ellipse
        g.setSpline(KrGeNurbCurve3d(
            KrGeEllipArc3d(KrGePoint3d(2, 0, 0), KrGeVector3d::kXAxis, KrGeVector3d::kYAxis, 6, 2, 0, 1.5)));
        break;
    case kKrsXLine:
        g.setXLine(KrGeLine3d(KrGePoint3d(1, 1, 1), KrGeVector3d(0, 1, 0)));
        break;
    case kKrsRay:
        g.setRay(KrGeRay3d(KrGePoint3d(3, 2, 1), KrGeVector3d(1, 0, 0)));
        break;
    case kKrsObjGeomRef:
        // The type has to come first: the getter's pointer is written through at once and needs
        // content of this kind behind it. The surface and triangle cases below keep the same
        // order.
        g.setGeometryType(kind);
        g.getObjGeomRef()->id = krsWorkID(GUID{7, 8, 9, {1, 2, 3, 4, 5, 6, 7, 8}}, 3);
        g.getObjGeomRef()->matrix = KrGeMatrix3d::translation(KrGeVector3d(4, 5, 6));
        g.getObjGeomRef()->index = 11;
        break;
    case kKrsCylinderSegment:
        g.setGeometryType(kind);
        g.cylinderSegment()->setData(KrGePoint3d(1, 2, 3), KrGeVector3d::kYAxis, 2.5, 7);
        break;
    case kKrsConeSegment:
        g.setGeometryType(kind);
        g.coneSegment()->setData(KrGePoint3d(0, 0, 1), KrGeVector3d::kXAxis, 3, 4);
        break;
    case kKrsTorusSegment:
        g.setGeometryType(kind);
        g.torusSegment()->setData(KrGeCircArc3d(KrGePoint3d(), KrGeVector3d::kZAxis, 10), 1.5);
        break;
    case kKrsSphereSegment:
        g.setGeometryType(kind);
        g.sphereSegment()->setData(KrGePoint3d(9, 9, 9), 0.75);
        break;
    case kKrsTriangleSegment:
        g.setGeometryType(kind);
        g.getTriangleSegment()->points[0] = KrGePoint3d(0, 0, 0);
        g.getTriangleSegment()->points[1] = KrGePoint3d(1, 0, 0);
        g.getTriangleSegment()->points[2] = KrGePoint3d(0, 1, 0);
        break;
    default:
        // A kind without a case of its own gets its type and the shared attributes below, with no
        // content filled in here.
        g.setGeometryType(kind);
        break;
    }
    // These attributes are given to each kind and lie outside what sameContent compares;
    // sameGeometry checks them. The two extended properties cover an integer and a string, the
    // latter with letters beyond ASCII.
    g.m_color = 0x00336699;
    g.m_lineType = 1001;
    g.m_lineWeight = 35;
    g.setIProperty(kKrGeomPropPartNumber, 4);
    g.setSProperty(kKrGeomPropLayer, L"Слой 1");
    return g;
}

// The content of two variants of the same kind, compared through what each kind offers.
inline bool sameContent(const KrsEntityGeometry& a, const KrsEntityGeometry& b) {
    // The types are compared before anything else because the cases below read both variants
    // through the getter that fits the type of the first.
    if (a.geometryType() != b.geometryType())
        return false;
    switch (a.geometryType()) {
    case kKrsPoint:
    case kKrsVertex:
        return a.point()->isEqualTo(*b.point());
    case kKrsObjGeomRef:
        return *a.getObjGeomRef() == *b.getObjGeomRef();
    case kKrsCylinderSegment:
        return *a.cylinderSegment() == *b.cylinderSegment();
    case kKrsConeSegment:
        return *a.coneSegment() == *b.coneSegment();
    case kKrsTorusSegment:
        return *a.torusSegment() == *b.torusSegment();
    case kKrsSphereSegment:
        return *a.sphereSegment() == *b.sphereSegment();
    case kKrsTriangleSegment:
        // Corners are compared position by position, so the same triangle listed from another
        // corner counts as different.
        for (int i = 0; i < 3; ++i)
            if (!a.getTriangleSegment()->points[i].isEqualTo(b.getTriangleSegment()->points[i]))
                return false;
        return true;
    default:
        // The remaining kinds are compared through their curve. Where there is none, equal types
        // are enough; where the first has one, the second must have one too, as its pointer is
        // followed without a test.
        return a.curve() ? a.curve()->isEqualTo(*b.curve()) : true;
    }
}

// Content and attributes both have to agree: two equal spheres with colors 0x00336699 and
// 0x00123456 are not the same geometry. The content comes first, so variants of different types
// are told apart before their attributes are read.
inline bool sameGeometry(const KrsEntityGeometry& a, const KrsEntityGeometry& b) {
    return sameContent(a, b) && a.m_color == b.m_color && a.m_lineType == b.m_lineType &&
           a.m_lineWeight == b.m_lineWeight && a.extendedProperties() == b.extendedProperties();
}

} // namespace krs::test
