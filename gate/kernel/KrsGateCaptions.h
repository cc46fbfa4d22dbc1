// The gate's own strings as the settings show them: the module's string table in the user's language.
#pragma once

#include "krstempl/KrsString.h"

#include "windows.h"

// String `id` of the gate module (empty when the module has none).
KrsStringW krsGateString(UINT id);
// String `id` with every "%s" replaced by the product's display name.
KrsStringW krsGateCaption(UINT id);
