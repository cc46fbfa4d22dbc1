// The gate's context menus: the object context menu of platform entities and dimensions, and the
// default context menu. The platform's start-up switches them on with the application record kept at
// initialisation; the unload message switches them off. The menus themselves come with the context
// menus; until then switching on adds nothing to the host, and switching off removes what was added.
#pragma once

void krsSwitchContextMenus(bool on, void* applicationRecord);
bool krsContextMenusOn();
