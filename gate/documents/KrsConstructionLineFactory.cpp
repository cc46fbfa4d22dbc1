/*
 * Creates a construction line and returns it through its IKrConstructionLine base.
 */
#include "documents/KrsConstructionLineFactory.h"

#include "documents/CKrConstructionLine.h"

HRESULT krsCreateConstructionLine(IKrObject** object) {
    // Checked before the allocation, so a null argument leaks nothing.
    if (!object)
        return E_POINTER;
    auto* line = new CKrConstructionLine; // the platform allocator answers null without memory
    *object = line ? static_cast<IKrConstructionLine*>(line) : nullptr;
    return line ? S_OK : E_OUTOFMEMORY;
}
