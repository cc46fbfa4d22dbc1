#include "entities/KrsAppendPlatformObject.h"

#include "entities/krsDbObject.h"

HRESULT krsAppendPlatformObject(IKrDbObject* object, AcDbDatabase* database, AcDbObjectId* id) {
    if (!database && acdbHostApplicationServices())
        database = acdbHostApplicationServices()->workingDatabase();
    if (!object || !database)
        return E_INVALIDARG;
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (acdbOpenObject(modelSpace, database->modelSpaceId(), AcDb::kForWrite) != Acad::eOk || !modelSpace)
        return E_FAIL;
    auto* entity = new krsDbObject;
    entity->setDatabaseDefaults(database);
    entity->attach(object);
    AcDbObjectId appended;
    const Acad::ErrorStatus status = modelSpace->appendAcDbEntity(appended, entity);
    modelSpace->close();
    if (status != Acad::eOk) {
        delete entity;
        return E_FAIL;
    }
    entity->close();
    if (id)
        *id = appended;
    return S_OK;
}
