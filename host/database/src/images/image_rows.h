// The field rows shared by the image entities: an image and a wipeout file the same groups under
// their own subclass markers.
#pragma once

#include "filers/field_list.h"

namespace cadhost::db {

template <> struct FieldsOf<AcDbRasterImage> {
    static const FieldList& list();
    // The rows of an image under `subclass`; with `clipYDown` the clip boundary's y is filed negated
    // in DXF.
    static std::vector<Field> rows(const ACHAR* subclass, bool clipYDown);
};

} // namespace cadhost::db
