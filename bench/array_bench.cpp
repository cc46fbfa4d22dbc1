// KrsArray beside std::vector: appending one by one (Add vs push_back, without and with a reserved
// capacity), inserting and removing at the front, and sorting. Both sides are timed in the same
// run; the counters give nanoseconds per element for each side and the ratios krs/std.
#include "bench_support.h"
#include "krstempl/KrsArraySearch.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace krs::bench;

// Neither this type nor Record defines operator<, so std::sort cannot order them and their kinds
// can only go through Append and InsertRemoveFront.
struct Pair8 { // an 8-byte value
    int32_t a;
    int32_t b;
};
template <size_t N> struct Record { // a record of N bytes
    unsigned char bytes[N];
};

// Element kinds: the Krs array, the standard vector and a source of values.
struct IntKind {
    static constexpr const char* name = "int";
    using Krs = KrsArray<int, int>;
    using Std = std::vector<int>;
    static std::vector<int> values(size_t n) {
        std::vector<int> v(n);
        // The cast keeps the low 32 bits of the product, which scatters the values over the whole
        // int range: 1 gives -1640531535 and 2 gives 1013904226. The multiplier is odd, so no two
        // indexes below 2^32 share a value and Sort gets shuffled input without duplicates.
        for (size_t i = 0; i < n; ++i)
            v[i] = static_cast<int>(i * 2654435761u);
        return v;
    }
    static int arg(const int& v) { return v; }
};
struct Pair8Kind {
    static constexpr const char* name = "8-byte";
    using Krs = KrsArray<Pair8>;
    using Std = std::vector<Pair8>;
    static std::vector<Pair8> values(size_t n) {
        std::vector<Pair8> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = Pair8{static_cast<int32_t>(i), static_cast<int32_t>(~i)};
        return v;
    }
    static const Pair8& arg(const Pair8& v) { return v; }
};
// KrsStringW in the Krs array, std::wstring in the vector; texts long enough to need a heap block
// on both sides.
struct StringKind {
    static constexpr const char* name = "string";
    using Krs = KrsArray<KrsStringW, const wchar_t*>;
    using Std = std::vector<std::wstring>;
    static std::vector<std::wstring> values(size_t n) {
        std::vector<std::wstring> v(n);
        // The remainder keeps the number below 1000003, so index 1 gives "Drawing entity 427799".
        // The shared prefix makes every comparison in Sort walk past 15 equal characters before it
        // can decide.
        for (size_t i = 0; i < n; ++i)
            v[i] = L"Drawing entity " + std::to_wstring(i * 2654435761u % 1000003);
        return v;
    }
    // The pointer is into the source string, so that string must outlive the call. It carries no
    // length, whereas push_back of a std::wstring already knows it.
    static const wchar_t* arg(const std::wstring& v) { return v.c_str(); }
};
template <size_t N> struct RecordKind {
    // The label tells only 32 from the rest; another N needs a label of its own here.
    static constexpr const char* name = N == 32 ? "32-byte" : "200-byte";
    using Krs = KrsArray<Record<N>>;
    using Std = std::vector<Record<N>>;
    static std::vector<Record<N>> values(size_t n) {
        std::vector<Record<N>> v(n);
        // The vector starts with zeroed records and one byte of each is then set: with N = 32,
        // record 33 has byte 1 set to 33.
        for (size_t i = 0; i < n; ++i)
            v[i].bytes[i % N] = static_cast<unsigned char>(i);
        return v;
    }
    static const Record<N>& arg(const Record<N>& v) { return v; }
};
using Record32Kind = RecordKind<32>;
using Record200Kind = RecordKind<200>;

// Each of the four passes builds its container in a scope of its own and stops the watch before
// that scope ends, so destruction is not timed and the memory is free again before the next pass.
template <class K> void Append(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto values = K::values(n);
    double krs = 0, std = 0, krsReserved = 0, stdReserved = 0;
    Stopwatch watch;
    for (auto _ : state) {
        // The four totals run over all iterations, so this iteration's share is the difference:
        // from 5 ms to 7 ms, 2 ms is reported.
        const double before = krs + std + krsReserved + stdReserved;
        {
            typename K::Krs a;
            watch.start();
            for (const auto& v : values)
                a.Add(K::arg(v));
            krs += watch.stop();
        }
        {
            typename K::Std v;
            watch.start();
            for (const auto& x : values)
                v.push_back(x);
            std += watch.stop();
        }
        {
            typename K::Krs a;
            watch.start();
            // Reserving happens with the watch running, here and for the vector, so the reserved
            // figures include that one allocation.
            a.SetMaxSize(static_cast<intptr_t>(n));
            for (const auto& v : values)
                a.Add(K::arg(v));
            krsReserved += watch.stop();
        }
        {
            typename K::Std v;
            watch.start();
            v.reserve(n);
            for (const auto& x : values)
                v.push_back(x);
            stdReserved += watch.stop();
        }
        state.SetIterationTime(krs + std + krsReserved + stdReserved - before);
    }
    // Ten iterations of 1000 elements make 10000 operations, so a total of 50 microseconds reads
    // as 5 ns. SideBySide holds a single pair of totals, hence the counters are worked out here.
    const double ops = static_cast<double>(state.iterations()) * static_cast<double>(n);
    state.counters["krs_ns"] = krs * 1e9 / ops;
    state.counters["std_ns"] = std * 1e9 / ops;
    state.counters["krs/std"] = krs / std;
    state.counters["krs_rsv_ns"] = krsReserved * 1e9 / ops;
    state.counters["std_rsv_ns"] = stdReserved * 1e9 / ops;
    state.counters["krs/std_rsv"] = krsReserved / stdReserved;
}

// Insert n elements one by one at index 0, then remove them one by one from index 0.
template <class K> void InsertRemoveFront(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto values = K::values(n);
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        typename K::Krs a;
        watch.start();
        for (const auto& v : values)
            a.InsertAt(0, K::arg(v), 1);
        for (size_t i = 0; i < n; ++i)
            a.RemoveAt(0, 1);
        const double k = watch.stop();
        typename K::Std v;
        watch.start();
        // Each insertion shifts what the vector already holds, n(n-1)/2 moves in all: 499500 for
        // 1000 elements. The removals shift as many again.
        for (const auto& x : values)
            v.insert(v.begin(), x);
        for (size_t i = 0; i < n; ++i)
            v.erase(v.begin());
        const double s = watch.stop();
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    // Each element is inserted once and removed once, so 1000 elements count as 2000 operations.
    both.finish(state, 2 * state.range(0));
}

// Both containers are refilled, untimed, in every iteration, because sorting in place would leave
// the next iteration with sorted input.
template <class K> void Sort(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto values = K::values(n);
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        typename K::Krs a;
        for (const auto& v : values)
            a.Add(K::arg(v));
        typename K::Std v(values.begin(), values.end());
        watch.start();
        a.Sort(true);
        const double k = watch.stop();
        watch.start();
        std::sort(v.begin(), v.end());
        const double s = watch.stop();
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    // The figure is per element, not per comparison, so it can be expected to grow with n.
    both.finish(state, state.range(0));
}

template <class K> void RegisterAppend(const std::vector<int64_t>& sizes) {
    auto* b = benchmark::RegisterBenchmark((std::string("Array/Add/") + K::name).c_str(), &Append<K>);
    for (int64_t n : sizes)
        b->Arg(n);
    // Manual time makes the library use what SetIterationTime reports; otherwise the untimed
    // construction and teardown would count too.
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

template <class K> void RegisterFront(const std::vector<int64_t>& sizes) {
    auto* b = benchmark::RegisterBenchmark((std::string("Array/InsertRemoveFront/") + K::name).c_str(),
                                           &InsertRemoveFront<K>);
    for (int64_t n : sizes)
        b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

template <class K> void RegisterSort(const std::vector<int64_t>& sizes) {
    auto* b = benchmark::RegisterBenchmark((std::string("Array/Sort/") + K::name).c_str(), &Sort<K>);
    for (int64_t n : sizes)
        b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    // Under the smoke run, each list of sizes in main becomes 8 and 40.
    const auto big = sizes({1000, 10000, 100000, 1000000});
    RegisterAppend<IntKind>(big);
    RegisterAppend<Pair8Kind>(big);
    RegisterAppend<StringKind>(sizes({1000, 10000, 100000}));
    RegisterAppend<Record32Kind>(big);
    // 100000 records take 20 MB, still below the 32 MiB up to which useLightMemory keeps blocks in
    // the C heap; a million would take 200 MB.
    RegisterAppend<Record200Kind>(sizes({1000, 10000, 100000}));
    // The work grows with the square of the size, so ten times the elements means about a hundred
    // times the moves.
    RegisterFront<IntKind>(sizes({1000, 10000}));
    RegisterFront<Record200Kind>(sizes({1000, 10000}));
    RegisterSort<IntKind>(big);
    RegisterSort<StringKind>(sizes({1000, 10000, 100000}));
    return run(argc, argv);
}
