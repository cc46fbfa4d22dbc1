// Layers a DXF file names that the drawing lacks are made, as CAD programs do, rather than the entities
// being moved to layer "0".
#include "filers/missing_layers.h"

namespace cadhost::db {

namespace {

thread_local MissingLayers* tMissing = nullptr;

// A layer with the default properties (null when the name is not a valid one).
AcDbObjectId madeLayer(AcDbDatabase* db, const std::wstring& name) {
    if (name.empty())
        return {};
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, db->layerTableId(), AcDb::kForWrite) != Acad::eOk)
        return {};
    AcDbObjectId id;
    auto* layer = new AcDbLayerTableRecord;
    if (layer->setName(name.c_str()) != Acad::eOk || table->add(id, layer) != Acad::eOk) {
        delete layer;
        id = {};
    } else {
        layer->close();
    }
    table->close();
    return id;
}

} // namespace

NotingMissingLayers::NotingMissingLayers(MissingLayers& missing) : previous_(tMissing) {
    tMissing = &missing;
}
NotingMissingLayers::~NotingMissingLayers() {
    tMissing = previous_;
}

AcDbObjectId missingLayer(AcDbDatabase* db, AcDbObjectId object, const std::wstring& name) {
    if (tMissing) {
        if (!name.empty())
            tMissing->named.emplace_back(object, name);
        return {};
    }
    return madeLayer(db, name);
}

void makeMissingLayers(AcDbDatabase* db, const MissingLayers& missing) {
    for (const auto& [object, name] : missing.named) {
        AcDbObjectId layer = findRecord(db->layerTableId(), name);
        if (layer.isNull())
            layer = madeLayer(db, name);
        AcDbEntity* entity = nullptr;
        if (layer.isNull() || acdbOpenObject(entity, object, AcDb::kForWrite) != Acad::eOk)
            continue;
        entity->setLayer(layer);
        entity->close();
    }
}

} // namespace cadhost::db
