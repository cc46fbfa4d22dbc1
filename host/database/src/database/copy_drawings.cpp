// Copying between drawings: wblock (a new drawing from this one) and insert (another drawing's model
// space into this one). A wblock copies the whole drawing through its file form, so every object and
// handle of the copy is this drawing's, then keeps only what was asked for. An insert copies entities
// one by one and finds their layers and linetypes by name in this drawing.
#include "db_all.h"
#include "db_internal.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A new drawing without document holding a copy of `source`.
Acad::ErrorStatus copyOf(const AcDbDatabase& source, std::unique_ptr<AcDbDatabase>& copy) {
    std::string bytes;
    if (Acad::ErrorStatus status = source.writeDwgBytes(bytes); status != Acad::eOk)
        return status;
    copy = std::make_unique<AcDbDatabase>(false, true);
    return copy->readDwgBytes(bytes);
}

// The entities of a block.
AcDbObjectIdArray entitiesOf(AcDbObjectId blockId) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
        return {};
    AcDbObjectIdArray ids = block->entityIds();
    block->close();
    return ids;
}

// Erases the model-space entities of `database` whose handles `keep` does not hold.
void eraseModelSpaceExcept(AcDbDatabase& database, const std::set<AcDbHandle>& keep) {
    for (const AcDbObjectId& id : entitiesOf(database.modelSpaceId())) {
        if (keep.contains(id.handle()))
            continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk) {
            entity->erase();
            entity->close();
        }
    }
}

// Appends copies of the entities to model space of their own database.
Acad::ErrorStatus copyIntoModelSpace(AcDbDatabase& database, const AcDbObjectIdArray& ids,
                                     const AcGeMatrix3d* transform = nullptr) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(modelSpace, database.modelSpaceId(), AcDb::kForWrite);
        status != Acad::eOk)
        return status;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        auto* copy = AcDbEntity::cast(entity->clone());
        entity->close();
        if (!copy)
            continue;
        if (transform)
            copy->transformBy(*transform);
        if (modelSpace->appendAcDbEntity(copy) == Acad::eOk)
            copy->close();
        else
            delete copy;
    }
    modelSpace->close();
    return Acad::eOk;
}

// ---- insert ---------------------------------------------------------------------------------------

// The classes whose entities an insert copies: their only references are their layer and linetype.
bool isCopiable(const AcDbEntity* entity) {
    return entity->isKindOf(AcDbCurve::desc()) || entity->isKindOf(AcDbPoint::desc());
}

// The id of the record of that name in `target`'s table, copied from `sourceRecordId` when missing.
template <class Table> AcDbObjectId recordInTarget(AcDbDatabase* target, AcDbObjectId sourceRecordId) {
    AcDbSymbolTableRecord* sourceRecord = nullptr;
    if (acdbOpenObject(sourceRecord, sourceRecordId, AcDb::kForRead) != Acad::eOk)
        return {};
    const std::wstring name = sourceRecord->getName();
    Table* table = nullptr;
    AcDbObjectId id;
    if (target->getSymbolTable(table, AcDb::kForWrite) == Acad::eOk) {
        if (table->getAt(name.c_str(), id) != Acad::eOk) {
            auto* copy = AcDbSymbolTableRecord::cast(sourceRecord->clone());
            if (copy && table->add(id, copy) == Acad::eOk)
                copy->close();
            else
                delete copy;
        }
        table->close();
    }
    sourceRecord->close();
    return id;
}

// A layer of `target` like the source's layer, its own linetype found the same way.
AcDbObjectId layerInTarget(AcDbDatabase* target, AcDbObjectId sourceLayerId) {
    AcDbLayerTableRecord* sourceLayer = nullptr;
    if (acdbOpenObject(sourceLayer, sourceLayerId, AcDb::kForRead) != Acad::eOk)
        return {};
    const AcDbObjectId sourceLinetype = sourceLayer->linetypeObjectId();
    const bool existed = [&] {
        AcDbLayerTable* layers = nullptr;
        if (target->getSymbolTable(layers, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool has = layers->has(sourceLayer->getName());
        layers->close();
        return has;
    }();
    sourceLayer->close();
    const AcDbObjectId layerId = recordInTarget<AcDbLayerTable>(target, sourceLayerId);
    AcDbLayerTableRecord* layer = nullptr;
    if (!existed && acdbOpenObject(layer, layerId, AcDb::kForWrite) == Acad::eOk) {
        layer->setLinetypeObjectId(recordInTarget<AcDbLinetypeTable>(target, sourceLinetype));
        layer->close();
    }
    return layerId;
}

void registerApplicationsOf(const AcDbEntity* entity, AcDbDatabase* target) {
    resbuf* data = entity->xData();
    for (const resbuf* item = data; item; item = item->rbnext)
        if (item->restype == 1001 && item->resval.rstring)
            acdbRegApp(item->resval.rstring, target);
    acutRelRb(data);
}

// Copies of the model-space entities of `source`, their references made `target`'s; null when one of
// them cannot be copied.
Acad::ErrorStatus copiesFor(AcDbDatabase* target, AcDbDatabase* source,
                            std::vector<std::unique_ptr<AcDbEntity>>& copies) {
    const AcDbObjectIdArray ids = entitiesOf(source->modelSpaceId());
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool copiable = isCopiable(entity);
        entity->close();
        if (!copiable) {
            copies.clear();
            return Acad::eNotImplementedYet;
        }
    }
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        std::unique_ptr<AcDbEntity> copy(AcDbEntity::cast(entity->clone()));
        const AcDbObjectId layer = entity->layerId();
        const AcDbObjectId linetype = entity->linetypeId();
        registerApplicationsOf(entity, target);
        entity->close();
        if (!copy)
            continue;
        copy->setLayer(layerInTarget(target, layer));
        copy->setLinetype(recordInTarget<AcDbLinetypeTable>(target, linetype));
        copies.push_back(std::move(copy));
    }
    return Acad::eOk;
}

Acad::ErrorStatus appendTo(AcDbObjectId blockId, std::vector<std::unique_ptr<AcDbEntity>>& copies,
                           const AcGeMatrix3d* transform) {
    AcDbBlockTableRecord* block = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(block, blockId, AcDb::kForWrite); status != Acad::eOk)
        return status;
    for (auto& copy : copies) {
        if (transform)
            copy->transformBy(*transform);
        if (block->appendAcDbEntity(copy.get()) == Acad::eOk)
            copy.release()->close();
    }
    block->close();
    return Acad::eOk;
}

Acad::ErrorStatus checkSource(const AcDbDatabase* target, const AcDbDatabase* source) {
    if (!source)
        return Acad::eNoDatabase;
    return source == target ? Acad::eInvalidInput : Acad::eOk;
}

} // namespace

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output) {
    cadhost::record("wblock(whole drawing)");
    output = nullptr;
    std::unique_ptr<AcDbDatabase> copy;
    if (Acad::ErrorStatus status = copyOf(*this, copy); status != Acad::eOk)
        return status;
    output = copy.release();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output, const AcDbObjectIdArray& ids,
                                       const AcGePoint3d& basePoint) {
    cadhost::record("wblock(" + std::to_string(ids.length()) + " objects)");
    output = nullptr;
    std::set<AcDbHandle> keep;
    for (const AcDbObjectId& id : ids) {
        if (id.database() != this)
            return Acad::eWrongDatabase;
        AcDbEntity* entity = nullptr;
        if (Acad::ErrorStatus status = acdbOpenObject(entity, id, AcDb::kForRead); status != Acad::eOk)
            return status;
        const bool inModelSpace = entity->ownerId() == modelSpaceId();
        entity->close();
        if (!inModelSpace)
            return Acad::eInvalidInput;
        keep.insert(id.handle());
    }
    std::unique_ptr<AcDbDatabase> copy;
    if (Acad::ErrorStatus status = copyOf(*this, copy); status != Acad::eOk)
        return status;
    eraseModelSpaceExcept(*copy, keep);
    copy->setInsbase(basePoint);
    output = copy.release();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& output, AcDbObjectId blockId) {
    cadhost::record("wblock(block)");
    output = nullptr;
    if (blockId.database() != this)
        return Acad::eWrongDatabase;
    AcDbBlockTableRecord* block = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(block, blockId, AcDb::kForRead); status != Acad::eOk)
        return status;
    const AcGePoint3d origin = block->origin();
    block->close();
    std::unique_ptr<AcDbDatabase> copy;
    if (Acad::ErrorStatus status = copyOf(*this, copy); status != Acad::eOk)
        return status;
    AcDbObjectId copiedBlock;
    if (Acad::ErrorStatus status = copy->getAcDbObjectId(copiedBlock, false, blockId.handle());
        status != Acad::eOk)
        return status;
    if (blockId != modelSpaceId()) {
        eraseModelSpaceExcept(*copy, {});
        copyIntoModelSpace(*copy, entitiesOf(copiedBlock));
    }
    copy->setInsbase(origin);
    output = copy.release();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source,
                                       bool) {
    cadhost::record("insert(block)");
    blockId.setNull();
    if (Acad::ErrorStatus status = checkSource(this, source); status != Acad::eOk)
        return status;
    if (!blockName || !*blockName)
        return Acad::eInvalidInput;
    AcDbBlockTable* blocks = nullptr;
    if (Acad::ErrorStatus status = getSymbolTable(blocks, AcDb::kForRead); status != Acad::eOk)
        return status;
    const bool taken = blocks->has(blockName);
    blocks->close();
    if (taken)
        return Acad::eDuplicateKey;
    std::vector<std::unique_ptr<AcDbEntity>> copies;
    if (Acad::ErrorStatus status = copiesFor(this, source, copies); status != Acad::eOk)
        return status;
    auto record = std::make_unique<AcDbBlockTableRecord>();
    if (Acad::ErrorStatus status = record->setName(blockName); status != Acad::eOk)
        return status;
    record->setOrigin(source->insbase());
    if (Acad::ErrorStatus status = getSymbolTable(blocks, AcDb::kForWrite); status != Acad::eOk)
        return status;
    const Acad::ErrorStatus added = blocks->add(blockId, record.get());
    blocks->close();
    if (added != Acad::eOk)
        return added;
    record.release()->close();
    return appendTo(blockId, copies, nullptr);
}

Acad::ErrorStatus AcDbDatabase::insert(const AcGeMatrix3d& transform, AcDbDatabase* source, bool) {
    cadhost::record("insert(transformed)");
    if (Acad::ErrorStatus status = checkSource(this, source); status != Acad::eOk)
        return status;
    std::vector<std::unique_ptr<AcDbEntity>> copies;
    if (Acad::ErrorStatus status = copiesFor(this, source, copies); status != Acad::eOk)
        return status;
    return appendTo(modelSpaceId(), copies, &transform);
}
