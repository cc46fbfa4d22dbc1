// Geometry read from a stream whose directions are huge vectors (squares beyond the range of doubles):
// the geometry reads with the unit directions of those vectors, and what was read, written again, reads
// back the same.
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using krs::test::loadBytes;
using krs::test::sameGeometry;
using krs::test::Stream;

// A geometry item's payload (after the stream header, the item's tag and length): kind, colour, line
// type, line weight, the count of extended properties (none here), then the content.
constexpr size_t kContentAt = 12 + 5 + 16 + 4;
constexpr double kPi = 3.14159265358979323846;

// A content record's vector at `offset` in the content replaced by `vector` in a stream's bytes.
void putVector(std::vector<uint8_t>& bytes, size_t offset, const KrGeVector3d& vector) {
    const double xyz[3] = {vector.x, vector.y, vector.z};
    std::memcpy(&bytes[kContentAt + offset], xyz, sizeof xyz);
}

KrsEntityGeometry arcOf(const KrGeVector3d& normal, const KrGeVector3d& ref) {
    KrsEntityGeometry g;
    g.setCircArc(KrGeCircArc3d(KrGePoint3d(1, 1, 0), normal, ref, 4, 0.25, 2.5));
    return g;
}

KrsEntityGeometry torusOf(const KrGeVector3d& axis) {
    KrsEntityGeometry g;
    g.setGeometryType(kKrsTorusSegment);
    g.torusSegment()->setData(KrGeCircArc3d(KrGePoint3d(), axis, KrGeVector3d::kXAxis, 10, 0, 2 * kPi), 1.5);
    return g;
}

KrsEntityGeometry ellipseOf(const KrGeVector3d& major, const KrGeVector3d& minor) {
    KrsEntityGeometry g;
    g.setEllipArc(KrGeEllipArc3d(KrGePoint3d(2, 0, 0), major, minor, 6, 2, 0, 3));
    return g;
}

KrsEntityGeometry cylinderOf(const KrGeVector3d& axis) {
    KrsEntityGeometry g;
    g.setGeometryType(kKrsCylinderSegment);
    g.cylinderSegment()->setData(KrGePoint3d(1, 2, 3), axis, 2.5, 7);
    return g;
}

KrsEntityGeometry polylineOf(const KrGeVector3d& normal) {
    krsPline3d p;
    p.addVertex(KrGePoint3d(0, 0, 0), 0.5);
    p.addVertex(KrGePoint3d(5, 0, 0), 0.0);
    p.setNormal(normal);
    KrsEntityGeometry g;
    g.setPolyline(p);
    return g;
}

// The bytes of a stream holding one geometry.
std::vector<uint8_t> bytesOf(const KrsEntityGeometry& g) {
    Stream s;
    EXPECT_EQ(s->writeGeometry(g), S_OK);
    return s.bytes();
}

// A geometry read from bytes, or an empty one when the read fails.
KrsEntityGeometry readFrom(const std::vector<uint8_t>& bytes) {
    Stream s;
    KrsEntityGeometry g;
    EXPECT_TRUE(loadBytes(s.get(), bytes));
    EXPECT_EQ(s->readGeometry(&g), S_OK);
    return g;
}

TEST(MemoryStreamGeometry, HugeDirectionsReadAsTheirUnitVectorsAndReadBackTheSame) {
    const KrGeVector3d x = KrGeVector3d::kXAxis, z = KrGeVector3d::kZAxis;
    struct Row {
        const char* name;
        KrsEntityGeometry written;
        size_t offset; // of the vector in the content
        KrGeVector3d huge;
        KrsEntityGeometry expected;
    };
    const Row rows[] = {
        {"arc normal", arcOf(z, x), 24, {0, 3e300, 4e300}, arcOf({0, 0.6, 0.8}, x)},
        {"arc reference vector", arcOf(z, x), 48, {1e308, 1e308, 0}, arcOf(z, {1, 1, 0})},
        {"torus axis", torusOf(z), 24, {-3e307, 0, 4e307}, torusOf({-0.6, 0, 0.8})},
        {"ellipse major axis", ellipseOf(x, {0, 1, 0}), 24, {0, -1e300, 0}, ellipseOf({0, -1, 0}, {1, 0, 0})},
        {"ellipse minor axis",
         ellipseOf({1, 1, 0}, {-1, 1, 0}),
         48,
         {-1.5e308, 1.5e308, 0},
         ellipseOf({1, 1, 0}, {-1, 1, 0})},
        {"cylinder axis", cylinderOf(z), 24, {1e200, 1e200, 1e200}, cylinderOf({1, 1, 1})},
        {"polyline normal", polylineOf(z), 4 + 2 * 32, {0, 0, -1e300}, polylineOf({0, 0, -1})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bytes = bytesOf(row.written);
        putVector(bytes, row.offset, row.huge);
        const KrsEntityGeometry read = readFrom(bytes);
        EXPECT_TRUE(sameGeometry(read, row.expected));
        const std::vector<uint8_t> written = bytesOf(read);
        const KrsEntityGeometry again = readFrom(written);
        EXPECT_TRUE(sameGeometry(again, read));
        EXPECT_EQ(bytesOf(again), written);
    }
}

} // namespace
