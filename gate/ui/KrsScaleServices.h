// The scale services of the palettes and dialogs: the status-bar scale button, the scale docking bar
// and the scale dialog. They come with the palettes; until then there is no docking bar.
#pragma once

#include "windows.h"

// The window of the scale docking bar, or null when none exists (the module entry closes it at unload).
HWND krsScaleDockingBar();
