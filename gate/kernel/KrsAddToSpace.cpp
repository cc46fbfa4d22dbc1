/*
 * Appends an entity to a block, opening and closing the block through the gate's transaction
 * calls.
 */
#include "kernel/KrsAddToSpace.h"

#include "kernel/CKrsTransactionManager.h"

bool AddToSpace(AcDbEntity* entity, AcDbObjectId& id, AcDbObjectId blockId) {
    if (!entity)
        return false;
    AcDbObject* object = nullptr;
    if (openObject(object, blockId, AcDb::kForWrite) != S_OK || !object)
        return false;
    AcDbBlockTableRecord* block = AcDbBlockTableRecord::cast(object);
    // A wrong object type casts to null, yet still gets closed below.
    const bool appended = block && block->appendAcDbEntity(id, entity) == Acad::eOk;
    closeObject(object);
    return appended;
}
