// What each kind of dimension measures, and the measurement as text: lengths in the units DIMLUNIT
// names (decimal; scientific), scaled by DIMLFAC and rounded by DIMRND, with DIMDEC decimals, DIMZIN's
// zero suppression and DIMDSEP's separator; angles in DIMAUNIT's units with DIMADEC decimals and
// DIMAZIN's suppression; prefixes of radii ("R"), diameters ("%%c") and arc lengths (the arc symbol),
// DIMPOST's prefix and suffix, and the dimension's own text around it.
#include "dimensions/dimension_geometry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace cadhost::db;
using namespace cadhost::db::dim;

namespace cadhost::db::dim {

// Two arms leave two arcs between them, one from p1 round to p2 and one from p2 round to p1, and
// arcPoint picks which is meant. With p1 at 0 degrees and p2 at 90, an arc point at 45 gives start
// 0 and span 90, while one at 180 gives start 90 and span 270.
bool threePointSector(const P2& center, const P2& p1, const P2& p2, const P2& arcPoint, Sector& sector) {
    // A point lying on the centre has no direction, so no angle can be taken; sector is left as it
    // was.
    if ((p1 - center).length() == 0 || (p2 - center).length() == 0)
        return false;
    const double a1 = normalized((p1 - center).angle()), a2 = normalized((p2 - center).angle());
    sector.center = center;
    // An arc point on the centre has no direction either and counts as lying on the arc from p1 to
    // p2.
    const bool onArc = (arcPoint - center).length() == 0 || within((arcPoint - center).angle(), a1, a2);
    sector.start = onArc ? a1 : a2;
    sector.span = onArc ? sweep(a1, a2) : sweep(a2, a1);
    // Both arms in one direction give no sector. The sector has been written by now, so callers
    // must go by the result and not by its contents.
    return sector.span > 0;
}

// The lines count as endless: their crossing becomes the centre even where it lies outside both
// segments.
bool twoLineSector(const P2& s1, const P2& e1, const P2& s2, const P2& e2, const P2& arcPoint,
                   Sector& sector) {
    const P2 d1 = e1 - s1, d2 = e2 - s2;
    const double denominator = d1.cross(d2);
    // The cross product is the two lengths times the sine of the angle between them, so scaling by
    // the lengths makes this a test of the angle alone, whatever the drawing's size. Parallel
    // lines must stop here, before the division by the denominator.
    if (std::fabs(denominator) <= 1e-12 * d1.length() * d2.length() || d1.length() == 0 || d2.length() == 0)
        return false;
    // Crossing s1 + d1 * t = s2 + d2 * k with d2 removes k and leaves t. For (0,0)-(2,0) and
    // (1,-1)-(1,1) the denominator is 4 and the numerator 2, so t is 0.5 and the centre (1,0).
    const double t = (s2 - s1).cross(d2) / denominator;
    const P2 center = s1 + d1 * t;
    const P2 u = arcPoint - center;
    // Of the four angles the lines make, the one whose sweep (less than pi) holds the arc point.
    for (const P2& a : {d1, d1 * -1})
        for (const P2& b : {d2, d2 * -1}) {
            // The pair may come in the wrong order: from 0 to 270 degrees sweeps 270, so the ends
            // are swapped and the sweep from 270 to 0 is 90.
            double from = normalized(a.angle()), to = normalized(b.angle());
            if (sweep(from, to) > kPi)
                std::swap(from, to);
            // With the arc point on the crossing itself, the first pair tried is taken.
            if (u.length() == 0 || within(u.angle(), from, to)) {
                sector = {center, from, sweep(from, to)};
                return true;
            }
        }
    return false;
}

} // namespace cadhost::db::dim

namespace {

Plane planeOf(const AcDbDimension& d) {
    return Plane(d.normal());
}

// These kinds measure radians. An arc length dimension is not among them, since its result is a
// length.
bool angularKind(const AcDbDimension& d) {
    return AcDb2LineAngularDimension::cast(&d) || AcDb3PointAngularDimension::cast(&d);
}

} // namespace

// Gives the raw value, a length in drawing units or an angle in radians; DIMLFAC and DIMRND come
// in only at formatMeasurement.
Acad::ErrorStatus AcDbDimension::measurement(double& value) const {
    const Plane plane = planeOf(*this);
    if (auto* r = AcDbRotatedDimension::cast(this)) {
        const P2 along = polar(r->rotation());
        // Only the part of the offset along the rotated direction counts: an offset of (3,4)
        // measures 3 at rotation 0 and 4 at 90 degrees.
        value = std::fabs((plane.in(r->xLine2Point()) - plane.in(r->xLine1Point())).dot(along));
    } else if (auto* a = AcDbAlignedDimension::cast(this)) {
        value = a->xLine1Point().distanceTo(a->xLine2Point());
    } else if (auto* radial = AcDbRadialDimension::cast(this)) {
        value = radial->center().distanceTo(radial->chordPoint());
    } else if (auto* large = AcDbRadialDimensionLarge::cast(this)) {
        value = large->center().distanceTo(large->chordPoint());
    } else if (auto* diameter = AcDbDiametricDimension::cast(this)) {
        value = diameter->chordPoint().distanceTo(diameter->farChordPoint());
    } else if (auto* two = AcDb2LineAngularDimension::cast(this)) {
        Sector s;
        if (!twoLineSector(plane.in(two->xLine1Start()), plane.in(two->xLine1End()),
                           plane.in(two->xLine2Start()), plane.in(two->xLine2End()),
                           plane.in(two->arcPoint()), s))
            return Acad::eInvalidInput;
        value = s.span;
    } else if (auto* three = AcDb3PointAngularDimension::cast(this)) {
        Sector s;
        if (!threePointSector(plane.in(three->centerPoint()), plane.in(three->xLine1Point()),
                              plane.in(three->xLine2Point()), plane.in(three->arcPoint()), s))
            return Acad::eInvalidInput;
        value = s.span;
    } else if (auto* ordinate = AcDbOrdinateDimension::cast(this)) {
        const P2 offset = plane.in(ordinate->definingPoint()) - plane.in(ordinate->origin());
        value = std::fabs(ordinate->isUsingXAxis() ? offset.x : offset.y);
    } else if (auto* arc = AcDbArcDimension::cast(this)) {
        Sector s;
        const P2 center = plane.in(arc->centerPoint());
        if (!threePointSector(center, plane.in(arc->xLine1Point()), plane.in(arc->xLine2Point()),
                              plane.in(arc->arcPoint()), s))
            return Acad::eInvalidInput;
        // Arc length is angle times radius, and the radius comes from the first extension point;
        // the arc point only chooses the side. A quarter turn at radius 10 gives about 15.708.
        value = s.span * (plane.in(arc->xLine1Point()) - center).length();
    } else {
        return Acad::eNotApplicable;
    }
    // Catches coordinates that overflow or are not numbers; value has already been assigned then,
    // so the status must be checked first.
    return std::isfinite(value) ? Acad::eOk : Acad::eInvalidInput;
}

namespace cadhost::db {

// Of the zeroSuppression bits just two matter here: 4 drops a leading zero and 8 drops trailing
// ones, so 0.5 with four decimals is "0.5000" with 0, "0.5" with 8 and ".5" with 12.
std::wstring formatDimNumber(double value, int decimals, double round, int zeroSuppression, ACHAR separator) {
    // Rounds to the nearest multiple before the decimals are cut: 2.37 with a step of 0.25 becomes
    // 9 steps, 2.25. A step of zero or less means no rounding.
    if (round > 0)
        value = std::round(value / round) * round;
    decimals = std::clamp(decimals, 0, 8);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, text[0] == '-' ? 1 : 0); // no "-0.00"
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        // "12.500" shrinks to "12.5"; "12.000" shrinks to "12." and then loses the point too. Text
        // without a point never gets here, so the zeros of "100" stay.
        if (zeroSuppression & 8) { // trailing zeros
            size_t end = text.size();
            while (end > point + 1 && text[end - 1] == '0')
                --end;
            if (end == point + 1)
                --end;
            text.erase(end);
        }
        // Runs after the trailing zeros are gone, so a "0.00" already cut to "0" has no "0." left
        // to match and keeps its digit.
        if ((zeroSuppression & 4) && text.size() > 1) { // the leading zero of a fraction
            const size_t zero = text[0] == '-' ? 1 : 0;
            if (text.compare(zero, 2, "0.") == 0)
                text.erase(zero, 1);
        }
    }
    // The separator goes in last because the steps above look for '.'.
    std::wstring wide(text.begin(), text.end());
    for (wchar_t& c : wide)
        if (c == L'.')
            c = separator;
    return wide;
}

} // namespace cadhost::db

namespace {

std::wstring scientific(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*E", std::clamp(decimals, 0, 8), value);
    return std::wstring(buffer, buffer + std::strlen(buffer));
}

// An angle (radians) in the units of DIMAUNIT: decimal degrees (0), degrees, minutes and seconds (1),
// grads (2), radians (3); surveyor's units (4) are shown as decimal degrees.
std::wstring angleText(const AcDbDimension& d, double radians) {
    // A negative DIMADEC means that angles follow DIMDEC.
    const int decimals = d.dimadec() < 0 ? d.dimdec() : d.dimadec();
    // DIMAZIN's bits 1 (leading) and 2 (trailing) become formatDimNumber's 4 and 8, so 3 turns
    // into 12.
    const int suppress = (d.dimazin() & 1 ? 4 : 0) | (d.dimazin() & 2 ? 8 : 0);
    const double degrees = radians * 180 / kPi;
    switch (d.dimaunit()) {
    case 1: {
        // Rounding to whole seconds before splitting lets the carry run through: 29.99999 degrees
        // is 107999.964 seconds, rounds to 108000 and reads 30 degrees 0'0" rather than showing 60
        // seconds.
        const double rounded = std::round(degrees * 3600);
        const long total = static_cast<long>(rounded);
        return std::to_wstring(total / 3600) + L"%%d" + std::to_wstring(total / 60 % 60) + L"'" +
               std::to_wstring(total % 60) + L"\"";
    }
    case 2:
        return formatDimNumber(radians * 200 / kPi, decimals, 0, suppress, d.dimdsep()) + L"g";
    case 3:
        return formatDimNumber(radians, decimals, 0, suppress, d.dimdsep()) + L"r";
    default:
        return formatDimNumber(degrees, decimals, 0, suppress, d.dimdsep()) + L"%%d";
    }
}

// Only the first "<>" is replaced.
std::wstring replaceMarker(const std::wstring& around, const std::wstring& value) {
    const size_t at = around.find(L"<>");
    return at == std::wstring::npos ? value + around : around.substr(0, at) + value + around.substr(at + 2);
}

} // namespace

// Wraps from the inside out: number, kind's symbol, DIMPOST, then the dimension's own text. A
// radius of "2.5" with DIMPOST "<> mm" and own text "TYP <>" gives "TYP R2.5 mm".
Acad::ErrorStatus AcDbDimension::formatMeasurement(std::wstring& text, double measurement,
                                                   const ACHAR* dimensionText) const {
    if (!std::isfinite(measurement))
        return Acad::eInvalidInput;
    std::wstring value;
    if (angularKind(*this)) {
        value = angleText(*this, measurement);
    } else {
        // Scaling comes before rounding, so DIMRND's step is in the units shown. Angles skip
        // DIMLFAC altogether.
        const double scaled = measurement * dimlfac();
        value = dimlunit() == 1 ? scientific(scaled, dimdec())
                                : formatDimNumber(scaled, dimdec(), dimrnd(), dimzin(), dimdsep());
        if (AcDbRadialDimension::cast(this) || AcDbRadialDimensionLarge::cast(this))
            value = L"R" + value;
        else if (AcDbDiametricDimension::cast(this))
            value = L"%%c" + value;
        else if (AcDbArcDimension::cast(this))
            value = dimarcsym() == 0 ? L"\\U+2312" + value : dimarcsym() == 1 ? value + L"\\U+2312" : value;
    }
    const std::wstring post = dimpost();
    // DIMPOST without a marker is a plain suffix.
    if (!post.empty())
        value = post.find(L"<>") != std::wstring::npos ? replaceMarker(post, value) : value + post;
    // Null means the dimension's stored text; an empty string is not null and asks for the plain
    // measurement. A single space hides the text, and text without a marker replaces the
    // measurement entirely.
    const std::wstring own = dimensionText ? dimensionText : text_;
    if (own == L" ")
        text.clear();
    else if (own.empty() || own == L"<>")
        text = value;
    else if (own.find(L"<>") != std::wstring::npos)
        text = replaceMarker(own, value);
    else
        text = own;
    return Acad::eOk;
}
