// Version information of module files, and file times. Included by windows.h; every declaration is
// our own.
//
// A module's version information is part of its resources (winresource.h): the section
//
//   [version]
//   FileVersion = 1, 0, 0, 12       (four numbers 0..65535: major, minor, build, revision)
//   ProductVersion = 1, 0, 0, 0
//   FileDate = 2013, 4, 30          (year, month, day; hour, minute, second may follow)
//
// of the resource file beside the module. A module without the section has no version information.
#pragma once

#include "windows.h"

// FILETIME (a point in time) is declared in windows.h.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// The fixed part of a version resource. Each version is two 32-bit words, most significant first:
// (major << 16 | minor) and (build << 16 | revision).
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
constexpr DWORD VFT_DLL = 0x2;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

extern "C" {

// The size of the version information of a module file (a path in Windows form; the name maps to its
// file as LoadLibraryW's names do), or 0 (ERROR_FILE_NOT_FOUND: no such module file;
// ERROR_RESOURCE_TYPE_NOT_FOUND: no version information). `handle` is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle);
// Copies the version information into `data` (at least the size answered above).
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// The sub-block "\" of the version information: the VS_FIXEDFILEINFO. Other sub-blocks: FALSE.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);

// The calendar form of a file time (UTC).
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

} // extern "C"
