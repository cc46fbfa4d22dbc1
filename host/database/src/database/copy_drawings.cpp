// Copying between drawings: wblock (a new drawing from this one) and insert (another drawing's model
// space into this one). A wblock copies the whole drawing through its file form, so every object and
// handle of the copy is this drawing's, then keeps only what was asked for. An insert deep clones the
// other drawing's model space into this one (wblockCloneObjects): records are found by name in this
// drawing, every other object the entities refer to comes with them.
#include "db_all.h"
#include "db_internal.h"
#include "editor.h"
#include "host_paste.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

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

// The deep clone's events of a wblock: a map of every object of `from` to the object of the copy with
// its handle (the objects the copy keeps), primary for its model-space entities. A reactor that sets
// the translation's status takes the wblock back.
Acad::ErrorStatus tellWblockClone(AcDbDatabase* from, AcDbDatabase* to) {
    using cadhost::detail::notifyEditor;
    AcDbIdMapping map(AcDb::kDcWblock);
    map.setOrigDb(from);
    map.setDestDb(to);
    std::set<AcDbHandle> primary;
    for (const AcDbObjectId& id : entitiesOf(to->modelSpaceId()))
        primary.insert(id.handle());
    const uint64_t seed = from->handseed().value();
    for (uint64_t value = 1; value < seed; ++value) {
        AcDbObjectId source, copy;
        if (from->getAcDbObjectId(source, false, AcDbHandle(value)) != Acad::eOk || source.isErased() ||
            to->getAcDbObjectId(copy, false, AcDbHandle(value)) != Acad::eOk || copy.isErased())
            continue;
        map.assign(AcDbIdPair(source, copy, true, primary.contains(copy.handle()), true));
    }
    const std::string count = std::to_string(map.numEntries());
    notifyEditor("beginDeepClone(" + cadhost::detail::databaseName(to) + ")",
                 [&](AcEditorReactor* r) { r->beginDeepClone(to, map); });
    notifyEditor("otherWblock(" + cadhost::detail::databaseName(from) + ")",
                 [&](AcEditorReactor* r) { r->otherWblock(to, map, from); });
    Acad::ErrorStatus status = Acad::eOk;
    notifyEditor("beginDeepCloneXlation(" + count + ")",
                 [&](AcEditorReactor* r) { r->beginDeepCloneXlation(map, &status); });
    if (status != Acad::eOk) {
        notifyEditor("abortDeepClone", [&](AcEditorReactor* r) { r->abortDeepClone(map); });
        return status;
    }
    notifyEditor("endDeepClone(" + count + ")", [&](AcEditorReactor* r) { r->endDeepClone(map); });
    return Acad::eOk;
}

// A wblock as the editor reactors hear it: beginWblock (a reactor may move the base point) and
// wblockNotice, the copy through the drawing's file form (every object and handle of the copy is this
// drawing's) trimmed by `keep`, the deep clone's events, then endWblock, or abortWblock when the copy
// fails or is vetoed. The new drawing's INSBASE is the base point.
Acad::ErrorStatus wblockTold(AcDbDatabase* from, AcDbDatabase*& output, const AcGePoint3d& base,
                             const std::function<Acad::ErrorStatus(AcDbDatabase&)>& keep) {
    using cadhost::detail::notifyEditor;
    auto copy = std::make_unique<AcDbDatabase>(false, true);
    AcDbDatabase* to = copy.get();
    const AcGePoint3d* insertion = &base;
    notifyEditor("beginWblock(" + cadhost::detail::databaseName(from) + ")",
                 [&](AcEditorReactor* r) { r->beginWblock(to, from, insertion); });
    notifyEditor("wblockNotice(" + cadhost::detail::databaseName(from) + ")",
                 [&](AcEditorReactor* r) { r->wblockNotice(from); });
    std::string bytes;
    Acad::ErrorStatus status = from->writeDwgBytes(bytes);
    if (status == Acad::eOk)
        status = to->readDwgBytes(bytes);
    if (status == Acad::eOk)
        status = keep(*to);
    if (status == Acad::eOk)
        status = tellWblockClone(from, to);
    if (status != Acad::eOk) {
        notifyEditor("abortWblock", [&](AcEditorReactor* r) { r->abortWblock(to); });
        return status;
    }
    to->setInsbase(insertion ? *insertion : base);
    notifyEditor("endWblock", [&](AcEditorReactor* r) { r->endWblock(to); });
    output = copy.release();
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
    return wblockTold(this, output, insbase(), [](AcDbDatabase&) { return Acad::eOk; });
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
    return wblockTold(this, output, basePoint, [&](AcDbDatabase& copy) {
        eraseModelSpaceExcept(copy, keep);
        return Acad::eOk;
    });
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
    const bool modelSpace = blockId == modelSpaceId();
    return wblockTold(this, output, origin, [&](AcDbDatabase& copy) {
        AcDbObjectId copiedBlock;
        if (Acad::ErrorStatus status = copy.getAcDbObjectId(copiedBlock, false, blockId.handle());
            status != Acad::eOk)
            return status;
        if (!modelSpace) {
            eraseModelSpaceExcept(copy, {});
            copyIntoModelSpace(copy, entitiesOf(copiedBlock));
        }
        return Acad::eOk;
    });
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

namespace cadhost::db {

Acad::ErrorStatus insertIntoSpace(AcDbDatabase* target, AcDbObjectId space, AcDbDatabase* source,
                                  const AcGeMatrix3d& transform) {
    cadhost::record("insert(into space)");
    if (Acad::ErrorStatus status = checkSource(target, source); status != Acad::eOk)
        return status;
    if (space.database() != target)
        return Acad::eWrongDatabase;
    std::wstring name = L"*Model_Space";
    AcDbBlockTableRecord* block = nullptr;
    if (Acad::ErrorStatus status = acdbOpenObject(block, space, AcDb::kForRead); status != Acad::eOk)
        return status;
    name = block->getName();
    block->close();
    return insertInto(target, space, name, source, &transform);
}

} // namespace cadhost::db
