// The readability probe the containers' element helpers call (IsBadReadPtr), as the benchmark
// programs see it. By default it is the Windows stand-in's exact probe, which asks the kernel (two
// system calls under a lock) and costs far more than the Windows probe, a guarded read in user
// mode. With KRS_BENCH_PROBE=cheap it refuses only what the cheap form can tell (null, the first
// 64 KiB, a range that wraps), so that a run can show the containers' own cost beside that of the
// probe. Defined in the program, this definition is the one the support library's calls reach.
#include "windows.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Probe = BOOL (*)(const void*, UINT_PTR);

bool cheapProbe() {
    static const bool cheap = [] {
        const char* v = std::getenv("KRS_BENCH_PROBE");
        return v && std::strcmp(v, "cheap") == 0;
    }();
    return cheap;
}

// The stand-in's probe, found by its name (the Windows functions have C linkage).
constexpr const char* kProbeSymbol = "IsBadReadPtr";

Probe exactProbe() {
    static const Probe next = reinterpret_cast<Probe>(dlsym(RTLD_NEXT, kProbeSymbol));
    return next;
}

} // namespace

BOOL IsBadReadPtr(const void* p, UINT_PTR size) {
    if (!cheapProbe()) {
        if (Probe exact = exactProbe())
            return exact(p, size);
        std::abort(); // the stand-in's probe must be there: never measure the cheap one unasked
    }
    if (size == 0)
        return FALSE;
    const auto first = reinterpret_cast<uintptr_t>(p);
    if (first < 0x10000 || size - 1 > UINTPTR_MAX - first)
        return TRUE;
    return FALSE;
}
