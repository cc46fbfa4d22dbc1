// LIST lines of entities whose main geometry takes more than their kind's first line: the points of
// each kind of dimension, the attributes of a block reference. One function per class, so that other
// lines of the same class stand beside them.
#pragma once

#include "protocol/native.h"

namespace cadhost::db::protocol {

// The points a dimension is made of (by its kind) and where its text stands.
void listDimensionPoints(const AcDbDimension& dimension);
// Each attribute of a block reference: its tag, value and insertion point.
void listReferenceAttributes(const AcDbBlockReference& reference);

} // namespace cadhost::db::protocol
