// The module for properties of architectural objects (krsADT2010Gate.dll), as far as modules call
// it. This stand-in knows no architectural objects: every object is "not handled" (1).
#include <atomic>
#include <cstdint>

#define ADT_API extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<int32_t> gCalls{0};
}

ADT_API int32_t KrGetObjectPropertiesEx(void* /*hostObject*/, void* /*properties*/) {
    ++gCalls;
    return 1;
}

ADT_API int32_t KrsOptional_CallCount() {
    return gCalls;
}
