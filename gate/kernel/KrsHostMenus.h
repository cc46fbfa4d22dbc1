// What the platform start asks of the host's menus and preferences: the platform data folder on the
// host's support path, and (ZWCAD build) the product menu loaded. They come with the host menus and
// toolbars; until then each answers E_NOTIMPL and changes nothing.
#pragma once

#include "windows.h"

// Adds the folder to the host's support path when the path does not contain it yet.
HRESULT krsAddToSupportPath(const wchar_t* folder);
// Loads the product's menu (IKrContext::GetMenuSource).
HRESULT KrLoadMenu();
