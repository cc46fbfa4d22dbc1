// The product command group's name.
#include "kernel/KrsProductModes.h"

#include "kernel/KrsGateModule.h"

const wchar_t* krsProductCommandGroup(int32_t productMode) {
    switch (productMode) {
    case KRS_PRODUCT_DRAFTORA:
        return L"Draftora";
    case KRS_PRODUCT_LOTWISE:
        return L"Lotwise";
    case KRS_PRODUCT_LOTWISE_ADT:
        return L"LotwiseADT";
    // KRS_PRODUCT_ROTANA (1) has no case of its own and shares this branch with unknown modes, so
    // a new mode answers "Rotana" until it gets a case.
    default:
        return L"Rotana";
    }
}

const wchar_t* krsProductCommandGroup() {
    return krsProductCommandGroup(gGateModule.productMode);
}
