// The current space of the working drawing and appending entities to a block of it.
#include "kernel/KrsCurrentSpace.h"

#include "kernel/KrsEventState.h"
#include "kernel/KrsSystemVariableAccess.h"

#include "host_api.h"

#include <string>

namespace {

// Opens the block `blockName` of the working database for write (the block table is closed again).
Acad::ErrorStatus openSpaceForWrite(const wchar_t* blockName, AcDbBlockTableRecord*& block) {
    block = nullptr;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return Acad::eNoDatabase;
    AcDbBlockTable* table = nullptr;
    Acad::ErrorStatus status = database->getSymbolTable(table, AcDb::kForRead);
    if (status != Acad::eOk)
        return status;
    status = table->getAt(blockName, block, AcDb::kForWrite);
    table->close();
    return status;
}

} // namespace

const wchar_t* krsGetCurrentSpaceName() {
    static std::wstring name; // the last answer
    if (krsReadSysVarInt(L"TILEMODE") != 0 || krsReadSysVarInt(L"CVPORT") != 1)
        return L"*Model_Space";
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* block = nullptr;
    if (!database || acdbOpenObject(block, database->paperSpaceId(), AcDb::kForRead) != Acad::eOk)
        return nullptr;
    const Acad::ErrorStatus status = block->getName(name);
    block->close();
    return status == Acad::eOk ? name.c_str() : nullptr;
}

HRESULT krsAppendEntityToSpace(AcDbEntity* entity, AcDbObjectId& id, const wchar_t* blockName) {
    id = AcDbObjectId::kNull;
    if (!entity || !blockName)
        return E_INVALIDARG;
    AcDbBlockTableRecord* block = nullptr;
    if (openSpaceForWrite(blockName, block) != Acad::eOk)
        return E_FAIL;
    const Acad::ErrorStatus status = block->appendAcDbEntity(id, entity);
    block->close();
    return status == Acad::eOk ? S_OK : E_FAIL;
}

Acad::ErrorStatus krsAppendEntityToSpace(AcDbEntity* entity, AcDbObjectId* id, const wchar_t* blockName) {
    if (!entity || !blockName)
        return Acad::eInvalidInput;
    AcDbBlockTableRecord* block = nullptr;
    Acad::ErrorStatus status = openSpaceForWrite(blockName, block);
    if (status != Acad::eOk)
        return status;
    // The flag and the block are released on every path, also when the block refuses the entity.
    gGateIsWriting = true;
    AcDbObjectId newId;
    status = block->appendAcDbEntity(newId, entity);
    if (status == Acad::eOk) {
        entity->close();
        if (id)
            *id = newId;
    }
    gGateIsWriting = false;
    block->close();
    return status;
}

Acad::ErrorStatus krsAppendEntityToSpace(AcDbObject* entity, AcDbObjectId* id, const wchar_t* blockName) {
    return krsAppendEntityToSpace(AcDbEntity::cast(entity), id, blockName);
}
