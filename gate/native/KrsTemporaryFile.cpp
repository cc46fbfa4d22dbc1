// The gate's temporary files over the system's file handles.
#include "native/KrsTemporaryFile.h"

#include "winfiles.h"
#include "winhooks.h"

#include <limits>
#include <random>

namespace {

constexpr DWORD kTempPathBuffer = 519;
constexpr int kNameTries = 64;

} // namespace

// The handle must be closed before the delete: it was opened without any sharing, so DeleteFileW
// would fail while it is open.
KrsTemporaryFile::~KrsTemporaryFile() {
    close();
    if (!m_name.empty())
        DeleteFileW(m_name.c_str());
}

bool KrsTemporaryFile::create(const wchar_t* prefix) {
    wchar_t folder[kTempPathBuffer] = {};
    const DWORD length = GetTempPathW(kTempPathBuffer, folder);
    // GetTempPathW returns the size it needs when the buffer is too small, so a length at or above
    // the buffer size means the folder was not filled in.
    if (length == 0 || length >= kTempPathBuffer)
        return false;
    std::random_device seed;
    std::mt19937 numbers(seed());
    // Starts at 1 because a 0 would make GetTempFileNameW pick the number and create the file
    // itself, and CREATE_NEW would then find it there.
    std::uniform_int_distribution<UINT> unique(1, 0xFFFF);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        wchar_t candidate[kTempPathBuffer + 16] = {};
        // With a number of its own the name is only formed; the file is made below, exclusively.
        if (GetTempFileNameW(folder, prefix, unique(numbers), candidate) == 0)
            return false;
        HANDLE handle = CreateFileW(candidate, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            // Both members are set only once the file is really ours, so the destructor never
            // deletes a file that another program made.
            m_handle = handle;
            m_name = candidate;
            return true;
        }
        // Only a taken name is worth another number, up to 64 tries; other errors end the search.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

bool KrsTemporaryFile::write(const void* bytes, size_t size) {
    // WriteFile counts in a DWORD, so a larger size would be cut off by the cast.
    if (m_handle == INVALID_HANDLE_VALUE || size > std::numeric_limits<DWORD>::max())
        return false;
    DWORD written = 0;
    return WriteFile(m_handle, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

void KrsTemporaryFile::close() {
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    // Resetting the handle lets the destructor call close again without harm.
    m_handle = INVALID_HANDLE_VALUE;
}

// Call close first: the creating handle shares nothing, so this second open fails while it is
// still held.
bool KrsTemporaryFile::readAll(std::vector<uint8_t>& bytes) const {
    bytes.clear();
    if (m_name.empty())
        return false;
    HANDLE file =
        CreateFileW(m_name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // A nonzero high part means 4 GB or more, which is refused.
    bool whole = size != INVALID_FILE_SIZE && high == 0;
    if (whole) {
        // An empty file passes as whole: zero bytes asked, zero read, so the result is true with
        // no bytes.
        bytes.resize(size);
        DWORD read = 0;
        whole = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    if (!whole)
        bytes.clear();
    return whole;
}
