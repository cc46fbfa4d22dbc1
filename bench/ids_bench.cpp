// The gate's id map (work id <-> host id) beside a pair of std::unordered_map with the same keys, the
// same hashes and a record per binding: lookups both ways, binding and unbinding, the flush of
// deferred removals and the purge of one of two databases. Then the chunking of platform data into
// extended data and back, beside a plain copy of the bytes. Counters as in the other programs:
// krs_ns and std_ns per operation, krs/std their ratio.
#include "bench_support.h"

#include "kernel/KrsPlatformData.h"
#include "db_all.h"
#include "documents/CIdsManager.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using namespace krs::bench;

// Times a two-way id map against a hand-built pair of standard maps, and a write and read of
// extended data against memcpy. Each benchmark prepares its inputs and containers off the clock,
// hands one callable per side to timeSides, and ends by giving finish the number of operations per
// iteration. Runs that remove bindings rebuild their containers in each iteration, while the
// lookup run fills them once. main registers everything with manual time, so that the setup inside
// the loops is not counted.
struct WorkIdHash {
    size_t operator()(const krsWorkID& w) const { return w.guid.Data1; }
};
struct WorkIdEqual {
    bool operator()(const krsWorkID& a, const krsWorkID& b) const {
        return std::memcmp(&a.guid, &b.guid, sizeof(GUID)) == 0;
    }
};
struct HostIdHash {
    size_t operator()(int64_t key) const { return krs::elements::hashInt64(key); }
};

// The standard pair: one record per binding, both maps onto it.
struct StdPair {
    struct Record {
        AcDbObjectId id;
        krsWorkID workId;
    };
    // Both maps hold the same raw pointers, so a binding must enter both and leave both together.
    // Copying a StdPair would give each record two owners; the benchmarks build it in place and
    // never copy it.
    std::unordered_map<krsWorkID, Record*, WorkIdHash, WorkIdEqual> byWorkId;
    std::unordered_map<int64_t, Record*, HostIdHash> byHostId;
    StdPair() {
        // With the default load factor of 1 this leaves room for 10,909 entries. A run of 10,000
        // keys never rehashes, while 100,000 keys do so during bind, inside the timed part of
        // BindUnbindChurn.
        byWorkId.reserve(10909);
        byHostId.reserve(10909);
    }
    ~StdPair() {
        // One map is enough to free every record; walking byHostId as well would delete each one
        // twice.
        for (auto& entry : byWorkId)
            delete entry.second;
    }
    // Expects both ids to be unbound, since assignment replaces whatever pointer an entry held
    // before.
    void bind(const krsWorkID& w, AcDbObjectId id) {
        auto* r = new Record{id, w};
        byWorkId[w] = r;
        byHostId[id.asOldId()] = r;
    }
    void unbind(AcDbObjectId id) {
        auto it = byHostId.find(id.asOldId());
        if (it == byHostId.end())
            return;
        // The key is read from the record, so this erase must come before the delete. The iterator
        // stays valid because it belongs to the other map.
        byWorkId.erase(it->second->workId);
        delete it->second;
        byHostId.erase(it);
    }
};

// N work ids and N host ids. Host ids here are distinct stub addresses that no database holds: the
// lookups never ask the host about them.
struct Keys {
    std::vector<krsWorkID> workIds;
    std::vector<AcDbObjectId> hostIds;
    explicit Keys(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            krsWorkID w;
            CoCreateGuid(&w.guid);
            workIds.push_back(w);
            // Addresses start at 0x100000 and step by 32, so i = 0, 1, 2 give 0x100000, 0x100020,
            // 0x100040: distinct and never null.
            hostIds.push_back(AcDbObjectId::fromStub(reinterpret_cast<AcDbStub*>(0x100000 + 32 * i)));
        }
    }
};

// Times the platform side, then the standard side, and books both for the iteration.
template <class KrsSide, class StdSide>
void timeSides(benchmark::State& state, SideBySide& both, KrsSide krsSide, StdSide stdSide) {
    // The sides run one after the other in the same iteration. The framework sees only their sum,
    // so the slower side weighs most in how many iterations it chooses.
    Stopwatch watch;
    watch.start();
    krsSide();
    const double k = watch.stop();
    watch.start();
    stdSide();
    const double s = watch.stop();
    both.add(k, s);
    state.SetIterationTime(k + s);
}

void LookupBothWays(benchmark::State& state) {
    const Keys keys(static_cast<size_t>(state.range(0)));
    CIdsManager ids;
    StdPair pair;
    for (size_t i = 0; i < keys.workIds.size(); ++i) {
        ids.bind(keys.workIds[i], keys.hostIds[i], AcDbObjectId(), false);
        pair.bind(keys.workIds[i], keys.hostIds[i]);
    }
    SideBySide both;
    for (auto _ : state) {
        // Both sides add to one sum, which DoNotOptimize consumes, so no lookup can be dropped as
        // unused.
        int64_t sum = 0;
        timeSides(
            state, both,
            [&] {
                for (size_t i = 0; i < keys.workIds.size(); ++i) {
                    sum += ids.getIdByKrsId(keys.workIds[i]).asOldId();
                    sum += ids.getKrsIdByAcadId(keys.hostIds[i], false).guid.Data1;
                }
            },
            [&] {
                for (size_t i = 0; i < keys.workIds.size(); ++i) {
                    auto w = pair.byWorkId.find(keys.workIds[i]);
                    sum += w != pair.byWorkId.end() ? w->second->id.asOldId() : 0;
                    auto h = pair.byHostId.find(keys.hostIds[i].asOldId());
                    sum += h != pair.byHostId.end() ? h->second->workId.guid.Data1 : 0;
                }
            });
        benchmark::DoNotOptimize(sum);
    }
    // Each key is looked up once per direction, so 10,000 keys count as 20,000 operations.
    both.finish(state, 2 * state.range(0));
}

void BindUnbindChurn(benchmark::State& state) {
    const Keys keys(static_cast<size_t>(state.range(0)));
    const size_t n = keys.workIds.size();
    SideBySide both;
    for (auto _ : state) {
        // Built before timeSides and destroyed after it returns, so neither construction nor
        // destruction is timed.
        auto ids = std::make_unique<CIdsManager>();
        auto pair = std::make_unique<StdPair>();
        timeSides(
            state, both,
            [&] {
                for (size_t i = 0; i < n; ++i)
                    ids->bind(keys.workIds[i], keys.hostIds[i], AcDbObjectId(), false);
                for (size_t i = 0; i < n; ++i)
                    ids->unbind(keys.workIds[i], keys.hostIds[i], true);
            },
            [&] {
                for (size_t i = 0; i < n; ++i)
                    pair->bind(keys.workIds[i], keys.hostIds[i]);
                for (size_t i = 0; i < n; ++i)
                    pair->unbind(keys.hostIds[i]);
            });
    }
    both.finish(state, 2 * state.range(0));
}

void FlushDeferredUnbinds(benchmark::State& state) {
    const Keys keys(static_cast<size_t>(state.range(0)));
    SideBySide both;
    for (auto _ : state) {
        CIdsManager ids;
        StdPair pair;
        std::vector<StdPair::Record> pending;
        for (size_t i = 0; i < keys.workIds.size(); ++i) {
            ids.bind(keys.workIds[i], keys.hostIds[i], AcDbObjectId(), false);
            ids.unbind(keys.workIds[i], keys.hostIds[i], false);
            pair.bind(keys.workIds[i], keys.hostIds[i]);
            pending.push_back({keys.hostIds[i], keys.workIds[i]});
        }
        timeSides(
            state, both, [&] { ids.flushPendingUnbinds(); },
            [&] {
                for (const auto& p : pending) {
                    auto w = pair.byWorkId.find(p.workId);
                    // A pending removal applies only if the work id still belongs to the same host
                    // id; had it been bound to another object since, the newer binding would stay.
                    // No key is rebound here, so every entry passes the check.
                    if (w != pair.byWorkId.end() && w->second->id == p.id)
                        pair.unbind(p.id);
                }
                pending.clear();
            });
    }
    both.finish(state, state.range(0));
}

// Two real drawings of N points each, all bound; the purge of one of them.
void PurgeOneOfTwoDatabases(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    AcDbDatabase first(true, true), second(true, true);
    std::vector<AcDbObjectId> objects;
    for (AcDbDatabase* db : {&first, &second}) {
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
        for (size_t i = 0; i < n; ++i) {
            auto* point = new AcDbPoint;
            AcDbObjectId id;
            space->appendAcDbEntity(id, point);
            point->close();
            objects.push_back(id);
        }
        space->close();
    }
    // Objects of first fill the front half of the list and those of second the back half: n =
    // 10,000 gives 20,000 bindings, half of them to be purged. Only the work ids of keys are used.
    const Keys keys(objects.size());
    SideBySide both;
    for (auto _ : state) {
        CIdsManager ids;
        StdPair pair;
        for (size_t i = 0; i < objects.size(); ++i) {
            ids.bind(keys.workIds[i], objects[i], AcDbObjectId(), false);
            pair.bind(keys.workIds[i], objects[i]);
        }
        timeSides(
            state, both, [&] { ids.purgeDatabase(&first); },
            [&] {
                // The pair has no index by database, so every binding is visited, which is why
                // finish counts all of them and not just the removed half. The record is deleted
                // only after its workId has served as the key, and erase returns the next valid
                // iterator.
                for (auto it = pair.byHostId.begin(); it != pair.byHostId.end();) {
                    if (it->second->id.database() != &first) {
                        ++it;
                        continue;
                    }
                    pair.byWorkId.erase(it->second->workId);
                    delete it->second;
                    it = pair.byHostId.erase(it);
                }
            });
    }
    both.finish(state, static_cast<int64_t>(objects.size()));
}

// Bytes through extended data (chunking into 1004 groups and reading them back) beside a copy of the
// same bytes.
void ExtendedDataChunking(benchmark::State& state) {
    AcDbDatabase db(true, true);
    // Extended data is filed under a registered application name, so the registration precedes the
    // first write.
    acdbRegApp(KRS_XDATA_APPLICATION, &db);
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
    auto* point = new AcDbPoint;
    // The point stays open for write after the append and through all iterations, as writing
    // extended data requires; it is closed only after the loop.
    space->appendAcDbEntity(point);
    space->close();
    const std::vector<char> bytes(static_cast<size_t>(state.range(0)), 'x');
    std::vector<char> copy(bytes.size());
    SideBySide both;
    for (auto _ : state) {
        KrsArray<uint8_t> read;
        timeSides(
            state, both,
            [&] {
                krsWriteXDataBlock(point, KRS_XDATA_APPLICATION, bytes.data(),
                                   static_cast<uint32_t>(bytes.size()));
                krsReadXDataBlock(point, KRS_XDATA_APPLICATION, read);
            },
            [&] {
                std::memcpy(copy.data(), bytes.data(), bytes.size());
                benchmark::DoNotOptimize(copy.data());
            });
    }
    point->close();
    both.finish(state, state.range(0), "krs/memcpy");
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    const std::pair<const char*, void (*)(benchmark::State&)> idMap[] = {
        {"Ids/LookupBothWays", &LookupBothWays},
        {"Ids/BindUnbindChurn", &BindUnbindChurn},
    };
    for (const auto& [name, fn] : idMap) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (int64_t n : sizes({10000, 100000, 1000000}))
            b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Ids/FlushDeferredUnbinds", &FlushDeferredUnbinds)
        ->Args({sizes({10000}).front()})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Ids/PurgeOneOfTwoDatabases", &PurgeOneOfTwoDatabases)
        ->Args({sizes({10000}).front()})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    auto* chunks = benchmark::RegisterBenchmark("PlatformData/ExtendedDataChunking", &ExtendedDataChunking);
    // A 1004 group takes at most 127 bytes, so 127 bytes fit one group, 1000 need at least 8 (7 x
    // 127 = 889) and 16000 at least 126 (125 x 127 = 15875).
    for (int64_t n : sizes({127, 1000, 16000}, {127, 300}))
        chunks->Arg(n);
    chunks->UseManualTime()->Unit(benchmark::kMicrosecond);
    return run(argc, argv);
}
