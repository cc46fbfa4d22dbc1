// Conversions between platform and host geometry values: values arrive bit for bit, reinterpreted
// references are the same storage, array copies take the source's count, krsPolar2d and the
// scalar product compute what their formulas say.
#include "geometry/KrsGeConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Compares raw bytes, so -0.0 against 0.0 counts as a difference, which == would miss. The
// static_assert stops the build for types of different size, where memcmp would overrun one of
// them or leave part of the other unchecked.
template <class A, class B> bool SameBits(const A& a, const B& b) {
    static_assert(sizeof(A) == sizeof(B));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Rows that expose arithmetic or a narrower type on the way: as float, 1e-300 and the smallest
// denormal would drop to 0 and the largest double would not fit.
const double kValues[][3] = {
    {0, 0, 0},
    {1.5, -2.25, 3e10},
    {-0.0, 1e-300, -7},
    {std::numbers::pi, -std::numbers::e, 0.1},
    {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), -1}};

TEST(GeConversions, PointsAndVectorsArriveBitForBit) {
    for (const auto& v : kValues) {
        SCOPED_TRACE(testing::Message() << v[0] << " " << v[1] << " " << v[2]);
        const KrGePoint3d p(v[0], v[1], v[2]);
        const KrGeVector3d w(v[0], v[1], v[2]);
        const AcGePoint3d hp = toAcGePoint3d(p);
        const AcGeVector3d hw = toAcGeVector3d(w);
        EXPECT_TRUE(SameBits(hp, p));
        EXPECT_TRUE(SameBits(hw, w));
        const AcGePoint2d from3d = toAcGePoint2d(p);
        // The 3D source must drop z; the 2D source is built from v[1] and v[2], so the third
        // column of the table is covered as well.
        const AcGePoint2d from2d = toAcGePoint2d(KrGePoint2d(v[1], v[2]));
        EXPECT_TRUE(SameBits(from3d, KrGePoint2d(v[0], v[1])));
        EXPECT_TRUE(SameBits(from2d, KrGePoint2d(v[1], v[2])));
    }
}

TEST(GeConversions, MatrixKeepsEveryEntryAndTheTranslationColumn) {
    KrGeMatrix3d m;
    double value = 0.5;
    // Each entry is -1.75 times the one before (-0.875, 1.53125, ...), so all sixteen differ and a
    // transposed or shifted copy cannot pass.
    for (auto& row : m.entry)
        for (double& e : row)
            e = (value *= -1.75);
    m.entry[0][3] = 1e6 + 0.125;
    m.entry[1][3] = -42.0;
    m.entry[2][3] = 1e-9;
    const AcGeMatrix3d h = toAcGeMatrix3d(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(h.entry[r][c], m.entry[r][c]) << r << "," << c;
    EXPECT_EQ(h.entry[0][3], 1e6 + 0.125);
    EXPECT_EQ(h.entry[1][3], -42.0);
    EXPECT_EQ(h.entry[2][3], 1e-9);

    // A translation moves a host point as the platform matrix moves the platform point.
    KrGeMatrix3d move;
    // Relies on a default-constructed matrix being the identity: (1, 1, 1) moves to (1 + 3, 1 - 4,
    // 1 + 5) = (4, -3, 6). The sums are exact in double, so a bit comparison works.
    move.entry[0][3] = 3;
    move.entry[1][3] = -4;
    move.entry[2][3] = 5;
    AcGePoint3d hp(1, 1, 1);
    hp.transformBy(toAcGeMatrix3d(move));
    EXPECT_TRUE(SameBits(hp, KrGePoint3d(4, -3, 6)));
}

TEST(GeConversions, ReinterpretedReferencesShareTheStorage) {
    KrGePoint3d p(1, 2, 3);
    AcGePoint3d& hp = asAcGePoint3d(p);
    // The two types are unrelated, so the addresses are compared as void*. Equal addresses mean a
    // view and not a copy, which is why the write to hp.x below must show in p.x.
    EXPECT_EQ(static_cast<void*>(&hp), static_cast<void*>(&p));
    hp.x = 9;
    EXPECT_EQ(p.x, 9);
    EXPECT_EQ(&asKrGePoint3d(hp), &p);
    const KrGePoint3d& cp = p;
    EXPECT_EQ(asAcGePoint3d(cp).z, 3);

    AcGeVector3d hv(0, 0, 1);
    KrGeVector3d& v = asKrGeVector3d(hv);
    v.y = 5;
    EXPECT_EQ(hv.y, 5);

    KrGePoint2d p2(7, 8);
    AcGePoint2d& h2 = asAcGePoint2d(p2);
    h2.y = -8;
    EXPECT_EQ(p2.y, -8);
    EXPECT_EQ(&asKrGePoint2d(h2), &p2);
}

TEST(GeConversions, ScalarTimesPlatformVector) {
    const struct {
        double s;
        KrGeVector3d v;
        KrGeVector3d expected;
    } rows[] = {{2, {1, -2, 3}, {2, -4, 6}}, {0, {5, 5, 5}, {0, 0, 0}}, {-0.5, {4, 0, -2}, {-2, 0, 1}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.s);
        const KrGeVector3d product = row.s * row.v;
        EXPECT_EQ(product.x, row.expected.x);
        // In the last row -0.5 * 0 gives -0.0, which EXPECT_EQ accepts as 0 and SameBits would
        // reject.
        EXPECT_EQ(product.y, row.expected.y);
        EXPECT_EQ(product.z, row.expected.z);
    }
}

// The expected points follow centre + distance * (cos angle, sin angle): centre (1, 1), angle pi/2
// and distance 2 give (1, 3). A negative distance goes the opposite way, and 5 * pi / 2 acts as pi
// / 2 after a full turn. The cosine of pi/2 is not exactly 0 in double, hence the tolerance.
TEST(GeConversions, Polar2dPlacesThePointFromTheCentre) {
    const double pi = std::numbers::pi;
    const struct {
        KrGePoint2d centre;
        double angle, distance;
        KrGePoint2d expected;
    } rows[] = {{{1, 1}, pi / 2, 2, {1, 3}},    {{0, 0}, 0, 5, {5, 0}},      {{2, -1}, pi, 1, {1, -1}},
                {{0, 0}, -pi / 2, 3, {0, -3}},  {{1, 1}, pi / 4, 0, {1, 1}}, {{0, 0}, 0, -2, {-2, 0}},
                {{3, 4}, 5 * pi / 2, 1, {3, 5}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.centre.x << " " << row.centre.y << " " << row.angle << " " << row.distance);
        // Starts away from every expected point, so a coordinate left unwritten fails.
        KrGePoint2d out(99, 99);
        EXPECT_EQ(&krsPolar2d(out, row.centre, row.angle, row.distance), &out);
        EXPECT_NEAR(out.x, row.expected.x, 1e-12);
        EXPECT_NEAR(out.y, row.expected.y, 1e-12);
        // The centre itself may be the result.
        KrGePoint2d same = row.centre;
        // Source and result are one object here, so a coordinate already written must not spoil
        // the computation of the other.
        krsPolar2d(same, same, row.angle, row.distance);
        EXPECT_NEAR(same.x, row.expected.x, 1e-12);
        EXPECT_NEAR(same.y, row.expected.y, 1e-12);
        // Host points work the same way.
        AcGePoint2d host;
        krsPolar2d(host, toAcGePoint2d(row.centre), row.angle, row.distance);
        EXPECT_NEAR(host.x, row.expected.x, 1e-12);
        EXPECT_NEAR(host.y, row.expected.y, 1e-12);
    }
}

// Arrays of 0, 1, 3 and 1000 elements, copied into targets that held more or fewer elements.
std::vector<double> Numbers(size_t count) {
    std::vector<double> values(count);
    // Gives -7, -2.25, 0.1666... and keeps rising, since i * 1.25 grows while 7 / (i + 1) shrinks.
    // Distinct values reveal an element out of place, and the ascending order suits the knot
    // vectors built from them.
    for (size_t i = 0; i < count; ++i)
        values[i] = static_cast<double>(i) * 1.25 - 7.0 / static_cast<double>(i + 1);
    return values;
}
// The targets below start with 2 to 9 elements, so counts 0 and 1 must shrink them and 1000 must
// grow them.
const size_t kCounts[] = {0, 1, 3, 1000};

TEST(GeConversions, PointArraysBothWays) {
    for (size_t count : kCounts) {
        SCOPED_TRACE(count);
        const std::vector<double> n = Numbers(3 * count);
        AcGePoint3dArray host;
        for (size_t i = 0; i < count; ++i)
            host.emplace_back(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
        KrsArray<KrGePoint3d> platform;
        platform.SetSize(5); // longer or shorter than the source
        krsCopyArray(host, platform);
        ASSERT_EQ(platform.GetSize(), static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(SameBits(platform[static_cast<int>(i)], host[i])) << i;

        AcGePoint3dArray back(7);
        krsCopyArray(platform, back);
        ASSERT_EQ(back.size(), count);
        // An empty array may return a null data pointer, which memcmp must not be given even for
        // zero bytes.
        EXPECT_TRUE(count == 0 || std::memcmp(back.data(), host.data(), count * sizeof(AcGePoint3d)) == 0);
    }
}

TEST(GeConversions, DoubleArraysBothWays) {
    for (size_t count : kCounts) {
        SCOPED_TRACE(count);
        const std::vector<double> n = Numbers(count);
        KrsArray<double> platform;
        for (double d : n)
            platform.Add(d);
        AcGeDoubleArray host(4, 1.0);
        krsCopyArray(platform, host);
        // Vector equality includes the length, so a leftover from the four initial 1.0 values
        // fails too.
        EXPECT_EQ(host, n);

        KrsArray<double> back;
        back.SetSize(9);
        krsCopyArray(host, back);
        ASSERT_EQ(back.GetSize(), static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(back[static_cast<int>(i)], n[i]) << i;
    }
}

TEST(GeConversions, KnotVectorsBothWays) {
    for (size_t count : kCounts) {
        SCOPED_TRACE(count);
        const std::vector<double> n = Numbers(count);
        const AcGeKnotVector knots(n);
        KrsArray<double> platform;
        platform.SetSize(2);
        krsCopyArray(knots, platform);
        ASSERT_EQ(platform.GetSize(), static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(platform[static_cast<int>(i)], n[i]) << i;

        // Six equal knots that must all be replaced, whatever the source's length.
        AcGeKnotVector back(AcGeDoubleArray(6, 0.5));
        krsCopyArray(platform, back);
        ASSERT_EQ(back.length(), static_cast<int>(count));
        EXPECT_EQ(back.asArray(), n);
    }
}

} // namespace
