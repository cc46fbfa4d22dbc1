// Reading the platform context (gpKrContext) the way the gate relies on it: at every use, never
// cached. The gate is normally loaded by the platform, so the context exists; a gate that the host
// loads without the platform reads neutral answers (product mode 0, no flags, empty texts) and
// still loads and unloads cleanly.
#pragma once

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "krstempl/KrsString.h"

#include <cstdint>

inline int32_t krsContextProductId() {
    return gpKrContext ? gpKrContext->GetProductId() : 0;
}
inline uint32_t krsContextFlags() {
    return gpKrContext ? gpKrContext->GetFlags() : 0;
}
inline KrsStringW krsContextProductString(int index) {
    return gpKrContext ? gpKrContext->GetProductString(index) : KrsStringW();
}
inline KrsStringW krsContextText(int index) {
    return gpKrContext ? gpKrContext->GetText(index) : KrsStringW();
}

// The product string with index 5: the application name of every own host class registration.
constexpr int KRS_PRODUCT_STRING_DISPLAY_NAME = 0;
constexpr int KRS_PRODUCT_STRING_HOST_APPLICATION = 5;
