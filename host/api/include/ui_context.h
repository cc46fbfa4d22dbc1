// Context menus of applications: a UI context gives the host a menu for the objects a person
// right-clicks (an object context menu, registered per class) or for empty space (a default
// context menu), and hears which item the person chose.
#pragma once

#include "db_all.h"

class AcEdUIContext : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEdUIContext)
    ~AcEdUIContext() override;
    // A pointer to the handle of the popup menu to show for the selection (of objects of `cls`; empty
    // and null for a default menu), or null for none.
    virtual void* getMenuContext(const AcRxClass* cls, const AcDbObjectIdArray& selection) = 0;
    // The person chose the item of this command id.
    virtual void onCommand(uint32_t commandId) = 0;
    // The menu is about to be shown.
    virtual void OnUpdateMenu();
};

// One object context menu per class and context; false for a null argument or a pair registered
// already (add) or not registered (remove).
bool acedAddObjectContextMenu(AcRxClass* cls, AcEdUIContext* context, const void* appId);
bool acedRemoveObjectContextMenu(AcRxClass* cls, AcEdUIContext* context);
// Default context menus are shown under the application's name when there are several.
bool acedAddDefaultContextMenu(AcEdUIContext* context, const void* appId, const ACHAR* appName = nullptr);
bool acedRemoveDefaultContextMenu(AcEdUIContext* context);
