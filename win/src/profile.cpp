// Private settings files (INI). Section and key names compare through KrsWinCompareNoCase; keys
// and values are trimmed of surrounding blanks, and a value in matching quotes loses them. Lines
// starting with ';' are comments. Files are read as UTF-8 (with or without a byte order mark) or
// UTF-16LE with its mark, and written back in the form they were read in; new files are UTF-8
// with Windows line ends. Changes go to a temporary file renamed over the original, so a failed
// write never leaves half a file.
//
// Reads keep the last file read as parsed lines and use them again while the file's identity, size and
// modification time are unchanged and that time lay clearly before the read (a later change by another
// writer, or by hand, gives a later time or a new file, and is seen at once): a setting asked at every
// command costs one stat rather than opening, reading and parsing the file.
//
// File names are Windows paths converted with KrsWinToPosixPath. Windows looks a name without a
// full path up in the Windows folder; there is none here, so such a name is refused (reads answer
// the default, writes fail) rather than read from the current directory.
#include "krs_win.h"
#include "windows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Encoding { Utf8, Utf8WithMark, Utf16Le };

struct ProfileFile {
    bool exists = false;
    Encoding encoding = Encoding::Utf8;
    std::wstring newline = L"\r\n";
    std::vector<std::wstring> lines;
};

std::mutex& profileLock() {
    static std::mutex m;
    return m;
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r';
}

std::wstring trim(const std::wstring& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The POSIX path of a full Windows-form path; empty when the name is refused.
// The same file is asked again and again (a setting at every command): its last name and path are kept.
std::string profilePath(LPCWSTR fileName) {
    if (!fileName || !*fileName)
        return {};
    thread_local std::wstring lastName;
    thread_local std::string lastPath;
    if (lastName != fileName) {
        lastPath = KrsWinToPosixPath(fileName);
        lastName = fileName;
    }
    return lastPath[0] == '/' ? lastPath : std::string();
}

std::wstring decodeUtf16Le(const std::string& bytes, size_t start) {
    std::wstring out;
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        uint32_t unit =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            uint32_t next =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        out += (unit >= 0xD800 && unit <= 0xDFFF) ? static_cast<wchar_t>(0xFFFD) : static_cast<wchar_t>(unit);
    }
    return out;
}

std::string encodeUtf16Le(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    auto put = [&out](uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c > 0xFFFF ? 0xFFFD : c);
        }
    }
    return out;
}

ProfileFile readProfile(const std::string& path) {
    ProfileFile file;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return file;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return file;
    }
    std::string bytes;
    char chunk[8192];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<size_t>(n));
    close(fd);
    file.exists = true;

    std::wstring text;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        file.encoding = Encoding::Utf16Le;
        text = decodeUtf16Le(bytes, 2);
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        file.encoding = Encoding::Utf8WithMark;
        text = KrsWinFromUtf8(bytes.substr(3));
    } else {
        text = KrsWinFromUtf8(bytes);
    }
    if (text.find(L'\n') != std::wstring::npos && text.find(L"\r\n") == std::wstring::npos)
        file.newline = L"\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        file.lines.push_back(std::move(line));
        start = end + 1;
    }
    return file;
}

// What says that a file is the one read before: its identity, size and modification time.
struct ProfileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const ProfileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

ProfileStamp stampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// The last file read, parsed (under profileLock()).
struct CachedProfile {
    bool reusable = false;
    std::string path;
    ProfileStamp stamp;
    ProfileFile file;
};
CachedProfile& cachedProfile() {
    static CachedProfile cached;
    return cached;
}

// A file's time stamp has the file system's coarse clock (a few milliseconds): a file modified within
// this margin before it is read could change again with the same stamp, so it is not kept.
constexpr long long kProfileStampMarginNs = 100'000'000;

bool settledBefore(const timespec& modified, const timespec& now) {
    const long long age = (static_cast<long long>(now.tv_sec) - modified.tv_sec) * 1'000'000'000LL +
                          (now.tv_nsec - modified.tv_nsec);
    return age > kProfileStampMarginNs;
}

// The file at `path`, from the cache while it is unchanged (called under profileLock(); the answer
// stays valid until the next call).
const ProfileFile& readProfileCached(const std::string& path) {
    CachedProfile& cached = cachedProfile();
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && cached.reusable && cached.path == path &&
        cached.stamp == stampOf(info))
        return cached.file;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    cached.file = readProfile(path);
    cached.path = path;
    // Kept for the next read only when the file read is the one stat saw and its stamp is settled.
    struct stat after {};
    cached.reusable = cached.file.exists && S_ISREG(info.st_mode) && stat(path.c_str(), &after) == 0 &&
                      stampOf(after) == stampOf(info) && settledBefore(info.st_mtim, now);
    cached.stamp = stampOf(info);
    return cached.file;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool writeProfile(const std::string& path, const ProfileFile& file) {
    std::wstring text;
    for (const auto& line : file.lines)
        text += line + file.newline;
    std::string bytes = file.encoding == Encoding::Utf16Le        ? encodeUtf16Le(text)
                        : file.encoding == Encoding::Utf8WithMark ? "\xEF\xBB\xBF" + KrsWinToUtf8(text)
                                                                  : KrsWinToUtf8(text);
    if (!file.exists) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        bool ok = writeAll(fd, bytes);
        ok = close(fd) == 0 && ok;
        if (!ok)
            unlink(path.c_str());
        return ok;
    }
    // Replace the file (the target of a link, when it is one) by a complete new copy.
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return false;
    std::string target = real;
    std::free(real);
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return false;
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, info.st_mode & 07777) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

bool isSection(const std::wstring& line, std::wstring* name = nullptr) {
    std::wstring t = trim(line);
    if (t.empty() || t[0] != L'[')
        return false;
    if (name) {
        size_t close = t.find(L']');
        *name = trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
    }
    return true;
}

bool isEntry(const std::wstring& line, std::wstring* key = nullptr, std::wstring* value = nullptr) {
    std::wstring t = trim(line);
    if (t.empty() || t[0] == L';' || t[0] == L'[')
        return false;
    size_t equals = t.find(L'=');
    if (equals == std::wstring::npos)
        return false;
    if (key)
        *key = trim(t.substr(0, equals));
    if (value)
        *value = trim(t.substr(equals + 1));
    return true;
}

// The header line of the first section of this name, or -1.
long findSection(const ProfileFile& file, const std::wstring& section) {
    std::wstring name;
    for (size_t i = 0; i < file.lines.size(); ++i)
        if (isSection(file.lines[i], &name) && KrsWinCompareNoCase(name.c_str(), section.c_str()) == 0)
            return static_cast<long>(i);
    return -1;
}

size_t sectionEnd(const ProfileFile& file, long header) {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < file.lines.size() && !isSection(file.lines[i]))
        ++i;
    return i;
}

long findKey(const ProfileFile& file, long header, const std::wstring& key, std::wstring* value = nullptr) {
    std::wstring name;
    for (size_t i = static_cast<size_t>(header) + 1, end = sectionEnd(file, header); i < end; ++i)
        if (isEntry(file.lines[i], &name, value) && KrsWinCompareNoCase(name.c_str(), key.c_str()) == 0)
            return static_cast<long>(i);
    return -1;
}

std::wstring unquote(const std::wstring& value) {
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// The value of section/key, or nothing when the file, the section or the key is missing.
std::optional<std::wstring> lookUp(LPCWSTR section, LPCWSTR key, LPCWSTR fileName) {
    std::string path = profilePath(fileName);
    if (path.empty() || !section || !key)
        return std::nullopt;
    std::lock_guard guard(profileLock());
    const ProfileFile& file = readProfileCached(path);
    long header = findSection(file, trim(section));
    std::wstring value;
    if (header < 0 || findKey(file, header, trim(key), &value) < 0)
        return std::nullopt;
    return unquote(value);
}

DWORD copyString(const std::wstring& text, LPWSTR buffer, DWORD size) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

// Names separated by NUL and ended by a second NUL; when they do not fit, the last one is cut and
// the answer is size - 2, as on Windows.
DWORD copyList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
    std::wstring joined;
    for (const auto& n : names)
        joined += n + L'\0';
    if (joined.size() + 1 <= size) {
        joined.copy(buffer, joined.size());
        buffer[joined.size()] = 0;
        if (joined.empty() && size > 1)
            buffer[1] = 0;
        return static_cast<DWORD>(joined.size());
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    joined.copy(buffer, size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

std::vector<std::wstring> listNames(LPCWSTR section, LPCWSTR fileName) {
    std::vector<std::wstring> names;
    std::string path = profilePath(fileName);
    if (path.empty())
        return names;
    std::lock_guard guard(profileLock());
    const ProfileFile& file = readProfileCached(path);
    std::wstring name;
    if (!section) {
        for (const auto& line : file.lines)
            if (isSection(line, &name))
                names.push_back(name);
        return names;
    }
    long header = findSection(file, trim(section));
    if (header < 0)
        return names;
    for (size_t i = static_cast<size_t>(header) + 1, end = sectionEnd(file, header); i < end; ++i)
        if (isEntry(file.lines[i], &name))
            names.push_back(name);
    return names;
}

// Windows form of a number: blanks, an optional sign, decimal digits or "0x" and hexadecimal
// digits, up to the first other character. Arithmetic wraps at 32 bits as it does there.
UINT parseProfileInt(const std::wstring& text) {
    const wchar_t* p = text.c_str();
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    uint32_t value = 0;
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        for (p += 2;; ++p) {
            int digit = *p >= L'0' && *p <= L'9'   ? *p - L'0'
                        : *p >= L'a' && *p <= L'f' ? *p - L'a' + 10
                        : *p >= L'A' && *p <= L'F' ? *p - L'A' + 10
                                                   : -1;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
    } else {
        for (; *p >= L'0' && *p <= L'9'; ++p)
            value = value * 10 + static_cast<uint32_t>(*p - L'0');
    }
    return negative ? 0u - value : value;
}

bool hasLineBreak(const std::wstring& s) {
    return s.find_first_of(L"\r\n") != std::wstring::npos;
}

} // namespace

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
    std::optional<std::wstring> value = lookUp(section, key, fileName);
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    return parseProfileInt(*value);
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
    if (!buffer || size == 0)
        return 0;
    if (!section || !key)
        return copyList(listNames(section, fileName), buffer, size);
    std::optional<std::wstring> value = lookUp(section, key, fileName);
    if (value)
        return copyString(*value, buffer, size);
    std::wstring fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && isBlank(fallback.back()))
        fallback.pop_back(); // Windows drops trailing blanks of the default
    SetLastError(ERROR_FILE_NOT_FOUND);
    return copyString(fallback, buffer, size);
}

// A null value deletes the key, a null key the whole section. Names and values that would change
// the file's structure (line breaks, '=' in a key, ']' in a section name) are refused.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
    std::string path = profilePath(fileName);
    if (path.empty() || !section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring sectionName = trim(section);
    std::wstring keyName = key ? trim(key) : std::wstring();
    std::wstring newValue = value ? value : L"";
    if (sectionName.empty() || hasLineBreak(sectionName) || sectionName.find(L']') != std::wstring::npos ||
        (key && (keyName.empty() || hasLineBreak(keyName) || keyName.find(L'=') != std::wstring::npos ||
                 keyName[0] == L';' || keyName[0] == L'[')) ||
        hasLineBreak(newValue)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    std::lock_guard guard(profileLock());
    cachedProfile().reusable = false; // the file changes (or a write fails half-way)
    ProfileFile file = readProfile(path);
    long header = findSection(file, sectionName);
    auto at = [](long index) { return static_cast<std::ptrdiff_t>(index); };
    if (!key) {
        if (header < 0)
            return TRUE;
        file.lines.erase(file.lines.begin() + at(header), file.lines.begin() + at(sectionEnd(file, header)));
    } else if (!value) {
        long line = header < 0 ? -1 : findKey(file, header, keyName);
        if (line < 0)
            return TRUE;
        file.lines.erase(file.lines.begin() + at(line));
    } else if (header < 0) {
        file.lines.push_back(L"[" + sectionName + L"]");
        file.lines.push_back(keyName + L"=" + newValue);
    } else if (long line = findKey(file, header, keyName); line >= 0) {
        std::wstring existingKey;
        isEntry(file.lines[static_cast<size_t>(line)], &existingKey);
        file.lines[static_cast<size_t>(line)] = existingKey + L"=" + newValue;
    } else {
        // After the last non-blank line of the section, so blank separators stay where they are.
        size_t insert = sectionEnd(file, header);
        while (insert > static_cast<size_t>(header) + 1 && trim(file.lines[insert - 1]).empty())
            --insert;
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                          keyName + L"=" + newValue);
    }
    if (!writeProfile(path, file)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
