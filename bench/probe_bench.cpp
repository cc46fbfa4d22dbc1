// The readability probe the element helpers call (IsBadReadPtr): a readable 8-byte range, ranges
// over several pages, and the refusals (null, an unmapped page, a protected page), whose cost
// includes the fault and its handler.
#include "bench_support.h"
#include "windows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

using namespace krs::bench;

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Sixteen readable pages, then a protected one, then an unmapped one.
struct Pages {
    char* base = nullptr;
    Pages() {
        void* m = mmap(nullptr, 18 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            return;
        base = static_cast<char*>(m);
        for (size_t i = 0; i < 16; ++i)
            base[i * kPage] = 1; // backed, not the shared zero page
        mprotect(base + 16 * kPage, kPage, PROT_NONE);
        munmap(base + 17 * kPage, kPage);
    }
};

const Pages& pages() {
    static const Pages p;
    return p;
}

void Probe(benchmark::State& state, size_t offset, size_t size, BOOL expected) {
    const char* start = offset == SIZE_MAX ? nullptr : pages().base + offset;
    int64_t wrong = 0;
    for (auto _ : state) {
        BOOL bad = IsBadReadPtr(start, size);
        benchmark::DoNotOptimize(bad);
        wrong += bad != expected;
    }
    if (wrong != 0)
        state.SkipWithError("the probe answered wrongly");
}

} // namespace

int main(int argc, char** argv) {
    struct Case {
        const char* name;
        size_t offset;
        size_t size;
        BOOL expected;
    };
    const Case cases[] = {
        {"Probe/readable/8", 64, 8, FALSE},
        {"Probe/readable/across-a-page-boundary/8", kPage - 4, 8, FALSE},
        {"Probe/readable/1-page", 0, kPage, FALSE},
        {"Probe/readable/16-pages", 0, 16 * kPage, FALSE},
        {"Probe/refused/null", SIZE_MAX, 8, TRUE},
        {"Probe/refused/protected", 16 * kPage, 8, TRUE},
        {"Probe/refused/unmapped", 17 * kPage, 8, TRUE},
    };
    for (const Case& c : cases)
        benchmark::RegisterBenchmark(c.name,
                                     [c](benchmark::State& s) { Probe(s, c.offset, c.size, c.expected); });
    return run(argc, argv);
}
