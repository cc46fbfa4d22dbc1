// Hatches: pattern spacing and origin, gradient fills.
#include "db_internal.h"

// Sets a hatch's pattern spacing, origin and gradient fill, and copies out the gradient's colors.
// A setter of one field hands the store to setField and returns its status, while setGradient and
// setGradientColors touch two fields, so they call assertWriteEnabled themselves and then assign.
// Arguments that have a limit are tested before that, so a refused value changes nothing.
Acad::ErrorStatus AcDbHatch::setPatternSpace(double space) {
    if (!(space > 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, scale_, space);
}
Acad::ErrorStatus AcDbHatch::setOriginPoint(const AcGePoint2d& origin) {
    return cadhost::db::setField(this, origin_, origin);
}
Acad::ErrorStatus AcDbHatch::setHatchObjectType(HatchObjectType type) {
    if (type != kHatchObject && type != kGradientObject)
        return Acad::eInvalidInput;
    // Only the flag changes: the gradient's name, colors and angle stay, ready for when it is
    // turned on again.
    return cadhost::db::setField(this, gradient_.on, type == kGradientObject);
}
Acad::ErrorStatus AcDbHatch::setGradient(GradientPatternType type, const ACHAR* name) {
    if (type != kPreDefinedGradient && type != kUserDefinedGradient)
        return Acad::eInvalidInput;
    if (type == kPreDefinedGradient && (!name || !*name))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    gradient_.type = type;
    // A user-defined gradient may come without a name, and then the name set earlier stays.
    if (name && *name)
        gradient_.name = name;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setGradientAngle(double angle) {
    return cadhost::db::setField(this, gradient_.angle, angle);
}
Acad::ErrorStatus AcDbHatch::setGradientOneColorMode(bool oneColor) {
    return cadhost::db::setField(this, gradient_.oneColor, oneColor);
}
void AcDbHatch::getGradientColors(std::vector<AcCmColor>& colors, std::vector<float>& values) const {
    colors = gradient_.colors;
    values = gradient_.values;
}
Acad::ErrorStatus AcDbHatch::setGradientColors(const std::vector<AcCmColor>& colors,
                                               const std::vector<float>& values) {
    // One or two colors, with as many values: two colors with one value are refused.
    if (colors.empty() || colors.size() > 2 || colors.size() != values.size())
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    gradient_.colors = colors;
    gradient_.values = values;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setShadeTintValue(float tint) {
    return cadhost::db::setField(this, gradient_.tint, tint);
}
Acad::ErrorStatus AcDbHatch::setGradientShift(float shift) {
    return cadhost::db::setField(this, gradient_.shift, shift);
}
Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) {
    return Acad::eOk;
}
