// The command line on one long line: a script line of N characters typed and read as the answer to a
// prompt (USERS1 set through SETVAR) and as an unknown command. Reading it must stay linear in N: the
// counter `ns_per_char` stays flat from 1e4 to 1e6 characters.
#include "bench_support.h"

#include "cadhost.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void run(benchmark::State& state, const std::string& before) {
    const std::string line(static_cast<size_t>(state.range(0)), 'x');
    const std::string script = before + line + "\n";
    cadhost::reset();
    cadhost::newDocument();
    for (auto _ : state) {
        cadhost::clearTranscript();
        cadhost::typeScript(script);
        cadhost::runPendingInput();
    }
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    cadhost::reset();
}

void LongLine_Answer(benchmark::State& state) {
    run(state, "SETVAR\nUSERS1\n");
}

void LongLine_Command(benchmark::State& state) {
    run(state, "");
}

const auto kSizes = krs::bench::sizes({10'000, 100'000, 1'000'000}, {100, 1000});

} // namespace

BENCHMARK(LongLine_Answer)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(LongLine_Command)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
