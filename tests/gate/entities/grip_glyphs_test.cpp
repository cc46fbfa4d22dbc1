// The glyphs of platform grips as the host's recording graphics draws them: kinds by their shapes and
// traits, sizes from GRIPSIZE, the grip's colour for warm grips, the rotation, the drag image point,
// and the kinds that draw nothing.
#include "entities/KrGripData.h"
#include "entities/KrsGripCallbacks.h"

#include "graphics/graphics_fixture.h"

#include <cmath>
#include <numbers>

namespace krs::test {
namespace {

// A test sets the host's grip size variable, draws one grip through the callback and reads the
// recorded primitives. `answer` keeps what the callback returned in the latest draw.
class GripGlyphs : public GraphicsTest {
protected:
    // The host takes the variable as a short integer, so the result buffer must be typed RTSHORT
    // and the value narrowed to match.
    void setGripSize(int pixels) {
        resbuf value{};
        value.restype = RTSHORT;
        value.resval.rint = static_cast<short>(pixels);
        acedSetVar(L"GRIPSIZE", &value);
    }
    // The glyph of the grip at (10, 20) with the host's grip size 1, as drawn.
    std::vector<cadhost::GiPrimitive> draw(KrGripData& grip,
                                           AcDbGripOperations::DrawType type = AcDbGripOperations::kHotGrip) {
        // The host's grip data just points to the caller's grip, and the lambda below captures
        // locals by reference. Both are sound because drawOnce runs the drawing before this
        // function returns.
        AcDbGripData host(AcGePoint3d(10, 20, 0), &grip);
        ScriptedDrawable drawable;
        drawable.world = [&](AcGiWorldDraw* wd) {
            answer = krsGripWorldDraw(&host, wd, AcDbObjectId(), type, nullptr, 1.0);
            return true;
        };
        return drawOnce(drawable);
    }
    static std::vector<cadhost::GiKind> kinds(const std::vector<cadhost::GiPrimitive>& drawn) {
        std::vector<cadhost::GiKind> result;
        for (const auto& p : drawn)
            result.push_back(p.kind);
        return result;
    }

    // Starts as false, so a true value proves that the callback ran and returned it.
    bool answer = false;
};

using cadhost::GiKind;

TEST_F(GripGlyphs, KindsByTheirPrimitives) {
    setGripSize(5);
    const struct {
        // Kinds 5, -1 and 20 draw nothing, yet the callback must still answer true for them as for
        // the others.
        int32_t kind;
        std::vector<GiKind> drawn;
    } rows[] = {
        {0, {GiKind::Shell, GiKind::Polyline}},
        {1, {GiKind::Shell, GiKind::Polyline}},
        {2, {GiKind::Circle, GiKind::Circle}},
        {3, {GiKind::Shell, GiKind::Polyline, GiKind::Shell, GiKind::Polyline}},
        {4, {GiKind::Shell, GiKind::Polyline}},
        {5, {}},
        {-1, {}},
        {20, {}},
        {7, {GiKind::Shell, GiKind::Polyline}},
        {8,
         {GiKind::Shell, GiKind::Polyline, GiKind::Shell, GiKind::Polyline, GiKind::Shell, GiKind::Polyline}},
        {11, {GiKind::Shell, GiKind::Polyline, GiKind::Shell, GiKind::Polyline}},
        {14, {GiKind::Shell, GiKind::Polyline}},
        {15, {GiKind::Polyline, GiKind::Polyline}},
        {16, {GiKind::Shell, GiKind::Shell, GiKind::Shell}},
        {18, std::vector<GiKind>(7, GiKind::Polyline)},
        {19, {GiKind::Shell, GiKind::Polyline}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        KrGripData grip;
        grip.m_nGlyph = row.kind;
        // Reset for each row; otherwise the true of an earlier row would hide a false answer or a
        // draw that never called the callback.
        answer = false;
        EXPECT_EQ(kinds(draw(grip)), row.drawn);
        EXPECT_TRUE(answer);
    }
}

TEST_F(GripGlyphs, TheSquareIsFilledAndOutlinedInColourSeven) {
    setGripSize(5);
    // The glyph is left at its default, which is therefore the square.
    KrGripData grip;
    const auto drawn = draw(grip);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].traits.fillType, kAcGiFillAlways);
    // The grip point is (10,20) and the grip size 1 is half the side, so the first corner is (10 +
    // 1, 20 + 1).
    EXPECT_EQ(drawn[0].points.front(), AcGePoint3d(11, 21, 0));
    // The host's face list format: the number of corners, 4, then the index of each, making one
    // face.
    EXPECT_EQ(drawn[0].faces, (std::vector<int32_t>{4, 0, 1, 2, 3}));
    EXPECT_EQ(drawn[1].traits.fillType, kAcGiFillNever);
    EXPECT_EQ(drawn[1].colorIndex, 7);
    ASSERT_EQ(drawn[1].points.size(), 5u); // back to the first
    EXPECT_EQ(drawn[1].points.back(), drawn[1].points.front());
}

TEST_F(GripGlyphs, ThePlusSignFollowsGripSize) {
    // n = 5 (odd): v = 2p = 0.4; n = 4: m = 5, v = 2p = 0.5. D = s + (n div 2) p.
    const struct {
        // For n = 5, p is 0.2 and d = 1 + 2 * 0.2 = 1.4; for n = 4, p is 0.25 and d = 1 + 2 * 0.25
        // = 1.5. For n = 1 the whole-number division gives 0, so d is the bare grip size 1 and
        // equals v: the arms have no length left.
        int n;
        double v, d;
    } rows[] = {{5, 0.4, 1.4}, {4, 0.5, 1.5}, {1, 1.0, 1.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        setGripSize(row.n);
        KrGripData grip;
        grip.m_nGlyph = KRS_GLYPH_PLUS;
        const auto drawn = draw(grip);
        ASSERT_FALSE(drawn.empty());
        // A plus sign drawn as one outline has twelve corners, three for each arm.
        ASSERT_EQ(drawn[0].points.size(), 12u);
        EXPECT_NEAR(drawn[0].points[0].x, 10 + row.v, 1e-12);
        EXPECT_NEAR(drawn[0].points[0].y, 20 + row.v, 1e-12);
        EXPECT_NEAR(drawn[0].points[1].y, 20 + row.d, 1e-12);
    }
}

TEST_F(GripGlyphs, WarmGripsTakeTheGripColourAndTheGlyphTurns) {
    setGripSize(5);
    KrGripData grip;
    grip.m_nGlyph = 9;
    grip.m_nColor = 0x000000FF; // red
    // A quarter turn takes (x, y) to (-y, x). It is applied to the offset from the grip point;
    // turning about the origin would move the glyph away from its grip.
    grip.m_dRotation = std::numbers::pi / 2;
    auto drawn = draw(grip, AcDbGripOperations::kWarmGrip);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].colorIndex, 1);
    // The first corner (-1.5, -0.75) about the grip point turned a quarter: (0.75, -1.5).
    EXPECT_NEAR(drawn[0].points[0].x, 10 + 0.75, 1e-9);
    EXPECT_NEAR(drawn[0].points[0].y, 20 - 1.5, 1e-9);
    // A hot grip keeps the host's colour.
    drawn = draw(grip, AcDbGripOperations::kHotGrip);
    EXPECT_NE(drawn[0].colorIndex, 1);
}

TEST_F(GripGlyphs, ADraggedGripIsDrawnAtItsCurrentPoint) {
    setGripSize(5);
    KrGripData grip;
    // The flag makes the drag image use the dragged point (30,40) in place of the grip's own
    // (10,20), so the first corner is at (30 + 1, 40 + 1).
    grip.m_nFlags = KRS_GRIP_AT_DRAGGED_POINT;
    grip.m_draggedPoint = KrGePoint3d(30, 40, 0);
    const auto drawn = draw(grip, AcDbGripOperations::kDragImageGrip);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].points.front(), AcGePoint3d(31, 41, 0));
}

TEST_F(GripGlyphs, AnUnreadableGripDrawsNothingAndCountsAsDrawn) {
    // This host grip carries no KrGripData, so the callback has neither kind nor colour to draw
    // with. It must cope with that and still answer true.
    AcDbGripData orphan;
    ScriptedDrawable drawable;
    drawable.world = [&](AcGiWorldDraw* wd) {
        answer = krsGripWorldDraw(&orphan, wd, AcDbObjectId(), AcDbGripOperations::kWarmGrip, nullptr, 1.0);
        return true;
    };
    EXPECT_TRUE(drawOnce(drawable).empty());
    EXPECT_TRUE(answer);
}

} // namespace
} // namespace krs::test
