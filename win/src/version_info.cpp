// Version information of module files (the [version] section of their resources) and file times.
#include "resource_file.h"

#include "krs_win.h"
#include "windows.h"

#include <cstring>

namespace {

// Answers version queries about module files and converts between calendar dates and FILETIME
// ticks. A caller asks for the size, has GetFileVersionInfoW fill a buffer of that size, then
// passes the buffer to VerQueryValueW, which knows it by its magic number and returns a pointer
// into it. The two time functions are inverses and share a day count whose years begin in March,
// which puts the leap day at the end of a year.
constexpr DWORD kBlockMagic = 0x5245564B; // "KVER"

// What GetFileVersionInfoW copies out: a small header, then the fixed part.
struct VersionBlock {
    DWORD magic;
    DWORD size;
    VS_FIXEDFILEINFO fixed;
};

// The version information of a module file, or null with the last error set.
const krswin::VersionResource* versionOf(LPCWSTR fileName) {
    const std::wstring file = fileName ? KrsWinResolveModule(fileName) : std::wstring();
    // A null name and a module that cannot be resolved both end up here as an empty path.
    if (file.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const krswin::ResourceSet* set = krswin::resourcesOfFile(KrsWinToPosixPath(file));
    if (!set || !set->version.present) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    return &set->version;
}

// A FILETIME tick is 100 nanoseconds.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;

// Days since 1 January 1601 of a date of the proleptic Gregorian calendar.
int64_t daysSince1601(int64_t year, int64_t month, int64_t day) {
    // January and February belong to the year that began the March before.
    year -= month <= 2;
    // Plain division is enough because the caller admits no year before 1601.
    const int64_t era = year / 400;
    const int64_t yearOfEra = year - era * 400;
    // The months from March on follow a pattern of 153 days per five months: March starts at day
    // 0, April at (153 + 2) / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year era has 146097 days. 1 January 1601 is era 4, day 306: 4 * 146097 + 306 - 584694
    // = 0.
    return era * 146097 + dayOfEra - 584694; // 584694: days from 1 March 0000 to 1 January 1601
}

// The month must be 1 to 12, since it indexes the table.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle) {
    if (handle)
        *handle = 0;
    return versionOf(fileName) ? sizeof(VersionBlock) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
    const krswin::VersionResource* version = versionOf(fileName);
    if (!version)
        return FALSE;
    if (!data || length < sizeof(VersionBlock)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Starts zeroed, so the fixed fields not set below read as 0.
    VersionBlock block{};
    block.magic = kBlockMagic;
    block.size = sizeof block;
    block.fixed.dwSignature = VS_FFI_SIGNATURE;
    block.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    block.fixed.dwFileVersionMS = version->file[0];
    block.fixed.dwFileVersionLS = version->file[1];
    block.fixed.dwProductVersionMS = version->product[0];
    block.fixed.dwProductVersionLS = version->product[1];
    block.fixed.dwFileOS = VOS_NT_WINDOWS32;
    block.fixed.dwFileType = VFT_DLL;
    block.fixed.dwFileDateMS = version->date.dwHighDateTime;
    block.fixed.dwFileDateLS = version->date.dwLowDateTime;
    std::memcpy(data, &block, sizeof block);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
    auto* version = static_cast<const VersionBlock*>(block);
    // Only the root query "\" is answered. The result points into the caller's block and lasts no
    // longer than that buffer.
    if (!version || version->magic != kBlockMagic || !subBlock || !buffer ||
        std::wcscmp(subBlock, L"\\") != 0)
        return FALSE;
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&version->fixed);
    if (length)
        *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
    if (!systemTime || !fileTime)
        return FALSE;
    const SYSTEMTIME& t = *systemTime;
    // The month is checked before daysInMonth uses it as an index. The day of the week is ignored.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > daysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // 2 January 1601, 00:00:01 is one day and one second: 864000000000 + 10000000 ticks.
    const int64_t ticks = daysSince1601(t.wYear, t.wMonth, t.wDay) * kTicksPerDay +
                          (t.wHour * 3600 + t.wMinute * 60 + t.wSecond) * kTicksPerSecond +
                          t.wMilliseconds * int64_t{10000};
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
    if (!fileTime || !systemTime)
        return FALSE;
    const uint64_t ticks = static_cast<uint64_t>(fileTime->dwHighDateTime) << 32 | fileTime->dwLowDateTime;
    // With the top bit set, the value would be negative as a signed 64-bit count.
    if (ticks >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = static_cast<int64_t>(ticks / kTicksPerDay);
    int64_t rest = static_cast<int64_t>(ticks % kTicksPerDay);
    // The civil date of a day count, counted from 1 March 0000.
    const int64_t z = days + 584694;
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // The corrections take out leap days before dividing. The last day of an era, 146096, becomes
    // 145999 and gives year 399, where a bare division by 365 would give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Reverses the month formula of daysSince1601: day 30 is still month 0, March, and day 31 is
    // month 1, April.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // Shifted months 10 and 11 are January and February, which fall in the next calendar year.
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    SYSTEMTIME& t = *systemTime;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1 January 1601 was a Monday
    t.wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    t.wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    t.wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    // Ticks below a whole millisecond are dropped.
    t.wMilliseconds = static_cast<WORD>(rest % kTicksPerSecond / 10000);
    return TRUE;
}
