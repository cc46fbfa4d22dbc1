// IsBadReadPtr without signal handlers: the kernel itself tries to read one byte of every page of
// the range and answers EFAULT for a page this process cannot read (unmapped or not readable).
// The usual way is one process_vm_readv call on our own process into a per-thread scratch buffer:
// no lock, no pipe. Where that call is missing (the emulator of the 32-bit test run), the bytes are
// copied into a private pipe instead, which the emulator checks against guest pages the same way.
#include "windows.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <atomic>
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

// The page probes of [first, last], in batches of at most 1024 (the kernel's vector limit).
template <class Batch> bool forEachProbeBatch(uintptr_t first, uintptr_t last, uintptr_t page, Batch batch) {
    iovec probes[1024];
    uintptr_t next = first;
    bool more = true;
    while (more) {
        int count = 0;
        while (more && count < 1024) {
            probes[count++] = {reinterpret_cast<void*>(next), 1};
            uintptr_t following = (next / page + 1) * page;
            more = following > next && following <= last;
            next = following;
        }
        if (!batch(probes, count))
            return false;
    }
    return true;
}

// The pipe form: the kernel copies one byte of each page into the pipe; a short write stops at
// the first page it cannot read.
bool readableThroughPipe(ProbePipe& p, uintptr_t first, uintptr_t last, uintptr_t page) {
    return forEachProbeBatch(first, last, page, [&](iovec* probes, int count) {
        for (int done = 0; done < count;) {
            long written = syscall(SYS_writev, p.writeEnd, probes + done, count - done);
            int error = errno;
            drain(p.readEnd);
            if (written < 0 && (error == EINTR || error == EAGAIN))
                continue;
            if (written <= 0)
                return false; // EFAULT: the first page of this batch is not readable
            done += static_cast<int>(written);
        }
        return true;
    });
}

enum class Probe { readable, unreadable, unavailable };

// One system call per batch; the raw call keeps sanitizer interceptors out of it.
Probe readableBySelfRead(uintptr_t first, uintptr_t last, uintptr_t page) {
    thread_local char scratch[1024];
    bool unavailable = false;
    bool ok = forEachProbeBatch(first, last, page, [&](iovec* probes, int count) {
        iovec local{scratch, static_cast<size_t>(count)};
        long copied = syscall(SYS_process_vm_readv, static_cast<long>(getpid()), &local, 1UL, probes,
                              static_cast<unsigned long>(count), 0UL);
        if (copied < 0 && (errno == ENOSYS || errno == EPERM))
            unavailable = true;
        return copied == count;
    });
    return unavailable ? Probe::unavailable : ok ? Probe::readable : Probe::unreadable;
}

} // namespace

// As on Windows: a null pointer with a non-zero size is bad; a size of 0 is never bad.
BOOL IsBadReadPtr(const void* p, UINT_PTR size) {
    if (size == 0)
        return FALSE;
    auto first = reinterpret_cast<uintptr_t>(p);
    if (!p || size - 1 > UINTPTR_MAX - first)
        return TRUE;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    static std::atomic<bool> selfReadWorks{true};
    if (selfReadWorks.load(std::memory_order_relaxed)) {
        Probe probe = readableBySelfRead(first, first + (size - 1), page);
        if (probe != Probe::unavailable)
            return probe == Probe::readable ? FALSE : TRUE;
        selfReadWorks.store(false, std::memory_order_relaxed);
    }
    ProbePipe& pipe = probePipe();
    std::lock_guard guard(pipe.lock);
    if (!openPipe(pipe))
        return TRUE; // cannot tell: treat as unreadable rather than risk a fault
    return readableThroughPipe(pipe, first, first + (size - 1), page) ? FALSE : TRUE;
}
