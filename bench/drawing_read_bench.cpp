// Reading drawings of N entities (half lines, half circles) in both forms: time per entity and the
// memory the read takes. Each read runs in a child process of its own, so its peak memory is its
// own: the child notes its resident size, resets the peak (/proc/self/clear_refs), reads, and reports
// the time, the peak above the start and what stays resident (the database). Counters: `us_per_entity`,
// `file_MB`, `peak_MB` (above the start), `db_MB` (resident after the read) and `peak_over_file`,
// (peak - db) / file, whose goal is below 2.
#include "bench_support.h"
#include "cadhost.h"
#include "host_api.h"
#include "krs_win.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using krs::bench::smoke;

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
int64_t statusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size())) * 1024;
    return 0;
}

std::string drawingFile(int64_t entities, bool dxf) {
    static std::map<std::pair<int64_t, bool>, std::string> made;
    auto& path = made[{entities, dxf}];
    if (!path.empty())
        return path;
    path = "/tmp/krs_drawing_read_" + std::to_string(getpid()) + "_" + std::to_string(entities) +
           (dxf ? ".dxf" : ".dwg");
    cadhost::reset();
    {
        AcDbDatabase db(true, true);
        AcDbBlockTableRecord* model = nullptr;
        acdbOpenObject(model, db.modelSpaceId(), AcDb::kForWrite);
        for (int64_t i = 0; i < entities; ++i) {
            const double x = double(i % 1000), y = double(i / 1000);
            AcDbEntity* entity = i % 2 ? static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(x, y, 0),
                                                                                   AcGeVector3d(0, 0, 1), 0.25))
                                       : new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 0.5, y + 0.5, 0));
            model->appendAcDbEntity(entity);
            entity->close();
        }
        model->close();
        db.saveAs(KrsWinFromUtf8(path).c_str());
    }
    cadhost::reset();
    return path;
}

struct Measured {
    double seconds = 0;
    int64_t peak = 0, resident = 0;
    int status = 0;
};

// One read in a child process.
Measured readInChild(const std::string& path) {
    int pipeEnds[2];
    Measured m;
    if (pipe(pipeEnds) != 0)
        return m;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Measured out;
        AcDbDatabase db(false, true);
        const int64_t start = statusBytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        krs::bench::Stopwatch watch;
        watch.start();
        out.status = db.readDwgFile(KrsWinFromUtf8(path).c_str());
        out.seconds = watch.stop();
        out.peak = statusBytes("VmHWM") - start;
        out.resident = statusBytes("VmRSS") - start;
        if (write(pipeEnds[1], &out, sizeof out) != static_cast<ssize_t>(sizeof out))
            _exit(2);
        _exit(0); // the database is not taken down: its size is what was measured
    }
    close(pipeEnds[1]);
    if (read(pipeEnds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m))
        m.status = -1;
    close(pipeEnds[0]);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    return m;
}

void DrawingRead(benchmark::State& state, bool dxf) {
    const int64_t entities = state.range(0);
    const std::string path = drawingFile(entities, dxf);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const double fileBytes = static_cast<double>(file.tellg());
    double seconds = 0, peak = 0, resident = 0;
    for (auto _ : state) {
        const Measured m = readInChild(path);
        if (m.status != 0) {
            state.SkipWithError("the drawing was not read");
            return;
        }
        state.SetIterationTime(m.seconds);
        seconds += m.seconds, peak += double(m.peak), resident += double(m.resident);
    }
    const double n = static_cast<double>(state.iterations());
    constexpr double kMB = 1024.0 * 1024.0;
    state.counters["us_per_entity"] = seconds * 1e6 / n / double(entities);
    state.counters["file_MB"] = fileBytes / kMB;
    state.counters["peak_MB"] = peak / n / kMB;
    state.counters["db_MB"] = resident / n / kMB;
    state.counters["peak_over_file"] = (peak - resident) / n / fileBytes;
}

void registerAll() {
    const std::vector<int64_t> sizes = smoke() ? std::vector<int64_t>{200}
                                               : std::vector<int64_t>{10000, 100000, 1000000};
    for (bool dxf : {true, false})
        for (int64_t n : sizes)
            benchmark::RegisterBenchmark(dxf ? "DrawingRead/dxf" : "DrawingRead/dwg",
                                         [dxf](benchmark::State& s) { DrawingRead(s, dxf); })
                ->Arg(n)
                ->UseManualTime()
                ->Iterations(smoke() ? 1 : 3)
                ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    const int status = krs::bench::run(argc, argv);
    for (int64_t n : {200, 10000, 100000, 1000000})
        for (const char* extension : {".dxf", ".dwg"})
            std::remove(("/tmp/krs_drawing_read_" + std::to_string(getpid()) + "_" + std::to_string(n) + extension)
                            .c_str());
    return status;
}
