// The known costly patterns of KrsMap, each beside std::unordered_map with the same (Krs) hash:
//  - one key inserted and removed in a loop: the last removal gives back the bucket array and the
//    node block, the next insertion takes them again;
//  - colliding keys: one insertion grows the table to 1,000,003 buckets, chains then grow linearly;
//  - more than 714,025 8-byte keys: their hash has only 714,025 values, so keys must share;
//  - a map grown large and then emptied down to one entry: the bucket walk scans every bucket and
//    the insertion-order walk passes every hole (unless the index compacts first).
// Times are per operation (or per walk); memory is the C heap the map holds.
#include "bench_support.h"
#include "map_keys.h"

#include <memory>
#include <unordered_map>

namespace {

using namespace krs::bench;

using KrsInt64Map = KrsMap<int64_t, int64_t, int64_t, int64_t>;
using StdInt64Map = std::unordered_map<int64_t, int64_t, Int64Keys::Hash>;
constexpr int64_t kModulus = 714025; // keys that differ by it share the 8-byte hash

void InsertRemoveOneKey(benchmark::State& state) {
    const int64_t loops = state.range(0);
    SideBySide both;
    Stopwatch watch;
    uint64_t allocations = 0;
    for (auto _ : state) {
        KrsInt64Map krs;
        const auto before = krcore_testing::Statistics();
        watch.start();
        for (int64_t i = 0; i < loops; ++i) {
            krs[12345] = i;
            krs.RemoveKey(12345);
        }
        const double k = watch.stop();
        allocations += krcore_testing::Statistics().allocations - before.allocations;
        StdInt64Map std;
        watch.start();
        for (int64_t i = 0; i < loops; ++i) {
            std[12345] = i;
            std.erase(12345);
        }
        const double s = watch.stop();
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, loops);
    state.counters["krs_allocs/op"] = static_cast<double>(allocations) /
                                      (static_cast<double>(state.iterations()) * static_cast<double>(loops));
}

// Inserts n keys that all land in one bucket; memory is what each map holds afterwards.
void CollidingKeys(benchmark::State& state) {
    const int64_t n = state.range(0);
    SideBySide both;
    Stopwatch watch;
    int64_t krsBytes = 0, stdBytes = 0;
    for (auto _ : state) {
        int64_t heap = heapInUse();
        auto krs = std::make_unique<KrsInt64Map>();
        watch.start();
        for (int64_t i = 0; i < n; ++i)
            (*krs)[i * kModulus] = i;
        const double k = watch.stop();
        krsBytes = heapInUse() - heap;
        state.counters["krs_buckets"] = krs->GetHashTableSize();
        krs.reset();
        heap = heapInUse();
        auto std = std::make_unique<StdInt64Map>();
        watch.start();
        for (int64_t i = 0; i < n; ++i)
            (*std)[i * kModulus] = i;
        const double s = watch.stop();
        stdBytes = heapInUse() - heap;
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, n);
    state.counters["krs_bytes"] = static_cast<double>(krsBytes);
    state.counters["std_bytes"] = static_cast<double>(stdBytes);
}

// n sequential 8-byte keys: inserted, then each looked up once.
void ManyInt64Keys(benchmark::State& state) {
    const int64_t n = state.range(0);
    SideBySide both;
    Stopwatch watch;
    int64_t krsBytes = 0, stdBytes = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        int64_t heap = heapInUse();
        auto krs = std::make_unique<KrsInt64Map>();
        watch.start();
        for (int64_t i = 0; i < n; ++i)
            (*krs)[i] = i;
        for (int64_t i = 0; i < n; ++i)
            sum += *krs->PLookup(i);
        const double k = watch.stop();
        krsBytes = heapInUse() - heap;
        state.counters["krs_buckets"] = krs->GetHashTableSize();
        krs.reset();
        heap = heapInUse();
        auto std = std::make_unique<StdInt64Map>();
        watch.start();
        for (int64_t i = 0; i < n; ++i)
            (*std)[i] = i;
        for (int64_t i = 0; i < n; ++i)
            sum += std->find(i)->second;
        const double s = watch.stop();
        stdBytes = heapInUse() - heap;
        benchmark::DoNotOptimize(sum);
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, 2 * n);
    state.counters["krs_bytes"] = static_cast<double>(krsBytes);
    state.counters["std_bytes"] = static_cast<double>(stdBytes);
}

// A map grown to n entries, then emptied down to its last entry; the time of one full walk.
void IterateGrownThenEmptied(benchmark::State& state) {
    const int64_t n = state.range(0);
    int64_t heap = heapInUse();
    KrsInt64Map krs;
    for (int64_t i = 0; i < n; ++i)
        krs[i * 7919] = i;
    for (int64_t i = 0; i + 1 < n; ++i)
        krs.RemoveKey(i * 7919);
    const int64_t krsBytes = heapInUse() - heap;
    heap = heapInUse();
    StdInt64Map std;
    for (int64_t i = 0; i < n; ++i)
        std[i * 7919] = i;
    for (int64_t i = 0; i + 1 < n; ++i)
        std.erase(i * 7919);
    const int64_t stdBytes = heapInUse() - heap;

    double bucketWalk = 0, rawWalk = 0, stdWalk = 0;
    Stopwatch watch;
    for (auto _ : state) {
        const double before = bucketWalk + rawWalk + stdWalk;
        int64_t sum = 0;
        watch.start();
        for (KRS_POSITION pos = krs.GetStartPosition(); pos;) {
            int64_t* key;
            int64_t* value;
            krs.GetNextAssoc(pos, key, value);
            sum += *value;
        }
        bucketWalk += watch.stop();
        watch.start();
        for (KrsMapIndex idx = krs.GetHeadIndex(false); idx < krs.GetCount(); ++idx)
            sum += *krs.GetValueAt(idx);
        rawWalk += watch.stop();
        watch.start();
        for (const auto& entry : std)
            sum += entry.second;
        stdWalk += watch.stop();
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(bucketWalk + rawWalk + stdWalk - before);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["krs_bucket_walk_ns"] = bucketWalk * 1e9 / iterations;
    state.counters["krs_raw_walk_ns"] = rawWalk * 1e9 / iterations;
    state.counters["std_walk_ns"] = stdWalk * 1e9 / iterations;
    state.counters["krs_buckets"] = krs.GetHashTableSize();
    state.counters["krs_bytes"] = static_cast<double>(krsBytes);
    state.counters["std_bytes"] = static_cast<double>(stdBytes);
    // What a compacting index leaves of the holes: the raw walk is then one slot long.
    KrsMapIndex compacted = krs.GetHeadIndex(true);
    state.counters["krs_slots_after_compact"] = compacted < krs.GetCount() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    auto* a = benchmark::RegisterBenchmark("Pathology/InsertRemoveOneKey", &InsertRemoveOneKey);
    for (int64_t n : sizes({10000, 100000}, {16}))
        a->Arg(n);
    a->UseManualTime()->Unit(benchmark::kMicrosecond);
    auto* b = benchmark::RegisterBenchmark("Pathology/CollidingKeys", &CollidingKeys);
    for (int64_t n : sizes({7, 100, 1000, 5000}, {7}))
        b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
    auto* c = benchmark::RegisterBenchmark("Pathology/ManyInt64Keys", &ManyInt64Keys);
    for (int64_t n : sizes({500000, 714025, 1000000, 2000000}, {64}))
        c->Arg(n);
    c->UseManualTime()->Unit(benchmark::kMillisecond);
    auto* d = benchmark::RegisterBenchmark("Pathology/IterateGrownThenEmptied", &IterateGrownThenEmptied);
    for (int64_t n : sizes({10000, 100000, 1000000}, {64}))
        d->Arg(n);
    d->UseManualTime()->Unit(benchmark::kMicrosecond);
    return run(argc, argv);
}
