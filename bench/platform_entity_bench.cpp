// The gate's cost per platform entity beside a native host entity doing the same: N platform
// entities (a platform object carried by the host class its type was given from the class slot pool,
// drawing one line and filing its two end points) against N host lines, each side in a drawing of its
// own: adding them to model space, saving the drawing as DWG, reading the file back (the platform
// side re-creates every platform object through the object manager), and drawing every entity of the
// drawing as REGEN does (each opened for read and drawn through a world drawing that keeps nothing, so
// that what is timed is the entity's own drawing: the gate's list drawing against the line's). Counters:
// krs_ns (the platform entities) and std_ns (the lines) per entity, and their ratio gate/host.
#include "bench_support.h"

#include "documents/KrsDocumentsLifecycle.h"
#include "entities/KrsClassSlotPool.h"
#include "entities/krsDbObject.h"
#include "native/CKrNativeGate.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"
#include "cadhost.h"
#include "db_all.h"
#include "krplatform_control.h"
#include "gate/entities/line_platform_object.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using namespace krs::bench;

constexpr GUID kBenchType{0x61D0B7E2, 0x5A3C, 0x4B19, {0x8E, 0x44, 0x12, 0x9A, 0x3F, 0x70, 0x2C, 0x55}};

// A platform entity whose view draws one line and which files its end points.
using LineEntity = krs::test::LinePlatformObject<IKrEntity, kBenchType>;

std::string tempPath(const char* name) {
    return "/tmp/krs_platform_entity_bench_" + std::to_string(getpid()) + "_" + name + ".dwg";
}
// The host's form of a path of ASCII characters.
std::wstring wide(const std::string& path) {
    return std::wstring(path.begin(), path.end());
}

// Adds n entities made by `make` to the model space of `db`.
template <class Make> void addEntities(AcDbDatabase& db, int64_t n, Make make) {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
    for (int64_t i = 0; i < n; ++i) {
        AcDbEntity* entity = make(i);
        AcDbObjectId id;
        space->appendAcDbEntity(id, entity);
        entity->close();
    }
    space->close();
}

AcDbEntity* newPlatformEntity(int64_t) {
    IKrObject* created = nullptr;
    gpKrObjManager->CreateObject(&created, kBenchType, nullptr);
    krsDbObject* entity = krsCreateDbObjectByType(kBenchType);
    entity->attach(dynamic_cast<IKrDbObject*>(created));
    created->Release();
    return entity;
}

AcDbEntity* newLine(int64_t i) {
    return new AcDbLine(AcGePoint3d(double(i), 0, 0), AcGePoint3d(double(i) + 1, 1, 0));
}

// A world drawing that keeps nothing: the defaults of the host's drawing contexts.
class NullWorldDraw final : public AcGiWorldDraw {};

// Every entity of model space opened for read and drawn, as REGEN draws them.
void drawAll(AcDbDatabase& db) {
    NullWorldDraw context;
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        entity->worldDraw(&context);
        entity->close();
    }
    delete it;
    space->close();
}

enum class Phase { Add, Save, Read, Regen };

void run(benchmark::State& state, Phase phase) {
    const int64_t n = state.range(0);
    SideBySide both;
    const std::string gatePath = tempPath("gate"), hostPath = tempPath("host");
    for (auto _ : state) {
        Stopwatch watch;
        double sides[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const std::string& path = side == 0 ? gatePath : hostPath;
            AcDbDatabase db(true, true);
            if (phase == Phase::Add)
                watch.start();
            addEntities(db, n, side == 0 ? &newPlatformEntity : &newLine);
            if (phase == Phase::Add)
                sides[side] = watch.stop();
            if (phase == Phase::Regen) {
                drawAll(db); // the first drawing builds what later ones keep
                // The stand-ins' journals (a platform call per drawing) start empty, as the host's does:
                // their growth is not the drawing's cost.
                cadhost::clearJournal();
                krplatform::clearJournal();
                watch.start();
                drawAll(db);
                sides[side] = watch.stop();
            }
            if (phase == Phase::Save)
                watch.start();
            db.saveAs(wide(path).c_str());
            if (phase == Phase::Save)
                sides[side] = watch.stop();
            if (phase == Phase::Read) {
                AcDbDatabase read(false, true);
                watch.start();
                read.readDwgFile(wide(path).c_str());
                sides[side] = watch.stop();
                // Reading made a platform document for the drawing: it goes before the drawing does.
                krsReleaseDocuments();
            }
            krsReleaseDocuments();
        }
        both.add(sides[0], sides[1]);
        state.SetIterationTime(sides[0] + sides[1]);
        cadhost::clearJournal();
        krplatform::clearJournal();
    }
    std::remove(gatePath.c_str());
    std::remove(hostPath.c_str());
    both.finish(state, n, "gate/host");
}

void Add(benchmark::State& state) {
    run(state, Phase::Add);
}
void Save(benchmark::State& state) {
    run(state, Phase::Save);
}
void Read(benchmark::State& state) {
    run(state, Phase::Read);
}
void Regen(benchmark::State& state) {
    run(state, Phase::Regen);
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    krplatform::reset();
    gpKrObjManager->RegisterClass(kBenchType, &LineEntity::create, L"Bench line", -1, 0, 0);
    krsDbObject::rxInit();
    gKrNativeGate.RegisterNativeClass(kBenchType, L"BenchLine", nullptr);
    const std::pair<const char*, void (*)(benchmark::State&)> phases[] = {
        {"PlatformEntity/Add", &Add},
        {"PlatformEntity/Save", &Save},
        {"PlatformEntity/Read", &Read},
        {"PlatformEntity/Regen", &Regen},
    };
    for (const auto& [name, fn] : phases) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (int64_t n : sizes({1000, 100000}))
            b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(smoke() ? 1 : 3);
    }
    const int result = krs::bench::run(argc, argv);
    krsUnregisterDbObjectClasses();
    krsDbObject::rxUninit();
    return result;
}
