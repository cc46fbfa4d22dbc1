// Reading drawings of N entities (half lines, half circles) in both forms: time per entity and the
// memory the read takes. Each drawing is made, and each read runs, in a child process of its own, so
// the reader's peak memory is its own: the child notes its resident size and heap, resets the peak
// (/proc/self/clear_refs), reads, and reports the time, the peak above the start and the heap the
// database holds. Counters: `us_per_entity` (wall
// clock), `cpu_us_per_entity` (user and system time), `file_MB`, `peak_MB` (resident, above the start),
// `db_MB` (heap held by the database) and `peak_over_file`, (peak - db) / file, whose goal is below 2.
//
// Then the forms side by side, each figure the CPU time (user and system) of a child process per
// entity: `DrawingForms/read` and `DrawingForms/write` read and save the same drawing as DXF and in
// the host's binary form (`dxf_us`, `dwg_us`, `dxf/dwg`, whose goal is 2 or more), and, where the
// build found libdime (Debian's libdime-dev), `DrawingForms/peer` reads the same DXF with the host
// and with libdime's model-building reader (`host_us`, `dime_us`, `host/dime`, goal at most 1.2).
// Beside the time, each side's page faults per entity (`_faults`), which the machine's load does not
// move.
#include "bench_support.h"
#include "cadhost.h"
#include "host_api.h"
#include "krs_win.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(KRS_HAVE_DIME)
#include <dime/Input.h>
#include <dime/Model.h>
#endif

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

// Runs body in a child process and waits for it; the parent's heap stays small, so a reading child
// does not pay for copying the pages that making a drawing left behind.
template <class Body> int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    return WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
}

std::string drawingPath(int64_t entities, bool dxf) {
    return "/tmp/krs_drawing_read_" + std::to_string(getpid()) + "_" + std::to_string(entities) +
           (dxf ? ".dxf" : ".dwg");
}

// The drawing of the given size, made once per run.
std::string drawingFile(int64_t entities, bool dxf) {
    const std::string path = drawingPath(entities, dxf);
    if (access(path.c_str(), F_OK) == 0)
        return path;
    inChild([&] {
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
        return db.saveAs(KrsWinFromUtf8(path).c_str()) == Acad::eOk ? 0 : 1;
    });
    return path;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of the read: the machine's load counts less
    int64_t peak = 0;      // the highest resident size above the start
    int64_t database = 0;  // the heap the read database holds
    int status = 0;
};

// One read in a child process, which sends what it measured through a pipe.
Measured readInChild(const std::string& path) {
    int pipeEnds[2];
    Measured m;
    m.status = -1;
    if (pipe(pipeEnds) != 0)
        return m;
    inChild([&] {
        close(pipeEnds[0]);
        Measured out;
        AcDbDatabase db(false, true);
        const int64_t startResident = statusBytes("VmRSS"), startHeap = krs::bench::heapInUse();
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts here
        krs::bench::Stopwatch watch;
        const double cpuStart = cpuSeconds();
        watch.start();
        out.status = db.readDwgFile(KrsWinFromUtf8(path).c_str());
        out.seconds = watch.stop();
        out.cpuSeconds = cpuSeconds() - cpuStart;
        out.peak = statusBytes("VmHWM") - startResident;
        out.database = krs::bench::heapInUse() - startHeap;
        const bool sent = write(pipeEnds[1], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
        return sent ? 0 : 2; // the database is not taken down: its size is what was measured
    });
    close(pipeEnds[1]);
    if (read(pipeEnds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m))
        m.status = -1;
    close(pipeEnds[0]);
    return m;
}

void DrawingRead(benchmark::State& state, bool dxf) {
    const int64_t entities = state.range(0);
    const std::string path = drawingFile(entities, dxf);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const double fileBytes = static_cast<double>(file.tellg());
    double seconds = 0, cpu = 0, peak = 0, database = 0;
    for (auto _ : state) {
        const Measured m = readInChild(path);
        if (m.status != 0) {
            state.SkipWithError("the drawing was not read");
            return;
        }
        state.SetIterationTime(m.seconds);
        seconds += m.seconds, cpu += m.cpuSeconds, peak += double(m.peak), database += double(m.database);
    }
    const double n = static_cast<double>(state.iterations());
    constexpr double kMB = 1024.0 * 1024.0;
    state.counters["us_per_entity"] = seconds * 1e6 / n / double(entities);
    state.counters["cpu_us_per_entity"] = cpu * 1e6 / n / double(entities);
    state.counters["file_MB"] = fileBytes / kMB;
    state.counters["peak_MB"] = peak / n / kMB;
    state.counters["db_MB"] = database / n / kMB;
    state.counters["peak_over_file"] = (peak - database) / n / fileBytes;
}

// What a side of a comparison cost: CPU seconds (user and system) and the page faults it took (which,
// unlike time, the machine's load does not move; on a virtual machine each costs microseconds).
struct Cost {
    double seconds = -1; // negative: the side failed
    double faults = 0;
};

double minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// Measures `step` (true when it succeeded) in the calling process.
template <class Step> Cost measure(Step step) {
    Cost cost;
    const double start = cpuSeconds(), startFaults = minorFaults();
    const bool done = step();
    cost.seconds = done ? cpuSeconds() - start : -1.0;
    cost.faults = minorFaults() - startFaults;
    return cost;
}

// What body answers, from a child process of its own.
template <class Body> Cost costFromChild(Body body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    inChild([&] {
        close(pipeEnds[0]);
        const Cost cost = body();
        return write(pipeEnds[1], &cost, sizeof cost) == static_cast<ssize_t>(sizeof cost) ? 0 : 2;
    });
    close(pipeEnds[1]);
    Cost cost;
    if (read(pipeEnds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost))
        cost = Cost();
    close(pipeEnds[0]);
    return cost;
}

// The cost of `read` in a child process, on a reader that `Reader` makes beforehand and that is
// taken down after the measurement: the figure is the read's, not the teardown's.
template <class Reader, class Read> Cost readCost(Read read) {
    return costFromChild([&] {
        Reader reader;
        return measure([&] { return read(reader); });
    });
}

bool hostReads(AcDbDatabase& db, const std::string& path) {
    return db.readDwgFile(KrsWinFromUtf8(path).c_str()) == Acad::eOk;
}
// An empty database, as a drawing is read into.
struct HostReader : AcDbDatabase {
    HostReader() : AcDbDatabase(false, true) {}
};
Cost hostReadCost(const std::string& path) {
    return readCost<HostReader>([&](HostReader& db) { return hostReads(db, path); });
}

// Saving: the drawing is read first (not measured), then saved in the form the name gives.
Cost hostSaveCost(const std::string& from, const std::string& to) {
    const Cost cost = costFromChild([&] {
        AcDbDatabase db(false, true);
        if (!hostReads(db, from))
            return Cost();
        return measure([&] { return db.saveAs(KrsWinFromUtf8(to).c_str()) == Acad::eOk; });
    });
    std::remove(to.c_str());
    return cost;
}

// Two sides per iteration, alternating; counters per entity: microseconds of CPU (`_us`) and page
// faults (`_faults`), and the ratio of the first side's time to the second's.
void sideBySide(benchmark::State& state, const char* first, const char* second,
                const std::function<Cost()>& firstSide, const std::function<Cost()>& secondSide) {
    const double entities = double(state.range(0));
    Cost a{0, 0}, b{0, 0};
    for (auto _ : state) {
        const Cost x = firstSide(), y = secondSide();
        if (x.seconds < 0 || y.seconds < 0) {
            state.SkipWithError("a side failed");
            return;
        }
        state.SetIterationTime(x.seconds + y.seconds);
        a.seconds += x.seconds, b.seconds += y.seconds;
        a.faults += x.faults, b.faults += y.faults;
    }
    const double n = double(state.iterations()), per = n * entities;
    const std::string one(first), two(second);
    state.counters[one + "_us"] = a.seconds * 1e6 / per;
    state.counters[two + "_us"] = b.seconds * 1e6 / per;
    state.counters[one + "/" + two] = a.seconds / b.seconds;
    state.counters[one + "_faults"] = a.faults / per;
    state.counters[two + "_faults"] = b.faults / per;
}

void FormsRead(benchmark::State& state) {
    const std::string dxf = drawingFile(state.range(0), true), dwg = drawingFile(state.range(0), false);
    sideBySide(
        state, "dxf", "dwg", [&] { return hostReadCost(dxf); }, [&] { return hostReadCost(dwg); });
}

void FormsWrite(benchmark::State& state) {
    const std::string dwg = drawingFile(state.range(0), false);
    sideBySide(
        state, "dxf", "dwg", [&] { return hostSaveCost(dwg, dwg + ".saved.dxf"); },
        [&] { return hostSaveCost(dwg, dwg + ".saved.dwg"); });
}

#if defined(KRS_HAVE_DIME)
struct DimeReader {
    dimeInput in;
    dimeModel model;
};

void FormsPeer(benchmark::State& state) {
    const std::string dxf = drawingFile(state.range(0), true);
    sideBySide(
        state, "host", "dime", [&] { return hostReadCost(dxf); },
        [&] {
            return readCost<DimeReader>(
                [&](DimeReader& dime) { return dime.in.setFile(dxf.c_str()) && dime.model.read(&dime.in); });
        });
}
#endif

// Reads per size: 3, or KRS_BENCH_READS (fewer for a slow reader at 1M entities).
int readsPerSize() {
    const char* v = std::getenv("KRS_BENCH_READS");
    return smoke() ? 1 : v && std::atoi(v) > 0 ? std::atoi(v) : 3;
}

void registerAll() {
    const std::vector<int64_t> sizes =
        smoke() ? std::vector<int64_t>{200} : std::vector<int64_t>{10000, 100000, 1000000};
    for (bool dxf : {true, false})
        for (int64_t n : sizes)
            benchmark::RegisterBenchmark(dxf ? "DrawingRead/dxf" : "DrawingRead/dwg",
                                         [dxf](benchmark::State& s) { DrawingRead(s, dxf); })
                ->Arg(n)
                ->UseManualTime()
                ->Iterations(readsPerSize())
                ->Unit(benchmark::kMillisecond);
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } forms[] = {
        {"DrawingForms/read", FormsRead},
        {"DrawingForms/write", FormsWrite},
#if defined(KRS_HAVE_DIME)
        {"DrawingForms/peer", FormsPeer},
#endif
    };
    for (const auto& form : forms)
        for (int64_t n : sizes)
            benchmark::RegisterBenchmark(form.name, form.run)
                ->Arg(n)
                ->UseManualTime()
                ->Iterations(readsPerSize())
                ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    cadhost::reset();
    registerAll();
    const int status = krs::bench::run(argc, argv);
    for (int64_t n : {200, 10000, 100000, 1000000})
        for (bool dxf : {true, false})
            std::remove(drawingPath(n, dxf).c_str());
    return status;
}
