// The gate's context menus: the object context menu of platform entities and dimensions, and the
// default context menu. The platform's start-up switches them on with the application record kept at
// initialisation; the unload message switches them off. The menus themselves come with the context
// menus (ui/CKrContextMenu.h); switching twice the same way does nothing, and switching off removes
// what switching on added.
#pragma once

void krsSwitchContextMenus(bool on, void* applicationRecord);
bool krsContextMenusOn();
