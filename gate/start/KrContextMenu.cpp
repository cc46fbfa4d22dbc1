// The context menus' switch: the menus themselves are the user interface's (ui/CKrContextMenu.h).
#include "start/KrContextMenu.h"

#include "ui/CKrContextMenu.h"

namespace {
bool gMenusOn = false;
} // namespace

void krsSwitchContextMenus(bool on, void* applicationRecord) {
    if (on == gMenusOn)
        return;
    gMenusOn = on;
    krsSwitchGateContextMenus(on, applicationRecord);
}

bool krsContextMenusOn() {
    return gMenusOn;
}
