// A platform command through the gate beside the same command without it. The platform starts the
// sample platform module behind a native gate as a loader starts them: once the gate deliverable
// (DIZEzovUded2013, its commands with the product prefix "kr"), once the sample native gate
// (SampleNativeGate, which makes each platform command a host command that runs its body directly).
// Then the host runs the sample's command SAMPLE N times as typed at the command line (krSAMPLE
// through the gate), each creating a platform object and handing it to the object manager, and the
// platform stops. Counters: `gate_us` and `native_us` per command, `gate/native` their ratio.
#include "bench_support.h"
#include "cadhost.h"
#include "host_api.h"
#include "IKrApplicationManager.h"
#include "krplatform_control.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace krs::bench;

std::vector<std::wstring> gModules; // the host modules of the running platform, in load order

void hostCallback(int32_t event, const void*, HMODULE, const wchar_t*) {
    if (event == KRS_APP_EVENT_LOAD_HOST_MODULES)
        for (const auto& name : gModules)
            acrxDynamicLinker()->loadModule(name.c_str(), false);
    if (event == KRS_APP_EVENT_UNLOAD_HOST_MODULES)
        for (auto name = gModules.rbegin(); name != gModules.rend(); ++name)
            acrxDynamicLinker()->unloadModule(name->c_str());
}

// The platform's settings in a file of their own (the gate reads them when it starts).
void useOwnSettings() {
    static std::string file;
    if (file.empty()) {
        char pattern[] = "/tmp/krs_dispatch_XXXXXX";
        const char* folder = mkdtemp(pattern);
        file = std::string(folder ? folder : "/tmp") + "/settings.ini";
        std::ofstream(file, std::ios::trunc);
    }
    setenv("KRS_SETTINGS_FILE", file.c_str(), 1);
}

// The processor time the calling thread has used, in seconds: on a machine shared with other work the
// wall time of a side also counts the time it waited for a processor.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Starts the platform with the native gate and the sample, runs the command `count` times and stops;
// answers the seconds the commands took, or a negative number when a command failed, and the
// processor seconds in `cpu`.
double runCommands(const wchar_t* nativeGate, const wchar_t* command, int count, double* cpu = nullptr) {
    cadhost::reset();
    krplatform::reset();
    krplatform::setProductId(1); // the product mode in which the gate prefixes its commands with "kr"
    cadhost::setProfile(cadhost::Profile::AutoCAD);
    cadhost::setRelease(19, 0);
    if (!cadhost::newDocument())
        return -1;
    gModules = {nativeGate, L"PlatformSample.arx"};
    std::vector<KrsModuleRecord> records;
    for (const auto& name : gModules)
        records.push_back({name.c_str(), KRS_MODULE_HOST_APPLICATION, 0, {}});
    records.push_back({nullptr, 0, 0, {}});
    intptr_t list = 0;
    if (krplatform::applicationManager()->LoadModules(&list, records.data(), nullptr, false, hostCallback,
                                                      true, false) != S_OK)
        return -1;
    bool failed = false;
    Stopwatch watch;
    const double cpuStart = threadSeconds();
    watch.start();
    for (int i = 0; i < count && !failed; ++i) {
        failed = cadhost::runCommand(command) != RTNORM;
        if (i % 256 == 255) {
            // The command line keeps what it showed, and the stand-ins' journals every call made to
            // them (tests read them; the real host and platform keep none): not what is measured.
            cadhost::clearTranscript();
            cadhost::clearJournal();
            krplatform::clearJournal();
        }
    }
    const double seconds = watch.stop();
    if (cpu)
        *cpu = threadSeconds() - cpuStart;
    krplatform::applicationManager()->ReleaseModules(list, records.data(), 0, hostCallback, 0);
    cadhost::reset();
    krplatform::reset();
    return failed ? -1 : seconds;
}

void Dispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    useOwnSettings();
    // A first run of each side, not timed: whichever side ran first would otherwise pay for the
    // process's heap growing to the size both need (the stand-ins' journals of 10k commands).
    runCommands(L"dizEzovUded2013.dll", L"krSAMPLE", count);
    runCommands(L"SampleNativeGate.arx", L"SAMPLE", count);
    SideBySide both, cpuBoth;
    for (auto _ : state) {
        double gateCpu = 0, nativeCpu = 0;
        const double gate = runCommands(L"dizEzovUded2013.dll", L"krSAMPLE", count, &gateCpu);
        const double native = runCommands(L"SampleNativeGate.arx", L"SAMPLE", count, &nativeCpu);
        if (gate < 0 || native < 0) {
            state.SkipWithError("a command did not run (are the modules on KRS_MODULE_PATH?)");
            return;
        }
        both.add(gate, native);
        cpuBoth.add(gateCpu, nativeCpu);
        state.SetIterationTime(gate + native);
    }
    cpuBoth.finish(state, count, "gate/native_cpu");
    state.counters["gate_cpu_us"] = state.counters["krs_ns"] / 1000;
    state.counters["native_cpu_us"] = state.counters["std_ns"] / 1000;
    both.finish(state, count, "gate/native");
    // In microseconds per command, as a command is measured.
    state.counters["gate_us"] = state.counters["krs_ns"] / 1000;
    state.counters["native_us"] = state.counters["std_ns"] / 1000;
    state.counters.erase("krs_ns");
    state.counters.erase("std_ns");
}

} // namespace

int main(int argc, char** argv) {
    useLightMemory();
    auto* b = benchmark::RegisterBenchmark("Dispatch/SAMPLE", &Dispatch);
    // KRS_DISPATCH_COMMANDS sets another count (an instruction profile needs fewer than 10k).
    const char* commands = std::getenv("KRS_DISPATCH_COMMANDS");
    for (int64_t n : sizes({commands && std::atoi(commands) > 0 ? std::atoi(commands) : 10000}, {20}))
        b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    return run(argc, argv);
}
