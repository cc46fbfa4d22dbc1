// The frame's context menu: the items a frame offers when right-clicked and the commands they run,
// FRAMEINFO (with an icon of the product's resource module; offered for one frame only) and FRAMEHELLO.
#pragma once

#include "kernel/KrContextMenuItem.h"

class IKrContext;

// The items a frame offers: "Frame info", a separator and the submenu "More" with "Say hello".
void frameContextMenu(KrsArray<KrContextMenuItem>& items);
// Registers FRAMEINFO and FRAMEHELLO through the context.
void registerContextMenuCommands(IKrContext* context);
