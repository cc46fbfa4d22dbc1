// The mouse-hook editing of platform objects: the rollover monitor's mouse hook (CSuperMonitor.h),
// which turns clicks on objects into the platform's edit and zoom commands.
#pragma once

// Nothing with the context flag 0x1000000; otherwise removes the hook when it is installed, else
// installs it.
void krsToggleMouseHook();
// 1 when the hook is installed, -1 when it cannot be set up.
int krsInstallMouseHook();
void krsRemoveMouseHook();
bool krsIsMouseHookInstalled();
