// Layers a DXF file names that the drawing lacks. While a file is read, objects naming one are noted
// (they take layer "0" until the file is read) and the layers are made afterwards, with handles beyond
// the file's; outside a file read the layer is made at once.
#pragma once

#include "db_internal.h"

namespace cadhost::db {

struct MissingLayers {
    std::vector<std::pair<AcDbObjectId, std::wstring>> named; // object, the layer it names
};

// Notes the layers missing while `missing` lives (one read at a time per thread).
class NotingMissingLayers {
public:
    explicit NotingMissingLayers(MissingLayers& missing);
    ~NotingMissingLayers();
    NotingMissingLayers(const NotingMissingLayers&) = delete;
    NotingMissingLayers& operator=(const NotingMissingLayers&) = delete;

private:
    MissingLayers* previous_;
};

// The layer of that name for `object`: noted while a file is read (null answered), else made now.
AcDbObjectId missingLayer(AcDbDatabase* db, AcDbObjectId object, const std::wstring& name);
// Makes the layers noted and gives each object its layer.
void makeMissingLayers(AcDbDatabase* db, const MissingLayers& missing);

} // namespace cadhost::db
