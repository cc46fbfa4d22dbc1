// The mouse-hook switch.
#include "events/KrsMouseHook.h"

#include "kernel/KrsPlatformContext.h"

namespace {
bool gHookInstalled = false;
} // namespace

void krsToggleMouseHook() {
    if (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES)
        return;
    if (gHookInstalled)
        krsRemoveMouseHook();
    else
        krsInstallMouseHook();
}

int krsInstallMouseHook() {
    return gHookInstalled ? 1 : -1;
}

void krsRemoveMouseHook() {
    gHookInstalled = false;
}

bool krsIsMouseHookInstalled() {
    return gHookInstalled;
}
