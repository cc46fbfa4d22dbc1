// The records of a fixture's drawing, looked at without holding them open (the host's objects stay
// resident): the external-reference tests read blocks, layers and entities this way.
#pragma once

#include "host_api.h"

#include <vector>

namespace krs::test {

struct DrawingRecords {
    template <class Table> AcDbObjectId recordId(const wchar_t* name) const {
        Table* table = nullptr;
        AcDbObjectId id;
        if (db->getSymbolTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(name, id);
            table->close();
        }
        return id;
    }
    template <class T> static T* peek(AcDbObjectId id) {
        T* object = nullptr;
        if (id.isNull() || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            return nullptr;
        object->close();
        return object;
    }
    AcDbBlockTableRecord* block(const wchar_t* name) const {
        return peek<AcDbBlockTableRecord>(recordId<AcDbBlockTable>(name));
    }
    AcDbObjectId layerId(const wchar_t* name) const { return recordId<AcDbLayerTable>(name); }
    bool hasLayer(const wchar_t* name) const { return !layerId(name).isNull(); }
    // The entities a block shows (erased ones stay in its list until the drawing is saved).
    static std::vector<AcDbObjectId> liveEntities(const AcDbBlockTableRecord* record) {
        std::vector<AcDbObjectId> live;
        for (const AcDbObjectId& id : record->entityIds())
            if (!id.isErased())
                live.push_back(id);
        return live;
    }
    static int liveCount(const AcDbBlockTableRecord* record) {
        return static_cast<int>(liveEntities(record).size());
    }

    AcDbDatabase* db = nullptr;
};

} // namespace krs::test
