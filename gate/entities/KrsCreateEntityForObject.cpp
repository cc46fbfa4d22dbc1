// Host entities for platform objects, and the explode of a platform entity into platform objects.
#include "entities/KrsCreateEntityForObject.h"

#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"

#include "documents/CKrDbEntity.h"
#include "documents/KrsCreateEntityFromObject.h"

#include "IKrObjects/IKrGeometryViews.h"

namespace {

// Objects the documents' conversion knows: host-entity wrappers and geometry objects.
bool isWrapperOrGeometry(IKrDbObject* object) {
    if (object->getInterface(CLSID_CKrDbEntity))
        return true;
    return static_cast<bool>(MComQIPtr<IKrGeometry>(object));
}

} // namespace

HRESULT krsCreateEntityForObject(AcDbEntity*& entity, IKrDbObject* object, const AcDbEntity* reference) {
    entity = nullptr;
    if (!object)
        return E_INVALIDARG;
    if (isWrapperOrGeometry(object)) {
        // 1: a wrapper already bound to a host entity; nothing new to carry it.
        const HRESULT made = krsCreateEntityFromObject(entity, object, const_cast<AcDbEntity*>(reference));
        return made == S_OK && entity ? S_OK : E_FAIL;
    }
    krsDbObject* carrier = krsCreateDbObjectByType(object->getIID());
    if (!carrier)
        return E_FAIL;
    AcDbDatabase* database = reference && reference->database()
                                 ? reference->database()
                                 : acdbHostApplicationServices()->workingDatabase();
    if (database)
        carrier->setDatabaseDefaults(database);
    if (reference)
        carrier->setLayer(reference->layerId(), true);
    carrier->attach(object);
    entity = carrier;
    return S_OK;
}

bool krsExplodeIntoPlatformObjects(IKrEntity* sink, const AcDbEntity* owner, AcDbVoidPtrArray& entities) {
    KrsArray<MComQIPtr<IKrDbEntity, IID_IKrDbEntity>> objects;
    if (!sink || sink->explodeToObjects(objects) != S_OK)
        return false;
    for (int i = 0; i < objects.GetSize(); ++i) {
        IKrDbEntity* object = objects[i].p;
        AcDbEntity* entity = nullptr;
        if (!object || krsCreateEntityForObject(entity, object, owner) != S_OK || !entity)
            continue;
        object->update();
        entities.push_back(entity);
    }
    return true;
}
