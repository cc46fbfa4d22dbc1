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

// True when one byte of every page from `first` to `last` can be read. Probes go in batches, so a
// huge range stops at its first bad page without building a list of all its pages. The raw system
// call keeps sanitizer interceptors from treating the probe as a read by the program.
bool readable(ProbePipe& p, uintptr_t first, uintptr_t last, uintptr_t page) {
    iovec probes[1024];
    uintptr_t next = first; // the next byte to probe
    bool more = true;
    while (more) {
        int count = 0;
        while (more && count < 1024) {
            probes[count++] = {reinterpret_cast<void*>(next), 1};
            uintptr_t following = (next / page + 1) * page;
            more = following > next && following <= last;
            next = following;
        }
        for (int done = 0; done < count;) {
            long written = syscall(SYS_writev, p.writeEnd, probes + done, count - done);
            int error = errno;
            drain(p.readEnd);
            if (written < 0 && (error == EINTR || error == EAGAIN))
                continue;
            if (written <= 0)
                return false;                  // EFAULT: the first page of this batch is not readable
            done += static_cast<int>(written); // one byte per probe; a short write stops at a bad page
        }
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
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    ProbePipe& pipe = probePipe();
    std::lock_guard guard(pipe.lock);
    if (!openPipe(pipe))
        return TRUE; // cannot tell: treat as unreadable rather than risk a fault
    return readable(pipe, first, first + (size - 1), page) ? FALSE : TRUE;
}
