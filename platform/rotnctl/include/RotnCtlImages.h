// The platform's shared images: the 16-by-16 image list of the menu and toolbar icons. The stand-in's
// list holds kKrsCommonImageCount plain tiles whose pixels carry their own index in the blue channel
// (and red 0x10, green 0x20, alpha 0xFF), so that a caller's choice of icon can be told apart.
#pragma once

#include "RotnCtl.h"
#include "commctrl.h"

inline constexpr int kKrsCommonImageCount = 64;

// Made when the library is loaded; lives as long as the process.
ROTNCTL_API extern HIMAGELIST ghCommonImgList16x16;
