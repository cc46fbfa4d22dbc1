// KrsMap beside std::unordered_map with the same hash functor (the Krs hashes), for 8-byte ids,
// GUIDs, work ids and strings: insert N, lookup of present and absent keys, erase, a full walk and
// a copy. Each benchmark times both sides in the same run; the counters give nanoseconds per
// operation for each side and the ratio krs/std (below 1: the Krs map is faster).
#include "bench_support.h"
#include "map_keys.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace {

using namespace krs::bench;

// Runs six operations on two hash maps that hold the same keys, for four kinds of key. A traits
// type K supplies the key type, the Krs map type, the hash and the argument conversion; Fixture
// turns it into key sets and fills either map, and each benchmark clocks the two sides in turn
// within one iteration. RegisterKind crosses the operations with a key kind, so a further kind
// needs a traits type and one more call in main.
template <class K>
using StdMap = std::unordered_map<typename K::Key, int64_t, typename K::Hash, typename K::Equal>;

template <class K> struct Fixture {
    std::vector<typename K::Key> keys;   // present
    std::vector<typename K::Key> absent; // never inserted
    // All 2n keys come from one distinct set, so no absent key can equal a present one: n = 1000
    // takes the first 1000 as present and the other 1000 as absent.
    explicit Fixture(size_t n) {
        auto all = distinctKeys<K>(2 * n, 42);
        keys.assign(all.begin(), all.begin() + static_cast<ptrdiff_t>(n));
        absent.assign(all.begin() + static_cast<ptrdiff_t>(n), all.end());
    }
    void fill(typename K::KrsMapType& m) const {
        for (size_t i = 0; i < keys.size(); ++i)
            m.SetAt(K::arg(keys[i]), static_cast<int64_t>(i));
    }
    void fill(StdMap<K>& m) const {
        for (size_t i = 0; i < keys.size(); ++i)
            m[keys[i]] = static_cast<int64_t>(i);
    }
};

template <class K> void Insert(benchmark::State& state) {
    const Fixture<K> f(static_cast<size_t>(state.range(0)));
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        // Both maps start empty with nothing reserved, so their growth during fill is part of the
        // measured time, while creating and destroying them is not.
        auto krs = std::make_unique<typename K::KrsMapType>();
        watch.start();
        f.fill(*krs);
        const double k = watch.stop();
        // The variables krs and std hide the namespaces of the same name, but a name before :: is
        // looked up among namespaces and types only, so std::make_unique still resolves.
        auto std = std::make_unique<StdMap<K>>();
        watch.start();
        f.fill(*std);
        const double s = watch.stop();
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, state.range(0));
}

template <class K> void Lookup(benchmark::State& state, bool hit) {
    const Fixture<K> f(static_cast<size_t>(state.range(0)));
    typename K::KrsMapType krs;
    f.fill(krs);
    StdMap<K> std;
    f.fill(std);
    // On a hit each side adds the values 0 to n - 1, so n = 1000 gives 499500 per side; on a miss
    // nothing is found and sum stays 0.
    const auto& probe = hit ? f.keys : f.absent;
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        int64_t sum = 0;
        watch.start();
        for (const auto& key : probe)
            if (const int64_t* v = krs.PLookup(K::arg(key)))
                sum += *v;
        const double k = watch.stop();
        watch.start();
        for (const auto& key : probe) {
            auto it = std.find(key);
            if (it != std.end())
                sum += it->second;
        }
        const double s = watch.stop();
        benchmark::DoNotOptimize(sum);
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, state.range(0));
}

template <class K> void LookupHit(benchmark::State& state) {
    Lookup<K>(state, true);
}
template <class K> void LookupMiss(benchmark::State& state) {
    Lookup<K>(state, false);
}

template <class K> void Erase(benchmark::State& state) {
    const Fixture<K> f(static_cast<size_t>(state.range(0)));
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        // Erasing leaves both maps empty, so they are filled again in each iteration, before the
        // clock starts.
        typename K::KrsMapType krs;
        f.fill(krs);
        StdMap<K> std;
        f.fill(std);
        watch.start();
        for (const auto& key : f.keys)
            krs.RemoveKey(K::arg(key));
        const double k = watch.stop();
        watch.start();
        for (const auto& key : f.keys)
            std.erase(key);
        const double s = watch.stop();
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, state.range(0));
}

// The Krs side walks in insertion order through a raw-access index.
template <class K> void Iterate(benchmark::State& state) {
    const Fixture<K> f(static_cast<size_t>(state.range(0)));
    typename K::KrsMapType krs;
    f.fill(krs);
    StdMap<K> std;
    f.fill(std);
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        int64_t sum = 0;
        watch.start();
        // Nothing has been removed from this map, so it has no holes and each index below GetCount
        // has a value to dereference.
        for (KrsMapIndex idx = krs.GetHeadIndex(false); idx < krs.GetCount(); ++idx)
            sum += *krs.GetValueAt(idx);
        const double k = watch.stop();
        watch.start();
        for (const auto& entry : std)
            sum += entry.second;
        const double s = watch.stop();
        benchmark::DoNotOptimize(sum);
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, state.range(0));
}

template <class K> void Copy(benchmark::State& state) {
    const Fixture<K> f(static_cast<size_t>(state.range(0)));
    typename K::KrsMapType krs;
    f.fill(krs);
    StdMap<K> std;
    f.fill(std);
    SideBySide both;
    Stopwatch watch;
    for (auto _ : state) {
        // The target exists before the clock starts, so this side times assignment into an empty
        // map. The standard side times copy construction together with the allocation of the map
        // object.
        auto krsCopy = std::make_unique<typename K::KrsMapType>();
        watch.start();
        *krsCopy = krs;
        const double k = watch.stop();
        watch.start();
        auto stdCopy = std::make_unique<StdMap<K>>(std);
        const double s = watch.stop();
        benchmark::DoNotOptimize(stdCopy.get());
        both.add(k, s);
        state.SetIterationTime(k + s);
    }
    both.finish(state, state.range(0));
}

template <class K> void RegisterKind(const std::vector<int64_t>& sizes) {
    struct Op {
        const char* name;
        void (*fn)(benchmark::State&);
    };
    const Op ops[] = {{"Insert", &Insert<K>}, {"LookupHit", &LookupHit<K>}, {"LookupMiss", &LookupMiss<K>},
                      {"Erase", &Erase<K>},   {"Iterate", &Iterate<K>},     {"Copy", &Copy<K>}};
    for (const Op& op : ops) {
        // The name is built in a temporary string that lives until the call returns, and reads for
        // example Map/Insert/int64.
        auto* b =
            benchmark::RegisterBenchmark((std::string("Map/") + op.name + "/" + K::name).c_str(), op.fn);
        for (int64_t n : sizes)
            b->Arg(n);
        // Manual time is required because the benchmarks report their own measurement through
        // SetIterationTime.
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    const auto n = sizes({1000, 10000, 100000, 1000000});
    RegisterKind<Int64Keys>(n);
    RegisterKind<GuidKeys>(n);
    RegisterKind<WorkIdKeys>(n);
    RegisterKind<StringKeys>(n);
    return run(argc, argv);
}
