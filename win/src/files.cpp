// Files by their names in Windows form: attributes and deletion over the file system.
#include "krs_win.h"
#include "windows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Answers attribute queries and deletes files by converting the name to a POSIX path, making the
// system call and mapping errno to a Windows error.
DWORD errorOf(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR fileName) {
    struct stat info {};
    if (!fileName || !*fileName || stat(KrsWinToPosixPath(fileName).c_str(), &info) != 0) {
        // errno means something only when stat ran, so a null or empty name gets its own error.
        SetLastError(fileName && *fileName ? errorOf(errno) : ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Read-only here means that this process may not write the file, not that a stored attribute
    // is set.
    return access(KrsWinToPosixPath(fileName).c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL
                                                                  : FILE_ATTRIBUTE_READONLY;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = KrsWinToPosixPath(fileName);
    struct stat info {};
    // lstat does not follow links, so a link to a folder passes this test and unlink removes the
    // link itself.
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) {
        SetLastError(errorOf(errno));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
