// The mouse-hook editing of platform objects (double-click and drag on platform entities). The hook
// itself comes with the host events; until then it cannot be set up, so installing answers -1 and
// nothing is installed.
#pragma once

// Nothing with the context flag 0x1000000; otherwise removes the hook when it is installed, else
// installs it.
void krsToggleMouseHook();
// 1 when the hook is installed, -1 when it cannot be set up.
int krsInstallMouseHook();
void krsRemoveMouseHook();
bool krsIsMouseHookInstalled();
