// REGEN of a drawing of N native entities (a fifth each lines, circles, arcs, polylines of four
// vertices with a bulge, and texts) through the recording graphics with the journal off, against
// reading the same drawing's entities from its file (the host's DWG form). Each iteration reads the
// drawing into a database of its own, then regenerates the view of the document that shows it.
// Counters: `read_us` and `regen_us` per entity, `regen/read` their ratio (goal: at most 2), and
// `journal_us` per entity with the journal on (every primitive recorded with its traits).
#include "bench_support.h"
#include "cadhost.h"
#include "cadhost_graphics.h"
#include "host_api.h"
#include "krs_win.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using krs::bench::smoke;

std::string drawingPath(int64_t entities) {
    return "/tmp/krs_regen_" + std::to_string(getpid()) + "_" + std::to_string(entities) + ".dwg";
}

AcDbEntity* nativeEntity(int64_t i) {
    const double x = double(i % 300) * 3, y = double(i / 300) * 3;
    switch (i % 5) {
    case 0:
        return new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 2, y + 1, 0));
    case 1:
        return new AcDbCircle(AcGePoint3d(x + 1, y + 1, 0), AcGeVector3d::kZAxis, 0.75);
    case 2:
        return new AcDbArc(AcGePoint3d(x + 1, y + 1, 0), 1, 0.5, 2.5);
    case 3: {
        auto* polyline = new AcDbPolyline;
        polyline->addVertexAt(0, AcGePoint2d(x, y));
        polyline->addVertexAt(1, AcGePoint2d(x + 2, y), 0.5);
        polyline->addVertexAt(2, AcGePoint2d(x + 2, y + 2));
        polyline->addVertexAt(3, AcGePoint2d(x, y + 2));
        polyline->setClosed(true);
        return polyline;
    }
    default:
        return new AcDbText(AcGePoint3d(x, y, 0), L"Room 12", AcDbObjectId(), 0.4, 0);
    }
}

// The drawing of N entities, made once per run.
std::string drawingFile(int64_t entities) {
    const std::string path = drawingPath(entities);
    if (access(path.c_str(), F_OK) == 0)
        return path;
    AcDbDatabase db(true, true);
    AcDbBlockTableRecord* model = nullptr;
    acdbOpenObject(model, db.modelSpaceId(), AcDb::kForWrite);
    for (int64_t i = 0; i < entities; ++i) {
        AcDbEntity* entity = nativeEntity(i);
        model->appendAcDbEntity(entity);
        entity->close();
    }
    model->close();
    db.saveAs(KrsWinFromUtf8(path).c_str());
    return path;
}

void Regen(benchmark::State& state) {
    const int64_t entities = state.range(0);
    const std::string path = drawingFile(entities);
    cadhost::reset();
    AcApDocument* document = cadhost::openDocument(KrsWinToWindowsPath(path));
    if (!document) {
        state.SkipWithError("the drawing was not opened");
        return;
    }
    krs::bench::Stopwatch watch;
    double read = 0, regen = 0, journal = 0;
    for (auto _ : state) {
        {
            AcDbDatabase db(false, true);
            watch.start();
            const Acad::ErrorStatus status = db.readDwgFile(KrsWinFromUtf8(path).c_str());
            read += watch.stop();
            if (status != Acad::eOk) {
                state.SkipWithError("the drawing was not read");
                return;
            }
        }
        cadhost::setGraphicsJournal(false);
        watch.start();
        cadhost::runCommand(L"REGEN");
        const double once = watch.stop();
        regen += once;
        state.SetIterationTime(once);
        cadhost::setGraphicsJournal(true);
        watch.start();
        cadhost::runCommand(L"REGEN");
        journal += watch.stop();
        if (cadhost::graphicsJournal().size() < size_t(entities)) {
            state.SkipWithError("the regeneration drew less than the drawing holds");
            return;
        }
        cadhost::clearGraphicsJournal();
        cadhost::setGraphicsJournal(false);
    }
    const double n = double(state.iterations()) * double(entities);
    state.counters["read_us"] = read * 1e6 / n;
    state.counters["regen_us"] = regen * 1e6 / n;
    state.counters["regen/read"] = regen / read;
    state.counters["journal_us"] = journal * 1e6 / n;
    cadhost::reset();
}

} // namespace

int main(int argc, char** argv) {
    cadhost::reset();
    for (int64_t n : smoke() ? std::vector<int64_t>{100} : std::vector<int64_t>{10000, 100000})
        benchmark::RegisterBenchmark("Regen", Regen)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(smoke() ? 1 : 3)
            ->Unit(benchmark::kMillisecond);
    const int status = krs::bench::run(argc, argv);
    for (int64_t n : {100, 10000, 100000})
        std::remove(drawingPath(n).c_str());
    return status;
}
