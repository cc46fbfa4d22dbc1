// The gate's transactions beside the host's own: N open/close pairs through openObject/closeObject,
// each pair its own transaction (flat) and all inside one outer gate transaction (nested), against the
// same opens done directly on the host (a host transaction per open; getObject inside one host
// transaction). Then the redraw list: many redraw requests for few entities inside one transaction,
// each entity drawn once at its end, beside a std::unordered_set of the same ids; and the host's id
// look-ups the gate makes before an open. Counters: krs_ns (the gate's side) and std_ns (the host's or
// the standard side) per open/close pair, request or id, and their ratio.
#include "bench_support.h"

#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsGateSwitches.h"
#include "cadhost.h"
#include "db_all.h"

#include <unordered_set>
#include <vector>

namespace {

using namespace krs::bench;

// A drawing of its own (no document, so no locks) with N points, as the working database.
struct Drawing {
    AcDbDatabase db{true, true};
    std::vector<AcDbObjectId> ids;
    explicit Drawing(size_t n) {
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
        for (size_t i = 0; i < n; ++i) {
            auto* point = new AcDbPoint(AcGePoint3d(double(i), 0, 0));
            AcDbObjectId id;
            space->appendAcDbEntity(id, point);
            point->close();
            ids.push_back(id);
        }
        space->close();
        acdbHostApplicationServices()->setWorkingDatabase(&db);
    }
    ~Drawing() { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }
};

template <class GateSide, class HostSide>
void timeSides(benchmark::State& state, SideBySide& both, GateSide gateSide, HostSide hostSide) {
    Stopwatch watch;
    watch.start();
    gateSide();
    const double g = watch.stop();
    watch.start();
    hostSide();
    const double h = watch.stop();
    both.add(g, h);
    state.SetIterationTime(g + h);
    cadhost::clearJournal(); // the host journals each transaction and draw
}

// Each open/close pair is a transaction of its own: the gate's record, the host's start and end.
void Flat(benchmark::State& state) {
    Drawing drawing(static_cast<size_t>(state.range(0)));
    AcDbTransactionManager* host = drawing.db.transactionManager();
    SideBySide both;
    for (auto _ : state) {
        timeSides(
            state, both,
            [&] {
                for (AcDbObjectId id : drawing.ids) {
                    AcDbObject* object = nullptr;
                    openObject(object, id, AcDb::kForRead);
                    closeObject(object);
                }
            },
            [&] {
                for (AcDbObjectId id : drawing.ids) {
                    AcDbObject* object = nullptr;
                    host->startTransaction();
                    host->getObject(object, id, AcDb::kForRead);
                    object->close();
                    host->endTransaction();
                }
            });
    }
    both.finish(state, state.range(0), "gate/host");
}

// Every pair inside one outer transaction: one host transaction, N gets.
void Nested(benchmark::State& state) {
    Drawing drawing(static_cast<size_t>(state.range(0)) + 1);
    const AcDbObjectId outerId = drawing.ids.back();
    drawing.ids.pop_back();
    AcDbTransactionManager* host = drawing.db.transactionManager();
    SideBySide both;
    for (auto _ : state) {
        timeSides(
            state, both,
            [&] {
                AcDbObject* outer = nullptr;
                openObject(outer, outerId, AcDb::kForRead);
                for (AcDbObjectId id : drawing.ids) {
                    AcDbObject* object = nullptr;
                    openObject(object, id, AcDb::kForRead);
                    closeObject(object);
                }
                closeObject(outer);
            },
            [&] {
                AcDbObject* outer = nullptr;
                host->startTransaction();
                host->getObject(outer, outerId, AcDb::kForRead);
                for (AcDbObjectId id : drawing.ids) {
                    AcDbObject* object = nullptr;
                    host->getObject(object, id, AcDb::kForRead);
                    object->close();
                }
                host->endTransaction();
            });
    }
    both.finish(state, state.range(0), "gate/host");
}

// What the gate asks of the host about an id before it opens it (valid, not erased, its database),
// beside nothing: the share of the host's id look-ups in the gate's cost.
void IdChecks(benchmark::State& state) {
    Drawing drawing(static_cast<size_t>(state.range(0)));
    SideBySide both;
    for (auto _ : state) {
        int64_t found = 0;
        timeSides(
            state, both,
            [&] {
                for (AcDbObjectId id : drawing.ids)
                    found += !id.isNull() && id.isValid() && !id.isErased() && id.database() != nullptr;
            },
            [&] {
                for (AcDbObjectId id : drawing.ids)
                    found += !id.isNull();
            });
        benchmark::DoNotOptimize(found);
    }
    both.finish(state, state.range(0), "checks/null");
}

// N redraw requests spread over 16 entities inside one transaction of a platform command with forced
// draw: 16 draws at the end. Beside it the same ids into a std::unordered_set and the same 16 draws.
void RedrawListDedup(benchmark::State& state) {
    constexpr size_t kEntities = 16;
    Drawing drawing(kEntities + 1);
    const AcDbObjectId outerId = drawing.ids.back();
    drawing.ids.pop_back();
    const int64_t requests = state.range(0);
    gGateModule.commandDispatching = true;
    gbForceDraw = true;
    SideBySide both;
    int64_t draws = 0;
    for (auto _ : state) {
        timeSides(
            state, both,
            [&] {
                AcDbObject* outer = nullptr;
                openObject(outer, outerId, AcDb::kForRead);
                for (int64_t i = 0; i < requests; ++i)
                    gpKrsTransactionManager->redrawEntity(drawing.ids[static_cast<size_t>(i) % kEntities]);
                closeObject(outer);
            },
            [&] {
                std::unordered_set<int64_t> due;
                for (int64_t i = 0; i < requests; ++i)
                    due.insert(drawing.ids[static_cast<size_t>(i) % kEntities].asOldId());
                for (int64_t old : due) {
                    AcDbObjectId id;
                    id.setFromOldId(old);
                    AcDbEntity* entity = nullptr;
                    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead, true) == Acad::eOk) {
                        entity->draw();
                        entity->close();
                    }
                }
            });
        AcDbEntity* first = nullptr;
        acdbOpenAcDbEntity(first, drawing.ids.front(), AcDb::kForRead);
        draws = first->drawCount();
        first->close();
    }
    gGateModule.commandDispatching = false;
    gbForceDraw = false;
    both.finish(state, requests, "gate/std");
    // Each side draws each entity once per iteration.
    state.counters["draws_per_entity_per_iteration"] =
        state.iterations() > 0 ? static_cast<double>(draws) / (2.0 * static_cast<double>(state.iterations()))
                               : 0;
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    const std::pair<const char*, void (*)(benchmark::State&)> pairs[] = {
        {"Transactions/Flat", &Flat},
        {"Transactions/Nested", &Nested},
        {"Transactions/IdChecks", &IdChecks},
    };
    for (const auto& [name, fn] : pairs) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (int64_t n : sizes({1000, 10000, 100000}))
            b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
    auto* redraw = benchmark::RegisterBenchmark("Transactions/RedrawListDedup", &RedrawListDedup);
    for (int64_t n : sizes({1000, 100000}))
        redraw->Arg(n);
    redraw->UseManualTime()->Unit(benchmark::kMicrosecond);
    return run(argc, argv);
}
