/*
 * Leads from a host object id to its work id, from there to the platform object and on to its
 * drawable view. Each step answers null for a null input, so callers chain them and test only the
 * last result.
 */
#include "events/KrsEditTargets.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "KrTypGlobals.h"
#include "documents/CIdsManager.h"
#include "winthreadinfo.h"

krsWorkID krsEditWorkIdOf(const AcDbObjectId& id, bool create) {
    if (id.isNull() || !gpIdsManager)
        return krsWorkID();
    return gpIdsManager->getKrsIdByAcadId(id, create);
}

MComQIPtr<IKrObject> krsEditObjectOf(const krsWorkID& id) {
    MComQIPtr<IKrObject> found;
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!id.isNull() && objects && objects->GetObject(&object, id) == S_OK && object)
        found.Attach(object);
    return found;
}

MComQIPtr<IKrObject> krsEditObjectOf(const AcDbObjectId& id) {
    return krsEditObjectOf(krsEditWorkIdOf(id, true));
}

MComQIPtr<IKrEntity> krsEditViewOf(IKrObject* object) {
    MComQIPtr<IKrEntity> view(object);
    if (view)
        return view;
    if (MComQIPtr<IKrDbObject> owner(object); owner)
        view = owner->m_pStdGeometry;
    return view;
}

bool krsIsGeometryOrAlien(IKrObject* object) {
    return object && (object->isKindOf(IID_IKrGeometry) || object->isKindOf(IID_IKrAlienEntity));
}

KrsQuietBeep::KrsQuietBeep() {
    // The setting is saved before it is switched off. A nested instance saves FALSE and restores
    // FALSE, and the outer one brings back the person's value.
    SystemParametersInfoW(SPI_GETBEEP, 0, &m_beep, 0);
    SystemParametersInfoW(SPI_SETBEEP, FALSE, nullptr, 0);
}

KrsQuietBeep::~KrsQuietBeep() {
    SystemParametersInfoW(SPI_SETBEEP, m_beep, nullptr, 0);
}
