// IsBadReadPtr without signal handlers: the kernel itself tries to read one byte of every page of
// the range while copying it into a private pipe, and answers EFAULT for a page this process cannot
// read (unmapped or not readable). The emulator of the 32-bit test run checks guest pages the same way.
#include "windows.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <vector>

namespace {

struct ProbePipe {
    std::mutex lock;
    int readEnd = -1;
    int writeEnd = -1;
    bool ready = false;
};

ProbePipe& probePipe() {
    static ProbePipe p;
    return p;
}

bool openPipe(ProbePipe& p) {
    if (p.ready)
        return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    p.readEnd = fds[0];
    p.writeEnd = fds[1];
    p.ready = true;
    return true;
}

void drain(int fd) {
    char sink[4096];
    while (read(fd, sink, sizeof sink) > 0) {
    }
}

// True when every probed byte can be read. The raw system call keeps sanitizer interceptors
// from treating the probe itself as a read by the program.
bool readable(ProbePipe& p, std::vector<iovec>& probes) {
    size_t done = 0;
    while (done < probes.size()) {
        size_t count = std::min<size_t>(probes.size() - done, 1024);
        long written = syscall(SYS_writev, p.writeEnd, probes.data() + done, static_cast<int>(count));
        int error = errno;
        drain(p.readEnd);
        if (written < 0) {
            if (error == EINTR || error == EAGAIN)
                continue;
            return false; // EFAULT: the first page of this batch is not readable
        }
        if (written == 0)
            return false;
        done += static_cast<size_t>(written); // one byte per probe; a short write stops at a bad page
    }
    return true;
}

} // namespace

// As on Windows: a null pointer with a non-zero size is bad; a size of 0 is never bad.
BOOL IsBadReadPtr(const void* p, UINT_PTR size) {
    if (size == 0)
        return FALSE;
    auto first = reinterpret_cast<uintptr_t>(p);
    if (!p || size - 1 > UINTPTR_MAX - first)
        return TRUE;
    uintptr_t last = first + (size - 1);
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    std::vector<iovec> probes;
    probes.push_back({reinterpret_cast<void*>(first), 1});
    for (uintptr_t start = (first / page + 1) * page; start > first && start <= last; start += page)
        probes.push_back({reinterpret_cast<void*>(start), 1});

    ProbePipe& pipe = probePipe();
    std::lock_guard guard(pipe.lock);
    if (!openPipe(pipe))
        return TRUE; // cannot tell: treat as unreadable rather than risk a fault
    return readable(pipe, probes) ? FALSE : TRUE;
}
