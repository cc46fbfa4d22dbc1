// The probe's fault handler in front of a handler the program installed first: the probe's own
// faults never reach that handler, every other SIGSEGV does (a real fault and a sent signal), and
// the probe keeps working afterwards. A process of its own, so that the program's handler is the
// first one and the probe's is installed by the first probe.
#include "windows.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {

sigjmp_buf gResume;
volatile sig_atomic_t gProgramHandlerCalls = 0;
volatile sig_atomic_t gLastCode = 0;

void programHandler(int, siginfo_t* info, void*) {
    gProgramHandlerCalls = gProgramHandlerCalls + 1;
    gLastCode = info ? info->si_code : 0;
    siglongjmp(gResume, 1);
}

int failures = 0;

void expect(bool holds, const char* what) {
    if (!holds) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

// Runs the step; true when the program's handler was reached (and jumped back).
template <class Step> bool reachesProgramHandler(Step step) {
    const int before = gProgramHandlerCalls;
    if (sigsetjmp(gResume, 1) == 0)
        step();
    return gProgramHandlerCalls == before + 1;
}

} // namespace

int main() {
    struct sigaction action {};
    action.sa_sigaction = programHandler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSEGV, &action, nullptr) != 0)
        return 2;

    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return 2;
    char* base = static_cast<char*>(mapped);
    munmap(base + page, page);
    const char* unmapped = base + page;

    expect(IsBadReadPtr(unmapped, 1) == TRUE, "the first probe refuses the unmapped page");
    expect(gProgramHandlerCalls == 0, "the probe's fault stays with the probe");
    expect(reachesProgramHandler([&] { (void)*static_cast<const volatile char*>(unmapped); }),
           "a real fault reaches the program's handler");
    expect(gLastCode > 0, "with the fault's own code");
    expect(reachesProgramHandler([] { raise(SIGSEGV); }), "a sent SIGSEGV reaches the program's handler");
    expect(IsBadReadPtr(unmapped, 1) == TRUE && IsBadReadPtr(base, 8) == FALSE,
           "the probe still answers after the program's handler jumped back");
    expect(gProgramHandlerCalls == 2, "and its faults still stay with it");
    munmap(base, page);
    if (failures == 0)
        std::printf("probe chain ok\n");
    return failures == 0 ? 0 : 1;
}
