// Text helpers of the gate core: rich text (RTF) to the host's plain multi-line text, and the test for
// the light edition of the host.
#pragma once

#include "krstempl/KrsString.h"

// A text that begins with "{\rtf1" becomes the platform text converter's multi-line text (heights
// times 0.75); any other text, and every text when the platform has no converter, stays as it is.
// A null text reports an assertion (when assertions are on) and gives the empty text.
void ConvertRtfText(KrsStringW& result, const wchar_t* text);

// True when the host executable's base name (no folder, no extension) is "aclt", in any case.
// Evaluated once, when the module is loaded.
bool IsLtHost();
