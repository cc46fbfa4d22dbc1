// IsBadReadPtr as Windows does it: a guarded read in user mode of one byte of every page of the
// range. The read is one instruction of the small assembly routine below; a fault on exactly that
// instruction is caught by the process's SIGSEGV/SIGBUS handler, which moves the thread on to the
// routine's "not readable" exit. Nothing is cached and no system call is made on the way, so a
// readable range costs a few nanoseconds and a page unmapped a moment ago is refused at once.
// On x86-64 the header's IsBadReadPtr reads short ranges in the caller (KrsWinBytesUnreadable): a
// fault on such a read, known by its marker register and its instruction, changes the marker and
// resumes after the read.
//
// The handler is installed once, on the first probe, in front of whatever handler was there (the
// sanitizers' included); until then the header's probe comes here. Every fault that is not the probe's read
// goes on to that handler, or to the default action, as if the probe's handler were not there. The probe
// keeps no state of its own: the faulting thread's registers say everything, so threads probe concurrently
// without a lock.
#include "windows.h"

#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// krsProbePages(first, last): reads one byte at first and at every 4 KiB boundary up to last (the
// page size of x86 or a divisor of it) and answers 0; the fault handler moves a thread whose read
// at krsProbeLoad faulted on to krsProbeRefused, which answers 1. Only caller-saved registers are
// used and nothing is written, so the jump needs no state of its own.
extern "C" {
__attribute__((visibility("hidden"))) int krsProbePages(uintptr_t first, uintptr_t last);
__attribute__((visibility("hidden"))) extern const char krsProbeLoad[];
__attribute__((visibility("hidden"))) extern const char krsProbeRefused[];
#if defined(__i386__)
// Leaves the handler for krsProbeRefused directly: the caller's callee-saved registers and stack
// pointer come from the fault's register set (gregs).
__attribute__((visibility("hidden"), noreturn)) void krsProbeResume(const greg_t* gregs);
#endif
}

// The routine, in the same words for both processors: ARGS puts the first address in FIRST and the
// last in LAST (registers of the width the suffix W names).
// clang-format off
#define KRS_PROBE_SYMBOL(name) ".globl " #name "\n.hidden " #name "\n" #name ":\n"
#define KRS_PROBE_ROUTINE(ARGS, FIRST, LAST, W)          \
    ".pushsection .text\n"                               \
    ".p2align 4\n"                                       \
    ".type krsProbePages, @function\n"                   \
    KRS_PROBE_SYMBOL(krsProbePages)                      \
    ARGS                                                 \
    "    xorl %eax, %eax\n"                              \
    "1:\n"                                               \
    KRS_PROBE_SYMBOL(krsProbeLoad)                       \
    "    cmpb $0, (" FIRST ")\n"                         \
    "    and" W " $-4096, " FIRST "\n"                   \
    "    add" W " $4096, " FIRST "\n"                    \
    "    jc 2f\n"                                        \
    "    cmp" W " " LAST ", " FIRST "\n"                 \
    "    jbe 1b\n"                                       \
    "2:  ret\n"                                          \
    KRS_PROBE_SYMBOL(krsProbeRefused)                    \
    "    movl $1, %eax\n"                                \
    "    ret\n"                                          \
    ".size krsProbePages, .-krsProbePages\n"

#if defined(__x86_64__)
#define KRS_PROBE_PC_REGISTER REG_RIP
asm(KRS_PROBE_ROUTINE("", "%rdi", "%rsi", "q")
    ".popsection\n");
#elif defined(__i386__)
#define KRS_PROBE_PC_REGISTER REG_EIP
asm(KRS_PROBE_ROUTINE("    movl 4(%esp), %edx\n    movl 8(%esp), %ecx\n", "%edx", "%ecx", "l")
    ".type krsProbeResume, @function\n"
    KRS_PROBE_SYMBOL(krsProbeResume)
    "    movl 4(%esp), %eax\n"
    "    movl 32(%eax), %ebx\n"
    "    movl 20(%eax), %esi\n"
    "    movl 16(%eax), %edi\n"
    "    movl 24(%eax), %ebp\n"
    "    movl 28(%eax), %esp\n"
    "    jmp krsProbeRefused\n"
    ".size krsProbeResume, .-krsProbeResume\n"
    ".popsection\n");
// clang-format on
// The offsets krsProbeResume reads.
static_assert(REG_EDI == 4 && REG_ESI == 5 && REG_EBP == 6 && REG_ESP == 7 && REG_EBX == 8);
#else
#error "IsBadReadPtr: the guarded read is written for x86 and x86-64; add this processor's form"
#endif

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS};

// What was installed before the probe's handler, per signal; written once before the handler goes in.
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

int slotOf(int sig) {
    return sig == SIGSEGV ? 0 : 1;
}

// A signal raised by the processor (not sent by kill, sigqueue or tgkill).
bool raisedByFault(const siginfo_t* info) {
    return info && info->si_code > 0;
}

// The fault is not the probe's: it takes the course it would have taken without the probe.
void forward(int sig, siginfo_t* info, void* context) {
    const struct sigaction& previous = gPrevious[slotOf(sig)];
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
        return;
    }
    if (previous.sa_handler == SIG_IGN && !raisedByFault(info))
        return; // a sent signal that was ignored stays ignored
    // The default action: the faulting instruction runs again on return and the process ends as
    // it would have; a sent signal is raised again and delivered once this handler returns.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
    if (!raisedByFault(info))
        raise(sig);
}

#if defined(__x86_64__)
// A fault of the header's guarded reads: a marker in r11 and, at the faulting instruction (which the
// processor was executing, so it can be read: the fault is not one of fetching it), `cmpb $0,
// (%rdi)` or `cmpb $0, (%rsi)`.
bool isInlineProbe(const siginfo_t* info, const ucontext_t* uc) {
    const greg_t pc = uc->uc_mcontext.gregs[REG_RIP];
    const greg_t marker = uc->uc_mcontext.gregs[REG_R11];
    if ((marker != KRS_WIN_PROBE_MARKER && marker != KRS_WIN_PROBE_FAULTED) ||
        info->si_addr == reinterpret_cast<void*>(pc))
        return false;
    const auto* code = reinterpret_cast<const unsigned char*>(pc);
    return code[0] == 0x80 && (code[1] == 0x3f || code[1] == 0x3e) && code[2] == 0x00;
}
#endif

void onFault(int sig, siginfo_t* info, void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    greg_t& pc = uc->uc_mcontext.gregs[KRS_PROBE_PC_REGISTER];
    // The routine's read first: it is the same instruction as the header's, and r11 may still hold a
    // marker from an earlier read in the caller.
    if (raisedByFault(info) && pc == reinterpret_cast<greg_t>(krsProbeLoad)) {
#if defined(__i386__)
        // Not through sigreturn: the 32-bit tests run under qemu-i386, whose sigreturn reloads the
        // thread-pointer segment from a descriptor table that all threads share, so every thread
        // but the newest would come back with another thread's thread-local storage. The mask the
        // thread had at the fault is restored by hand instead (only on this refusing path).
        sigprocmask(SIG_SETMASK, &uc->uc_sigmask, nullptr);
        krsProbeResume(uc->uc_mcontext.gregs);
#else
        pc = reinterpret_cast<greg_t>(krsProbeRefused);
        return;
#endif
    }
#if defined(__x86_64__)
    if (raisedByFault(info) && isInlineProbe(info, uc)) {
        uc->uc_mcontext.gregs[REG_R11] = KRS_WIN_PROBE_FAULTED;
        pc += 3;
        return;
    }
#endif
    forward(sig, info, context);
}

bool installHandlers() {
    for (int sig : kSignals) {
        struct sigaction action {};
        action.sa_sigaction = onFault;
        // On the alternate stack where the thread has one (a stack overflow goes on to the handler
        // that expects it there); the signal stays blocked while the handler runs.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        struct sigaction& previous = gPrevious[slotOf(sig)];
        if (sigaction(sig, nullptr, &previous) != 0 || sigaction(sig, &action, nullptr) != 0)
            return false;
        // A runtime that keeps the signal for itself may report success without installing.
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || !(now.sa_flags & SA_SIGINFO) || now.sa_sigaction != onFault)
            return false;
    }
    return true;
}

std::atomic<bool> gHandlersReady{false};

// The first probe of the process (or the first ones, racing) puts the handler in.
[[gnu::noinline, gnu::cold]] void installHandlersOnce() {
    static const bool installed = installHandlers();
    if (!installed) {
        // Without the handler an unreadable page would end the process at the probe itself.
        std::fputs("IsBadReadPtr: the fault handler could not be installed\n", stderr);
        std::abort();
    }
    gHandlersReady.store(true, std::memory_order_release);
    __atomic_store_n(&krsWinProbeReady, 1, __ATOMIC_RELEASE);
}

} // namespace

int krsWinProbeReady = 0;

// The stand-in exports IsBadReadPtr by its name too, as Windows does (the header's probe is inline).
[[gnu::used]] BOOL (*const krsExportedIsBadReadPtr)(const void*, UINT_PTR) = &IsBadReadPtr;

// As on Windows: a size of 0 is never bad; a null pointer, or a range that wraps around the end of
// the address space, with a positive size always is.
BOOL KrsWinProbeRange(const void* p, UINT_PTR size) {
    if (size == 0)
        return FALSE;
    const auto first = reinterpret_cast<uintptr_t>(p);
    const uintptr_t last = first + (size - 1);
    if (!p || last < first)
        return TRUE;
    if (!gHandlersReady.load(std::memory_order_acquire)) [[unlikely]]
        installHandlersOnce();
    return krsProbePages(first, last); // FALSE or TRUE
}
