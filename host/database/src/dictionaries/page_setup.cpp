// A layout's page setup (plot device, paper, area, scale and how it plots) and its limits, extents,
// UCS type and last active viewport.
#include "db_internal.h"

#include <cmath>

namespace {
// Stores and returns the plot settings of a page setup, and the limits, extents, UCS type and last
// viewport of a layout. Setters with a range to keep test it first and answer eInvalidInput before
// anything changes. Setters of one value then hand it to cadhost::db::setField; those of several
// values call assertWriteEnabled themselves and assign afterwards, so a refused call leaves the
// old set whole. The text getters share one helper that copies the member and answers eOk.
Acad::ErrorStatus pageSetupText(const std::wstring& member, std::wstring& name) {
    name = member;
    return Acad::eOk;
}
// One NaN or infinity fails the whole list. The range tests of the callers need this: a comparison
// such as left < 0 is false for NaN, so on its own it would let NaN through.
bool finitePageValues(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

Acad::ErrorStatus AcDbPlotSettings::getPlotSettingsName(std::wstring& name) const {
    return pageSetupText(pageSetup_, name);
}
// A null name is stored as an empty one, since a std::wstring must not be built from a null
// pointer.
Acad::ErrorStatus AcDbPlotSettings::setPlotSettingsName(const ACHAR* name) {
    return cadhost::db::setField(this, pageSetup_, std::wstring(name ? name : L""));
}
Acad::ErrorStatus AcDbPlotSettings::getPlotCfgName(std::wstring& name) const {
    return pageSetupText(device_, name);
}
// Null and empty both become none_device, so this setter does not leave the device name blank.
Acad::ErrorStatus AcDbPlotSettings::setPlotCfgName(const ACHAR* name) {
    return cadhost::db::setField(this, device_, std::wstring(name && *name ? name : L"none_device"));
}
Acad::ErrorStatus AcDbPlotSettings::getCanonicalMediaName(std::wstring& name) const {
    return pageSetupText(media_, name);
}
Acad::ErrorStatus AcDbPlotSettings::setCanonicalMediaName(const ACHAR* name) {
    return cadhost::db::setField(this, media_, std::wstring(name ? name : L""));
}
Acad::ErrorStatus AcDbPlotSettings::getPlotViewName(std::wstring& name) const {
    return pageSetupText(view_, name);
}
Acad::ErrorStatus AcDbPlotSettings::getCurrentStyleSheet(std::wstring& name) const {
    return pageSetupText(styleSheet_, name);
}
Acad::ErrorStatus AcDbPlotSettings::setCurrentStyleSheet(const ACHAR* name) {
    return cadhost::db::setField(this, styleSheet_, std::wstring(name ? name : L""));
}

// The array order is left, bottom, right, top, the same in setPlotPaperMargins; change both
// together.
void AcDbPlotSettings::getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
    left = margins_[0], bottom = margins_[1], right = margins_[2], top = margins_[3];
}
Acad::ErrorStatus AcDbPlotSettings::setPlotPaperMargins(double left, double bottom, double right,
                                                        double top) {
    // Zero is a valid margin; one negative side refuses all four.
    if (!finitePageValues({left, bottom, right, top}) || left < 0 || bottom < 0 || right < 0 || top < 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    margins_[0] = left, margins_[1] = bottom, margins_[2] = right, margins_[3] = top;
    return Acad::eOk;
}
void AcDbPlotSettings::getPlotPaperSize(double& width, double& height) const {
    width = paper_[0], height = paper_[1];
}
Acad::ErrorStatus AcDbPlotSettings::setPlotPaperSize(double width, double height) {
    // A size of 0 by 0 is accepted as a pair, but not a single zero: 0 by 0 and 210 by 297 pass,
    // 210 by 0 does not.
    const bool none = width == 0 && height == 0;
    if (!finitePageValues({width, height}) || (!none && (width <= 0 || height <= 0)))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    paper_[0] = width, paper_[1] = height;
    return Acad::eOk;
}
void AcDbPlotSettings::getPlotOrigin(double& x, double& y) const {
    x = origin_[0], y = origin_[1];
}
Acad::ErrorStatus AcDbPlotSettings::setPlotOrigin(double x, double y) {
    // The origin may be negative, so being finite is the only condition.
    if (!finitePageValues({x, y}))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    origin_[0] = x, origin_[1] = y;
    return Acad::eOk;
}
// The window is kept as the lower corner's x and y, then the upper corner's.
void AcDbPlotSettings::getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
    xmin = window_[0], ymin = window_[1], xmax = window_[2], ymax = window_[3];
}
void AcDbPlotSettings::getCustomPrintScale(double& numerator, double& denominator) const {
    numerator = numerator_, denominator = denominator_;
}
Acad::ErrorStatus AcDbPlotSettings::setCustomPrintScale(double numerator, double denominator) {
    // Both parts must be above zero, so a reader may divide either by the other. They are kept
    // apart as given: 1 and 50 stay 1 and 50, not 0.02.
    if (!finitePageValues({numerator, denominator}) || numerator <= 0 || denominator <= 0)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    numerator_ = numerator, denominator_ = denominator;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPlotSettings::setPlotSettingsFlags(int flags) {
    // The upper bound, 32767, is the largest signed 16-bit value: 32767 passes and 32768 is
    // refused. Single bits are not examined.
    if (flags < 0 || flags > 0x7FFF)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, flags_, flags);
}
Acad::ErrorStatus AcDbPlotSettings::setPlotPaperUnits(PlotPaperUnits units) {
    // The test relies on kInches being the lowest enumerator and kPixels the highest; a new unit
    // outside them needs new bounds here.
    if (units < kInches || units > kPixels)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, units_, units);
}
Acad::ErrorStatus AcDbPlotSettings::setPlotRotation(PlotRotation rotation) {
    // The bounds are enumerators compared by their numeric value, so a cast from an outside
    // integer is caught here.
    if (rotation < k0degrees || rotation > k270degrees)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, rotation_, rotation);
}
Acad::ErrorStatus AcDbPlotSettings::setPlotType(PlotType type) {
    if (type < kDisplay || type > kLayout)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, plotType_, type);
}

void AcDbLayout::getLimits(AcGePoint2d& min, AcGePoint2d& max) const {
    min = limMin_, max = limMax_;
}
Acad::ErrorStatus AcDbLayout::setLimits(const AcGePoint2d& min, const AcGePoint2d& max) {
    // Equal corners pass, so limits may have no width or height; only a minimum above its maximum
    // is refused.
    if (!finitePageValues({min.x, min.y, max.x, max.y}) || min.x > max.x || min.y > max.y)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    limMin_ = min, limMax_ = max;
    return Acad::eOk;
}
void AcDbLayout::getExtents(AcGePoint3d& min, AcGePoint3d& max) const {
    min = extMin_, max = extMax_;
}
Acad::ErrorStatus AcDbLayout::setExtents(const AcGePoint3d& min, const AcGePoint3d& max) {
    // Unlike setLimits, this does not compare the corners, so a reader of getExtents can't count
    // on min lying below max.
    if (!finitePageValues({min.x, min.y, min.z, max.x, max.y, max.z}))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    extMin_ = min, extMax_ = max;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLayout::setUcsOrthoType(int type) {
    // Seven values pass, 0 to 6 inclusive.
    if (type < 0 || type > 6)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, orthoType_, type);
}
Acad::ErrorStatus AcDbLayout::setLastActiveViewportId(AcDbObjectId viewport) {
    return cadhost::db::setField(this, lastViewport_, viewport);
}
