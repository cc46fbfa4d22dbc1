// The context menus' switch.
#include "start/KrContextMenu.h"

namespace {
bool gMenusOn = false;
} // namespace

void krsSwitchContextMenus(bool on, void*) {
    gMenusOn = on;
}

bool krsContextMenusOn() {
    return gMenusOn;
}
