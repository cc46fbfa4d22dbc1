// Shared by the container benchmarks: sizes (tiny under KRS_BENCH_SMOKE=1), krcore's memory
// object in light mode (no tracking), a stopwatch, the heap in use, and the side-by-side counters
// (nanoseconds per operation for each side and their ratio).
#pragma once

#include "krcore_testing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

namespace krs::bench {

inline bool smoke() {
    const char* v = std::getenv("KRS_BENCH_SMOKE");
    return v && *v && *v != '0';
}

// The sizes to run: the given ones, or the tiny ones under the smoke run.
inline std::vector<int64_t> sizes(std::vector<int64_t> real, std::vector<int64_t> tiny = {8, 40}) {
    return smoke() ? tiny : real;
}

// Call first in main, before anything allocates through krcore. The C heap keeps what is freed
// (blocks up to 32 MiB come from it, and it is never trimmed), so that both sides of a comparison
// reuse memory the process has already touched instead of paying the kernel's first-touch faults
// in an order that depends on which side ran last.
inline void useLightMemory() {
    krcore_testing::SetLightMode(true);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
}

class Stopwatch {
public:
    void start() { begin_ = std::chrono::steady_clock::now(); }
    double stop() { // seconds since start
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
    }

private:
    std::chrono::steady_clock::time_point begin_;
};

// Bytes of the C heap in use (krcore's memory object and the standard allocator both draw on it).
inline int64_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// Accumulates both sides over the iterations and reports them per operation.
class SideBySide {
public:
    void add(double krsSeconds, double stdSeconds) {
        krs_ += krsSeconds;
        std_ += stdSeconds;
    }
    // Iteration time is both sides together; the counters carry the comparison.
    void finish(benchmark::State& state, int64_t operationsPerIteration, const char* ratioName = "krs/std") {
        const double ops =
            static_cast<double>(state.iterations()) * static_cast<double>(operationsPerIteration);
        state.counters["krs_ns"] = ops > 0 ? krs_ * 1e9 / ops : 0;
        state.counters["std_ns"] = ops > 0 ? std_ * 1e9 / ops : 0;
        state.counters[ratioName] = std_ > 0 ? krs_ / std_ : 0;
    }

private:
    double krs_ = 0;
    double std_ = 0;
};

// Runs the registered benchmarks; every program's main.
inline int run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace krs::bench
