// KrPrototypeEntry: the value of the platform entity base's member map by short key: two texts.
#pragma once

#include "krstempl/KrsString.h"

struct KrPrototypeEntry {
    KrsStringW m_first;
    KrsStringW m_second; // destroyed first
};
