// A multiline text's background fill, line spacing and columns.
#include "db_internal.h"

// Reads and changes the background fill, line spacing and column layout of a multiline text. The
// getters copy a field out and report eOk, except that a column height needs an index in range.
// The setters test ranges first and then store through setField. Two switches share the bits of
// fill_, and the column count governs the length of the height list, so setColumnCount has to come
// before setColumnHeight.
Acad::ErrorStatus AcDbMText::setBackgroundFill(bool enable) {
    return cadhost::db::setField(this, fill_, enable ? fill_ | kFillOn : fill_ & ~kFillOn);
}
Acad::ErrorStatus AcDbMText::getBackgroundFillColor(AcCmColor& color) const {
    color = fillColor_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setBackgroundFillColor(const AcCmColor& color) {
    return cadhost::db::setField(this, fillColor_, color);
}
Acad::ErrorStatus AcDbMText::getBackgroundScaleFactor(double& factor) const {
    factor = fillScale_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setBackgroundScaleFactor(double factor) {
    // Both ends are allowed, so 1 and 5 pass and 0.5 does not. Written as a negated range, the
    // test also refuses NaN.
    if (!(factor >= 1 && factor <= 5))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, fillScale_, factor);
}
Acad::ErrorStatus AcDbMText::getBackgroundTransparency(AcCmTransparency& transparency) const {
    // The field holds the serialized form, which setBackgroundTransparency makes with
    // serializeOut; here it is turned back into an object.
    transparency.serializeIn(fillTransparency_);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setBackgroundTransparency(const AcCmTransparency& transparency) {
    if (transparency.isInvalid())
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, fillTransparency_, transparency.serializeOut());
}
Acad::ErrorStatus AcDbMText::setUseBackgroundColor(bool enable) {
    // This is a different bit of fill_ from the one setBackgroundFill switches, so either can
    // change without disturbing the other.
    return cadhost::db::setField(this, fill_, enable ? fill_ | kFillBackground : fill_ & ~kFillBackground);
}

Acad::ErrorStatus AcDbMText::setLineSpacingStyle(AcDb::LineSpacingStyle style) {
    if (style != AcDb::kAtLeast && style != AcDb::kExactly)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, spacingStyle_, style);
}
Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
    if (!(factor >= 0.25 && factor <= 4))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, spacingFactor_, factor);
}

Acad::ErrorStatus AcDbMText::getColumnType(ColumnType& type) const {
    type = columnType_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnType(ColumnType type) {
    // The range test counts on kNoColumns and kDynamicColumns being the lowest and highest values
    // of the enum.
    if (type < kNoColumns || type > kDynamicColumns)
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, columnType_, type);
}
Acad::ErrorStatus AcDbMText::getColumnCount(int& count) const {
    count = columnCount_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnCount(int count) {
    if (count < 0 || count > 100)
        return Acad::eInvalidInput;
    // The count is stored first, so that if the store fails the height list keeps its old length
    // and still matches the old count.
    if (Acad::ErrorStatus s = cadhost::db::setField(this, columnCount_, count); s != Acad::eOk)
        return s;
    // Going from 3 columns to 5 adds two heights of 0; going from 5 to 2 drops the last three.
    columnHeights_.resize(size_t(count), 0.0);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::getColumnWidth(double& width) const {
    width = columnWidth_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnWidth(double width) {
    if (!(width >= 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, columnWidth_, width);
}
Acad::ErrorStatus AcDbMText::getColumnGutterWidth(double& width) const {
    width = gutter_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnGutterWidth(double width) {
    if (!(width >= 0))
        return Acad::eInvalidInput;
    return cadhost::db::setField(this, gutter_, width);
}
Acad::ErrorStatus AcDbMText::getColumnAutoHeight(bool& autoHeight) const {
    autoHeight = autoHeight_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnAutoHeight(bool autoHeight) {
    return cadhost::db::setField(this, autoHeight_, autoHeight);
}
Acad::ErrorStatus AcDbMText::getColumnFlowReversed(bool& reversed) const {
    reversed = flowReversed_;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnFlowReversed(bool reversed) {
    return cadhost::db::setField(this, flowReversed_, reversed);
}
Acad::ErrorStatus AcDbMText::getColumnHeight(int index, double& height) const {
    if (index < 0 || size_t(index) >= columnHeights_.size())
        return Acad::eOutOfRange;
    height = columnHeights_[size_t(index)];
    return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setColumnHeight(int index, double height) {
    // The bound is the length of the list, so with no columns each index is out of range.
    if (index < 0 || size_t(index) >= columnHeights_.size())
        return Acad::eOutOfRange;
    if (!(height >= 0))
        return Acad::eInvalidInput;
    // An element of the list is assigned directly, not through setField, so write access is
    // checked here.
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    columnHeights_[size_t(index)] = height;
    return Acad::eOk;
}
