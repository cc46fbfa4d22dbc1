// What a platform call answered, in words, for the sample's messages.
#pragma once

#include "krstempl/KrsString.h"
#include "windows.h"

// "done", "refused", "not available yet", ...; a code with no words of its own as "failed (0x...)".
KrsStringW resultText(HRESULT hr);
