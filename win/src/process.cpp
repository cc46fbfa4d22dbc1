// Process and thread identity, the last-error value, and process exit.
#include "windows.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Keeps the last error per thread, so one thread's failure cannot overwrite another's, takes
// identities from the kernel, and flushes all stdio output before running the normal exit.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}
DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}
DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD code) {
    lastError = code;
}

void ExitProcess(UINT exitCode) {
    std::fflush(nullptr);
    std::exit(static_cast<int>(exitCode));
}
