#include "start/KrsToolbarCommands.h"

#include "events/KrsEditTargets.h"

#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "ui/KrsHostMenus.h"
#include "ui/KrsTabManagerServices.h"

namespace {

constexpr size_t kToolbarNameLength = 256;
constexpr int32_t kEditFromTabPoint = 512;

} // namespace

// A product toolbar by its name, shown without floating it.
void krsToolbarCommand(void*) {
    wchar_t name[kToolbarNameLength] = {};
    if (acedGetString(0, L"", name, kToolbarNameLength) == RTNORM && name[0])
        KrShowToolbar(name, true, true, false);
}

void krsToolbarShowAllCommand(void*) {
    KrShowAllToolbars(true);
}

void krsToolbarHideAllCommand(void*) {
    KrShowAllToolbars(false);
}

void krsEditFromTabCommand(void*) {
    IKrObjManager* objects = gpKrObjManager;
    IKrObject* object = nullptr;
    if (!objects || objects->GetObject(&object, krsTabChosenObject()) != S_OK || !object)
        return;
    // The object itself when it is an entity, else the view of a database object (as an edit click).
    MComQIPtr<IKrEntity> entity = krsEditViewOf(object);
    object->Release();
    if (!entity)
        return;
    const KrGePoint3d point = krsTabChosenPoint();
    if (point.x > KRS_NO_TAB_POINT) {
        entity->onEdit(point, kEditFromTabPoint);
        return;
    }
    if (!krsTabEditorAccepts(entity))
        entity->onEdit(point, 0);
}
