// The current space of the working drawing and appending entities to a block of it.
#include "kernel/KrsCurrentSpace.h"

#include "host_api.h"

const wchar_t* krsGetCurrentSpaceName() {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database && !database->tilemode()) {
        resbuf value{};
        if (acedGetVar(L"CVPORT", &value) == RTNORM && value.restype == RTSHORT && value.resval.rint == 1)
            return L"*Paper_Space";
    }
    return L"*Model_Space";
}

HRESULT krsAppendEntityToSpace(AcDbEntity* entity, AcDbObjectId& id, const wchar_t* blockName) {
    id = AcDbObjectId::kNull;
    if (!entity || !blockName)
        return E_INVALIDARG;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database)
        return E_FAIL;
    AcDbBlockTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return E_FAIL;
    AcDbBlockTableRecord* block = nullptr;
    Acad::ErrorStatus status = table->getAt(blockName, block, AcDb::kForWrite);
    table->close();
    if (status != Acad::eOk)
        return E_FAIL;
    status = block->appendAcDbEntity(id, entity);
    block->close();
    return status == Acad::eOk ? S_OK : E_FAIL;
}
