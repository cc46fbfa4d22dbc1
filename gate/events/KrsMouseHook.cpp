// The mouse-hook switch: the rollover monitor's hook (CSuperMonitor.h).
#include "events/KrsMouseHook.h"

#include "events/CSuperMonitor.h"
#include "events/KrsEditCommands.h"

void krsToggleMouseHook() {
    krsToggleHookCommand(nullptr);
}

int krsInstallMouseHook() {
    return gSuperMonitor.hookOn();
}

void krsRemoveMouseHook() {
    gSuperMonitor.hookOff();
}

bool krsIsMouseHookInstalled() {
    return gSuperMonitor.isHookOn();
}
