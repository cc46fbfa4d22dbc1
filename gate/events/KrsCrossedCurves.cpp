#include "events/KrsCrossedCurves.h"

#include "events/KrsStartupEvents.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDbEntity.h"
#include "entities/KrsPseudoFromNative.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "db_entities.h"
#include "documents.h"

krsWorkIDArray gCrossedObjects;

void krsQueueCrossedObject(const krsWorkID& id) {
    gCrossedObjects.Add(id);
}

bool isSimpleNativeCurve(const AcDbObject* object) {
    if (!object)
        return false;
    const AcRxClass* cls = object->isA();
    return cls == AcDbLine::desc() || cls == AcDbCircle::desc() || cls == AcDbArc::desc() ||
           cls == AcDbPolyline::desc() || cls == AcDbEllipse::desc() || cls == AcDbHatch::desc();
}

namespace {

// The gate entity wrapper the object manager keeps for a work id, with a reference of the caller's;
// null when it keeps another kind of object or none.
CKrDbEntity* crossedCurveWrapper(const krsWorkID& id) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!objects || FAILED(objects->GetObject(&object, id)) || !object)
        return nullptr;
    if (auto* wrapper = dynamic_cast<CKrDbEntity*>(object))
        return wrapper;
    object->Release();
    return nullptr;
}

// One queued curve replaced; false when it stays as it was.
bool replaceCrossedCurve(const krsWorkID& id) {
    if (!gpIdsManager)
        return false;
    const AcDbObjectId hostId = gpIdsManager->getIdByKrsId(id);
    // The curve may lie in a drawing other than the current one (a drawing opens meanwhile).
    AcAxDocLock lock(hostId.database());
    AcDbEntity* native = nullptr;
    if (acdbOpenObject(native, hostId, AcDb::kForWrite) != Acad::eOk || !native)
        return false;
    CKrDbEntity* wrapper = isSimpleNativeCurve(native) ? crossedCurveWrapper(id) : nullptr;
    AcDbEntity* pseudo = nullptr;
    if (!wrapper || krsMakePseudoEntity(pseudo, native) != 0 || !pseudo) {
        native->close();
        if (wrapper)
            wrapper->Release();
        return false;
    }
    // The pseudo entity takes the curve's identity and a reference of its own to the wrapper; the
    // native object, which the host no longer owns, is deleted by the hand-over.
    const Acad::ErrorStatus status = krsHandOverToPseudo(native, pseudo, wrapper);
    wrapper->Release();
    if (status != Acad::eOk) {
        native->close();
        return false;
    }
    pseudo->close();
    return true;
}

} // namespace

int replaceQueuedNativeCurves() {
    int replaced = 0;
    for (int i = 0; i < gCrossedObjects.GetSize(); ++i)
        if (replaceCrossedCurve(gCrossedObjects[i]))
            ++replaced;
    gCrossedObjects.RemoveAll();
    return replaced;
}

void krsReplaceQueuedCurves() {
    replaceQueuedNativeCurves();
}
