// Files through handles: creating or opening a file by its name in Windows form, reading and writing
// its bytes, its size and closing the handle. Only what the system calls is present: no overlapped
// input and output, no security descriptors (both must be null), no template files.
#pragma once

#include "windows.h"

extern "C" {

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;    // fails with ERROR_FILE_EXISTS when anything has the name
constexpr DWORD CREATE_ALWAYS = 2; // made empty
constexpr DWORD OPEN_EXISTING = 3; // ERROR_FILE_NOT_FOUND when missing
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5; // needs GENERIC_WRITE
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_DISK_FULL = 112;

using LPDWORD = DWORD*;
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

// A handle to the file, or INVALID_HANDLE_VALUE with the reason as the last error. A new file is made
// readable and writable by its owner only; CREATE_NEW never follows a link that has the name.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to `count` bytes at the file position; TRUE with `*read` 0 at the end of the file.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped);
// Writes the bytes at the file position; `*written` may be less than `count` when the disk is full.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped);
// The size's low half (the high half in `high` when given); INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, LPDWORD high);
// Closes a handle CreateFileW made.
BOOL CloseHandle(HANDLE object);

} // extern "C"
