// What the dimension sources share: access to a dimension's own state, its style, and the pieces of its
// picture.
#pragma once

#include "filers/field_list.h"

#include <string>
#include <vector>

namespace cadhost::db {

struct DimensionAccess {
    static Acad::ErrorStatus changed(AcDbDimension& d);
    // The extended data of the dimension (its overrides live in the "ACAD" application's "DSTYLE" list).
    static XData& xdata(AcDbDimension& d) { return d.impl()->xdata; }
    static void setMeasurement(AcDbDimension& d, double value) { d.measurement_ = value; }
    static void placeText(AcDbDimension& d, const AcGePoint3d& at) { d.textPosition_ = at; }
    static AcDbObjectId& block(AcDbDimension& d) { return d.block_; }
};

// The style a dimension's variables come from: its own style, else its database's current one, else
// "Standard"; a record with the default values when none can be read.
const AcDbDimStyleTableRecord& styleOf(const AcDbDimension& dimension);

// One override as extended data keeps it: the variable's group code and its value group.
struct DimOverride {
    int code = 0;
    XItem value;
};
std::vector<DimOverride> readOverrides(const XData& xdata);
// Replaces the "DSTYLE" list of the "ACAD" application (no overrides: the list goes).
void writeOverrides(XData& xdata, const std::vector<DimOverride>& overrides);

// The name of a variable by its override code ("DIMSCALE"), empty when there is none.
std::wstring dimVariableName(int code);

// The text of a number as a dimension shows it: decimals, rounding, zero suppression and separator.
std::wstring formatDimNumber(double value, int decimals, double round, int zeroSuppression, ACHAR separator);

} // namespace cadhost::db
