// One text made of parts (texts and KrsStringW), in order: the strings have no "+" of their own.
#pragma once

#include "krstempl/KrsString.h"

template <class... Parts> KrsStringW krsJoin(const Parts&... parts) {
    KrsStringW text;
    ((text += parts), ...);
    return text;
}
