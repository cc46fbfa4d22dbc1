// The product command group's name.
#include "kernel/KrsProductGroup.h"

#include "kernel/KrsGateModule.h"

const wchar_t* krsProductCommandGroup(int32_t productMode) {
    switch (productMode) {
    case 2:
        return L"Draftora";
    case 8:
        return L"Lotwise";
    case 32:
        return L"LotwiseADT";
    // Modes without a case, 0 and 1 among them, end here, so the answer is never null.
    default:
        return L"Rotana";
    }
}

// Reads the stored mode at each call.
const wchar_t* krsProductCommandGroup() {
    return krsProductCommandGroup(gGateModule.productMode);
}
