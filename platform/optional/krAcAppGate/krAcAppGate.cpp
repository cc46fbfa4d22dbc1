// The module that converts old tables (krAcAppGate.dll), as far as modules call it. This stand-in
// converts nothing: it answers E_FAIL, as a missing converter does.
#include "windows.h"

#include <atomic>

#define ACAPP_API extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<int32_t> gCalls{0};
}

ACAPP_API HRESULT KrConvertAcDbTable(void* /*filer*/, void*, void*, void*, void*, void*) {
    ++gCalls;
    return E_FAIL;
}

ACAPP_API int32_t KrsOptional_CallCount() {
    return gCalls;
}
