// Files through handles over POSIX file descriptors, with the faults tests inject.
#include "krs_win.h"
#include "krs_win_files.h"
#include "winfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>

namespace {

// Implements Windows file handles as pointers to small heap objects that each own one descriptor.
// CreateFileW registers the object in a set of open handles, the other calls look it up there
// before touching it, and CloseHandle removes and frees it. Opening, reading and writing also
// consult a table of injected faults, after the arguments are checked and before the system call.
// One mutex guards both the set and the table, but is not held during file operations.
struct FileHandle {
    int descriptor;
};

struct FileFault {
    DWORD error;
    int times;
};

// The mutex is not recursive. faultInjected and fileHandleOf lock it themselves, so they must not
// be called with it held.
std::mutex& handleLock() {
    static std::mutex mutex;
    return mutex;
}
std::set<FileHandle*>& openHandles() {
    static std::set<FileHandle*> open;
    return open;
}
std::map<std::string, FileFault>& fileFaults() {
    static std::map<std::string, FileFault> injected;
    return injected;
}

// True (with the last error set) when a fault is injected for this call of `function`.
bool faultInjected(const char* function) {
    std::lock_guard<std::mutex> guard(handleLock());
    auto found = fileFaults().find(function);
    // A fault injected with a count of zero or less never fires.
    if (found == fileFaults().end() || found->second.times <= 0)
        return false;
    SetLastError(found->second.error);
    // With times 2, two calls fail and the second removes the entry, so the third reaches the
    // file.
    if (--found->second.times == 0)
        fileFaults().erase(found);
    return true;
}

// The pointer is only compared with the set's members, never followed, so null,
// INVALID_HANDLE_VALUE or an unregistered pointer gives null.
FileHandle* fileHandleOf(HANDLE handle) {
    std::lock_guard<std::mutex> guard(handleLock());
    auto* file = static_cast<FileHandle*>(handle);
    return openHandles().count(file) ? file : nullptr;
}

DWORD descriptorErrorOf(int error) {
    switch (error) {
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
        return ERROR_DISK_FULL;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// Returns -1 for a combination that is refused. Access with neither read nor write opens
// read-only, and O_CLOEXEC keeps the descriptor out of programs started with exec.
int posixOpenFlags(DWORD access, DWORD disposition) {
    int flags = O_CLOEXEC;
    const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        // O_EXCL makes an existing name fail with EEXIST, which descriptorErrorOf turns into
        // ERROR_FILE_EXISTS.
        return flags | O_CREAT | O_EXCL | O_NOFOLLOW;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
        return flags;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        // Truncating needs write access; without it CreateFileW answers ERROR_INVALID_PARAMETER.
        return write ? flags | O_TRUNC : -1;
    default:
        return -1;
    }
}

} // namespace

// A second fault for the same function replaces the first. The name must match the text passed to
// faultInjected exactly: "CreateFileW", "ReadFile" or "WriteFile".
void KrsWinInjectFileFault(const std::string& function, DWORD error, int times) {
    std::lock_guard<std::mutex> guard(handleLock());
    fileFaults()[function] = FileFault{error, times};
}

void KrsWinClearFileFaults() {
    std::lock_guard<std::mutex> guard(handleLock());
    fileFaults().clear();
}

int KrsWinOpenFileHandles() {
    std::lock_guard<std::mutex> guard(handleLock());
    return static_cast<int>(openHandles().size());
}

extern "C" {

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD, HANDLE templateFile) {
    const int flags = posixOpenFlags(access, disposition);
    // Security attributes and a template file are refused; the share mode and the flags argument
    // are ignored.
    if (!fileName || !*fileName || security || templateFile || flags < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (faultInjected("CreateFileW"))
        return INVALID_HANDLE_VALUE;
    // A newly created file gets read and write permission for its owner only, further reduced by
    // the umask.
    const int descriptor = open(KrsWinToPosixPath(fileName).c_str(), flags, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        SetLastError(descriptorErrorOf(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto* file = new FileHandle{descriptor};
    {
        std::lock_guard<std::mutex> guard(handleLock());
        openHandles().insert(file);
    }
    SetLastError(ERROR_SUCCESS);
    return file;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped) {
    FileHandle* file = fileHandleOf(handle);
    // Cleared before any check, so a failed call does not leave an old count behind.
    if (read)
        *read = 0;
    if (!file || overlapped || (!buffer && count)) {
        SetLastError(file ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (faultInjected("ReadFile"))
        return FALSE;
    DWORD total = 0;
    while (total < count) {
        // The parameter named read hides the function, hence the leading colons. One call may
        // return less than asked, so the loop goes on from total.
        const ssize_t got = ::read(file->descriptor, static_cast<char*>(buffer) + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            SetLastError(descriptorErrorOf(errno));
            return FALSE;
        }
        // End of file is a success with a short count: asking for 100 with 30 bytes left gives
        // TRUE and 30.
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (read)
        *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped) {
    FileHandle* file = fileHandleOf(handle);
    if (written)
        *written = 0;
    if (!file || overlapped || (!buffer && count)) {
        SetLastError(file ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (faultInjected("WriteFile"))
        return FALSE;
    DWORD total = 0;
    while (total < count) {
        const ssize_t put =
            ::write(file->descriptor, static_cast<const char*>(buffer) + total, count - total);
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as a full disk, since retrying it could loop forever.
        // The bytes already written are reported first.
        if (put <= 0) {
            if (written)
                *written = total;
            SetLastError(put < 0 ? descriptorErrorOf(errno) : ERROR_DISK_FULL);
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (written)
        *written = total;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD high) {
    FileHandle* file = fileHandleOf(handle);
    struct stat info {};
    if (!file || fstat(file->descriptor, &info) != 0) {
        SetLastError(file ? descriptorErrorOf(errno) : ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    // A size of 5368709120 is 0x140000000: high receives 1 and the result is 0x40000000.
    const auto size = static_cast<uint64_t>(info.st_size);
    if (high)
        *high = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the cleared last error is what marks
    // it as a real size.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL CloseHandle(HANDLE handle) {
    FileHandle* file = fileHandleOf(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(handleLock());
        // Unregistered before closing, so new lookups fail before the object is freed. This
        // happens even if close reports an error.
        openHandles().erase(file);
    }
    const int closed = close(file->descriptor);
    delete file;
    return closed == 0 ? TRUE : FALSE;
}

} // extern "C"
