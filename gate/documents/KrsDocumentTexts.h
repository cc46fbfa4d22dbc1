// The documents' texts of the gate's string table (kernel/KrsGateStrings.cpp), in the module's language.
#pragma once

#include "krstempl/KrsString.h"

#include "windows.h"

constexpr UINT KRS_TEXT_SHEET = 19;                   // the base of new layouts' names
constexpr UINT KRS_TEXT_MODEL = 20;                   // the name of the model-space layout
constexpr UINT KRS_TEXT_CURRENT_LAYER_LOCKED = 32959; // "Current layer is read-only."
constexpr UINT KRS_TEXT_LAYER_LOCKED = 32960;         // "Layer "%s" is read-only."
constexpr UINT KRS_TEXT_INVALID_LAYER_NAME = 32968;   // invalid characters in a layer name (%s)

// The text of `id` from the gate module's string table.
KrsStringW krsDocumentText(UINT id);
