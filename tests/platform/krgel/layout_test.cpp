// Layouts that the platform's records and the conversions to the host's geometry rely on.
#include "KrGeL.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Exact sizes rule out padding and a hidden virtual table pointer, so an array of these can be
// read as a plain run of doubles.
static_assert(sizeof(KrGePoint3d) == 3 * sizeof(double));
static_assert(sizeof(KrGeVector3d) == 3 * sizeof(double));
static_assert(sizeof(KrGePoint2d) == 2 * sizeof(double));
static_assert(sizeof(KrGeVector2d) == 2 * sizeof(double));
// All four rows are stored, including the bottom one.
static_assert(sizeof(KrGeMatrix3d) == 16 * sizeof(double));
static_assert(sizeof(KrGeTol) == 2 * sizeof(double));
static_assert(offsetof(KrGePoint3d, x) == 0 && offsetof(KrGePoint3d, y) == 8 &&
              offsetof(KrGePoint3d, z) == 16);
static_assert(offsetof(KrGeVector3d, x) == 0 && offsetof(KrGeVector3d, y) == 8 &&
              offsetof(KrGeVector3d, z) == 16);
static_assert(offsetof(KrGePoint2d, y) == 8 && offsetof(KrGeVector2d, y) == 8);
// Standard layout makes the offsets above well defined, and trivial copying allows values to be
// moved with memcpy.
static_assert(std::is_standard_layout_v<KrGePoint3d> && std::is_trivially_copyable_v<KrGePoint3d>);
static_assert(std::is_standard_layout_v<KrGeVector3d> && std::is_trivially_copyable_v<KrGeVector3d>);
static_assert(std::is_standard_layout_v<KrGeMatrix3d> && std::is_trivially_copyable_v<KrGeMatrix3d>);
static_assert(std::is_trivially_copyable_v<KrGePoint2d> && std::is_trivially_copyable_v<KrGeVector2d>);

// Entities kept in place in the geometry variant fit its 160-byte content storage.
constexpr std::size_t kVariantStorage = 160;
// A new field that pushes an entity beyond the storage stops the build here, before anything can
// be written past the end of the buffer.
static_assert(sizeof(KrGeLineSeg3d) <= kVariantStorage);
static_assert(sizeof(KrGeLine3d) <= kVariantStorage);
static_assert(sizeof(KrGeRay3d) <= kVariantStorage);
static_assert(sizeof(KrGeCircArc3d) <= kVariantStorage);
static_assert(sizeof(KrGeEllipArc3d) <= kVariantStorage);
static_assert(sizeof(KrGeNurbCurve3d) <= kVariantStorage);
static_assert(sizeof(KrGePlane) <= kVariantStorage);
static_assert(sizeof(KrGeNurbSurface) <= kVariantStorage);

TEST(KrGeLayout, MatrixIsRowMajorWithTranslationInLastColumn) {
    const KrGeMatrix3d m = KrGeMatrix3d::translation(KrGeVector3d(7, 8, 9));
    double raw[16];
    std::memcpy(raw, &m, sizeof raw);
    // Element (r, c) sits at index 4 * r + c, so the last column is found at 3, 7, 11 and 15. A
    // column-major matrix would show the 7 at index 12 instead.
    EXPECT_EQ(raw[3], 7.0);
    EXPECT_EQ(raw[7], 8.0);
    EXPECT_EQ(raw[11], 9.0);
    EXPECT_EQ(raw[15], 1.0);
    EXPECT_EQ(raw[0], 1.0);
    EXPECT_EQ(raw[12], 0.0);
}

TEST(KrGeLayout, TypeCodesOfTheStoredCurves) {
    // The row keeps a reference, so the entities must be locals that outlive the table.
    struct Row {
        const KrGeEntity3d& entity;
        int code;
    };
    const KrGeCircArc3d arc;
    const KrGeEllipArc3d ellipse;
    const KrGeLine3d line;
    const KrGeLineSeg3d seg;
    const KrGeRay3d ray;
    const KrGeNurbCurve3d nurbs;
    // The codes are written as numbers, not as enumerator names, so that renumbering the
    // enumeration fails the test.
    const Row rows[] = {{arc, 11}, {ellipse, 17}, {line, 19}, {seg, 23}, {ray, 27}, {nurbs, 42}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(static_cast<int>(row.entity.type()), row.code);
        EXPECT_TRUE(row.entity.isKindOf(row.entity.type()));
        // Each class must answer to its own code and to its ancestors, but not to the surface
        // branch.
        EXPECT_TRUE(row.entity.isKindOf(KrGe::kCurve3d));
        EXPECT_TRUE(row.entity.isKindOf(KrGe::kEntity3d));
        EXPECT_FALSE(row.entity.isKindOf(KrGe::kSurface));
    }
}

} // namespace
