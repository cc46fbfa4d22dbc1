/*
 * Keeps the latest tab choice in one shared slot, overwritten whole by the setter and copied out
 * by the getters, and asks a new editor object about an entity.
 */
#include "ui/KrsTabManagerServices.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrTabEditor.h"
#include "KRSTypes/MComQIPtr.h"
#include "KrTypGlobals.h"

namespace {

struct TabChoice {
    krsWorkID id;
    // Starts at the no-point limit, so an unset choice reads as no point.
    KrGePoint3d point{KRS_NO_TAB_POINT, 0.0, 0.0};
};

TabChoice gTabChoice;

} // namespace

void krsInitTabManager() {}
void krsTearDownTabManager() {}

void krsSetTabChoice(const krsWorkID& id, const KrGePoint3d& point) {
    gTabChoice = {id, point};
}

krsWorkID krsTabChosenObject() {
    return gTabChoice.id;
}

KrGePoint3d krsTabChosenPoint() {
    return gTabChoice.point;
}

bool krsTabEditorAccepts(IKrEntity* entity) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* created = nullptr;
    if (!entity || !objects || objects->CreateObject(&created, CLSID_KrTabEditor, nullptr) != S_OK ||
        !created)
        return false;
    MComQIPtr<IKrTabEditor> editor(created);
    // The smart pointer keeps its own reference.
    created->Release();
    return editor && editor->editEntity(entity, 0) >= 0;
}
