// Copying between drawings: wblock (a new drawing from this one) and insert (another drawing's model
// space into this one). A wblock copies the whole drawing through its file form, so every object and
// handle of the copy is this drawing's, then keeps only what was asked for. An insert deep clones the
// other drawing's model space into this one (wblockCloneObjects): records are found by name in this
// drawing, every other object the entities refer to comes with them.
#include "db_all.h"
#include "db_internal.h"
#include "editor.h"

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

void registerApplicationsOf(AcDbObjectId id, AcDbDatabase* target) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return;
    resbuf* data = entity->xData();
    for (const resbuf* item = data; item; item = item->rbnext)
        if (item->restype == 1001 && item->resval.rstring)
            acdbRegApp(item->resval.rstring, target);
    acutRelRb(data);
    entity->close();
}

// The model-space entities of `source` cloned into `blockId` of `target` with what they refer to
// (records found by name, the others cloned), told to the editor reactors as an insert. With a
// transform the primary clones are moved by it.
Acad::ErrorStatus insertInto(AcDbDatabase* target, AcDbObjectId blockId, const std::wstring& blockName,
                             AcDbDatabase* source, const AcGeMatrix3d* transform) {
    using cadhost::detail::notifyEditor;
    const std::string name = cadhost::detail::narrow(blockName);
    notifyEditor("beginInsert(" + cadhost::detail::databaseName(target) + ", " + name + ")",
                 [&](AcEditorReactor* r) { r->beginInsert(target, blockName.c_str(), source); });
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : entitiesOf(source->modelSpaceId()))
        if (!id.isErased()) // an erased entity is no part of the drawing
            ids.append(id);
    for (const AcDbObjectId& id : ids)
        registerApplicationsOf(id, target);
    AcDbIdMapping map;
    map.setDeepCloneContext(AcDb::kDcInsert);
    Acad::ErrorStatus status = source->wblockCloneObjects(ids, blockId, map, AcDb::kDrcIgnore, true);
    if (status == Acad::eOk) {
        notifyEditor("otherInsert(" + cadhost::detail::databaseName(target) + ")",
                     [&](AcEditorReactor* r) { r->otherInsert(target, map, source); });
        status = source->wblockCloneObjects({}, blockId, map, AcDb::kDrcIgnore, false);
    }
    if (status != Acad::eOk) {
        notifyEditor("abortInsert(" + cadhost::detail::databaseName(target) + ")",
                     [&](AcEditorReactor* r) { r->abortInsert(target); });
        return status;
    }
    if (transform)
        for (AcDbIdMappingIter it(map); !it.done(); it.next()) {
            AcDbIdPair pair;
            it.getMap(pair);
            AcDbEntity* entity = nullptr;
            if (pair.isPrimary() && acdbOpenObject(entity, pair.value(), AcDb::kForWrite) == Acad::eOk) {
                entity->transformBy(*transform);
                entity->close();
            }
        }
    notifyEditor("endInsert(" + cadhost::detail::databaseName(target) + ")",
                 [&](AcEditorReactor* r) { r->endInsert(target); });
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
    if (auto fault = cadhost::takeFault("wblock"))
        return static_cast<Acad::ErrorStatus>(*fault);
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
    return insertInto(this, blockId, blockName, source, nullptr);
}

Acad::ErrorStatus AcDbDatabase::insert(const AcGeMatrix3d& transform, AcDbDatabase* source, bool) {
    cadhost::record("insert(transformed)");
    if (auto fault = cadhost::takeFault("insert"))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (Acad::ErrorStatus status = checkSource(this, source); status != Acad::eOk)
        return status;
    return insertInto(this, modelSpaceId(), L"*Model_Space", source, &transform);
}
