/*
 * Passes the refresh on as a pick-first change notification.
 */
#include "events/KrsStartupEvents.h"

#include "events/CEventsCaller.h"

void krsRefreshEditorState() {
    gEventsCaller.pickfirstModified();
}
