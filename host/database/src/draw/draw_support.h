// What the native classes' drawings share: how finely curves are drawn, fills that are set for one
// primitive, nested entities drawn open for read.
#pragma once

#include "db_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cadhost::db {

// Points enough that no chord of an arc of `radius` over `sweep` strays more than `deviation` from it
// (at least 4 pieces, at most 4096).
inline int piecesFor(double radius, double sweep, double deviation) {
    double step = 2 * std::numbers::pi / 64;
    if (deviation > 0 && radius > deviation)
        step = std::max(2 * std::acos(1 - deviation / radius), 1e-3);
    const double pieces = std::ceil(std::fabs(sweep) / step);
    return pieces > 4096 ? 4096 : std::max(4, static_cast<int>(pieces));
}

// The plane's X axis of a normal by the arbitrary-axis rule.
inline AcGeVector3d planeXAxis(const AcGeVector3d& normal) {
    return AcGeMatrix3d::planeToWorld(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal) *
           AcGeVector3d::kXAxis;
}

// Sets the fill type for what it draws and gives the previous one back.
class FillScope {
public:
    FillScope(AcGiCommonDraw* draw, AcGiFillType fill)
        : traits_(draw->subEntityTraits()), previous_(traits_.fillType()) {
        traits_.setFillType(fill);
    }
    ~FillScope() { traits_.setFillType(previous_); }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    AcGiSubEntityTraits& traits_;
    AcGiFillType previous_;
};

// An entity drawn inside another (a block's entity, an attribute) through the geometry's `draw`, open
// for read while it draws.
void drawNestedEntity(AcGiWorldDraw* worldDraw, AcDbObjectId id);

// The text of a text entity drawn with its style, placed by its alignment (attribute definitions draw
// their tag so).
bool drawTextOf(const AcDbText& text, AcGiWorldDraw* worldDraw, const std::wstring& string);

} // namespace cadhost::db
