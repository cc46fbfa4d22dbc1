// FindFirstFileW and FindNextFileW over a folder of the file system: the names that match a pattern's
// last part, taken at the first call and handed out one by one.
#include "krs_win.h"
#include "windows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Lists a folder through a search object whose pointer serves as the handle. FindFirstFileW reads
// the whole folder, keeps the matching entries sorted by name and returns the first; FindNextFileW
// moves through that list, so later changes in the folder do not show. The caller must end each
// successful search with FindClose, which frees the object.
struct Search {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

bool sameLetter(wchar_t a, wchar_t b) {
    const wchar_t left[2] = {a, 0}, right[2] = {b, 0};
    return KrsWinCompareNoCase(left, right) == 0;
}

// Wildcard match of a whole name: "*" any run, "?" one character.
bool matches(const wchar_t* pattern, const wchar_t* name) {
    // star remembers the last "*" and resume where its run ends. For "a*c" on "abcc", the star
    // first takes nothing, then "b", then "bc", until the final "c" fits.
    const wchar_t *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == L'?' || sameLetter(*pattern, *name))) {
            ++pattern, ++name;
        } else if (star) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over at the end match an empty run.
    while (*pattern == L'*')
        ++pattern;
    return *pattern == 0;
}

// A time of 0 seconds gives 116444736000000000 ticks, which are then split into a low and a high
// half.
FILETIME fileTime(const struct timespec& t) {
    // 100-nanosecond intervals since 1601-01-01.
    const uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                           static_cast<uint64_t>(t.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

bool entryOf(const std::filesystem::path& path, const std::wstring& name, WIN32_FIND_DATAW& data) {
    struct stat info {};
    // Dangling links fail stat and are left out, as are names that would leave no room for the
    // terminator in cFileName.
    if (stat(path.c_str(), &info) != 0 || name.size() >= MAX_PATH)
        return false;
    data = {};
    data.dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // All three times carry the modification time.
    data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime = fileTime(info.st_mtim);
    const auto size = static_cast<uint64_t>(S_ISDIR(info.st_mode) ? 0 : info.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    std::copy(name.begin(), name.end(), data.cFileName);
    return true;
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
    if (!pattern || !*pattern || !found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::filesystem::path full(KrsWinToPosixPath(pattern));
    const std::filesystem::path folder = full.has_parent_path() ? full.parent_path() : ".";
    const std::wstring wanted = KrsWinFromUtf8(full.filename().string());
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto* search = new Search;
    // With the error argument, a folder that cannot be opened yields no entries and ends as
    // ERROR_FILE_NOT_FOUND. The iterator skips "." and "..".
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::wstring name = KrsWinFromUtf8(entry.path().filename().string());
        WIN32_FIND_DATAW data;
        if (matches(wanted.c_str(), name.c_str()) && entryOf(entry.path(), name, data))
            search->entries.push_back(data);
    }
    // Directory order is unspecified; sorting makes the results repeatable.
    std::sort(search->entries.begin(), search->entries.end(),
              [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
                  return std::wcscmp(a.cFileName, b.cFileName) < 0;
              });
    if (search->entries.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *found = search->entries[search->next++];
    SetLastError(ERROR_SUCCESS);
    return search;
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW found) {
    auto* search = static_cast<Search*>(handle);
    if (!search || handle == INVALID_HANDLE_VALUE || !found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The entries and the handle stay until FindClose, so calling again gives the same answer.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *found = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete static_cast<Search*>(handle);
    return TRUE;
}
