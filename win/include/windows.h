// The Windows surface the system is written against, provided over Linux by the win stand-in.
// Every declaration here is our own; only what the system calls is present. The API functions have
// C linkage, as on Windows (none is overloaded), so tools and benchmarks find them by their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

// ---------------------------------------------------------------------------------------------
// Basic types. Text is wchar_t (32-bit here); HRESULT/LONG are 32-bit signed on every build.
// ---------------------------------------------------------------------------------------------
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT32 = uint32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int32_t;
using HRESULT = int32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using __int64 = int64_t;
using CHAR = char;
using WCHAR = wchar_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using OLECHAR = wchar_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE
#define __stdcall
#define __cdecl

// Handles are opaque pointers to distinct incomplete types, as in the original API.
#define KRS_DECLARE_HANDLE(name)                                                                             \
    struct name##__;                                                                                         \
    using name = name##__*
KRS_DECLARE_HANDLE(HWND);
KRS_DECLARE_HANDLE(HINSTANCE);
KRS_DECLARE_HANDLE(HMENU);
KRS_DECLARE_HANDLE(HICON);
KRS_DECLARE_HANDLE(HBITMAP);
KRS_DECLARE_HANDLE(HPALETTE);
KRS_DECLARE_HANDLE(HDC);
KRS_DECLARE_HANDLE(HENHMETAFILE);
KRS_DECLARE_HANDLE(HHOOK);
KRS_DECLARE_HANDLE(HKEY);
KRS_DECLARE_HANDLE(HCURSOR);
KRS_DECLARE_HANDLE(HBRUSH);
KRS_DECLARE_HANDLE(HPEN);
KRS_DECLARE_HANDLE(HFONT);
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using FARPROC = void (*)(); // the generic function pointer; callers cast to the real type

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define MAX_PATH 260

// ---------------------------------------------------------------------------------------------
// HRESULT codes
// ---------------------------------------------------------------------------------------------
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define MAKE_HRESULT(sev, fac, code)                                                                         \
    static_cast<HRESULT>((static_cast<uint32_t>(sev) << 31) | (static_cast<uint32_t>(fac) << 16) |           \
                         static_cast<uint32_t>(code))
#define HRESULT_FROM_WIN32(x)                                                                                \
    (static_cast<HRESULT>(x) <= 0                                                                            \
         ? static_cast<HRESULT>(x)                                                                           \
         : static_cast<HRESULT>((static_cast<uint32_t>(x) & 0x0000FFFF) | 0x80070000u))

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);

// System error codes (GetLastError)
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;

// ---------------------------------------------------------------------------------------------
// GUIDs and IUnknown
// ---------------------------------------------------------------------------------------------
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && a.Data4[0] == b.Data4[0] &&
           a.Data4[1] == b.Data4[1] && a.Data4[2] == b.Data4[2] && a.Data4[3] == b.Data4[3] &&
           a.Data4[4] == b.Data4[4] && a.Data4[5] == b.Data4[5] && a.Data4[6] == b.Data4[6] &&
           a.Data4[7] == b.Data4[7];
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool operator==(REFGUID a, REFGUID b) {
    return IsEqualGUID(a, b);
}
inline bool operator!=(REFGUID a, REFGUID b) {
    return !IsEqualGUID(a, b);
}

extern const GUID GUID_NULL;
extern const IID IID_IUnknown;

extern "C" {
// Text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal, 38 characters + NUL).
// StringFromGUID2 answers the characters written including the NUL, 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax);
// Parses the braced text form; anything else is refused with E_INVALIDARG (CO_E_CLASSSTRING on Windows).
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// A new random GUID (version 4, RFC 4122 variant); E_POINTER for a null out pointer.
HRESULT CoCreateGuid(GUID* guid);
}

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

// Everything from here on is the C part of the API.
extern "C" {

// ---------------------------------------------------------------------------------------------
// Process, threads, errors
// ---------------------------------------------------------------------------------------------
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
DWORD GetLastError();
void SetLastError(DWORD code);
[[noreturn]] void ExitProcess(UINT exitCode);
// Cheap and safe probe: true when [p, p+size) is not readable memory of this process. A size of 0
// is never bad; a null pointer, or a range that wraps, with a positive size always is.
// KrsWinProbeRange is the whole probe, a guarded read of one byte of every page. IsBadReadPtr does
// the same, and on x86-64 reads a range of up to a page (the containers' elements and keys) in the
// caller itself: its first and last byte, two guarded reads and no call, so that a probe costs what
// two reads cost and the caller's values stay in registers around it.
// The probes read no value (storage not yet constructed is probed too): only whether it can be read.
#if defined(__GNUC__) && !defined(__clang__)
#define KRS_WIN_PROBES_NO_VALUE __attribute__((access(none, 1)))
#define KRS_WIN_PROBES_NO_VALUES __attribute__((access(none, 1), access(none, 2)))
#else
#define KRS_WIN_PROBES_NO_VALUE
#define KRS_WIN_PROBES_NO_VALUES
#endif
KRS_WIN_PROBES_NO_VALUE BOOL KrsWinProbeRange(const void* p, UINT_PTR size);
// Set once the probe's fault handler is in place (by the first KrsWinProbeRange, in front of the
// handlers the program installed before): until then IsBadReadPtr goes there.
extern int krsWinProbeReady;
#if defined(__x86_64__)
// The guarded reads in the form the stand-in's fault handler knows: `cmpb $0, (%rdi)` or `cmpb $0, (%rsi)`
// with a marker in r11. A fault on either puts the second marker in r11 and resumes after the read.
#define KRS_WIN_PROBE_MARKER 0x4B525350u
#define KRS_WIN_PROBE_FAULTED 0x4B525346u
KRS_WIN_PROBES_NO_VALUES inline bool KrsWinBytesUnreadable(const void* first, const void* last) {
    register unsigned int marker asm("r11") = KRS_WIN_PROBE_MARKER;
    // Volatile: kept, and kept in its place among the caller's calls (a mapping may change in any).
    asm volatile("cmpb $0, (%%rdi)\n\tcmpb $0, (%%rsi)" : "+r"(marker) : "D"(first), "S"(last) : "cc");
    return marker != KRS_WIN_PROBE_MARKER;
}
#endif
KRS_WIN_PROBES_NO_VALUE inline BOOL IsBadReadPtr(const void* p, UINT_PTR size) {
#if defined(__x86_64__)
    // Up to a page (so at most two pages), not null and not wrapping (first - 1 wraps for null).
    const uintptr_t first = reinterpret_cast<uintptr_t>(p);
    if (size - 1 < 4096 && first - 1 <= UINTPTR_MAX - size &&
        __atomic_load_n(&krsWinProbeReady, __ATOMIC_ACQUIRE))
        return KrsWinBytesUnreadable(p, reinterpret_cast<const void*>(first + (size - 1))) ? TRUE : FALSE;
#endif
    return KrsWinProbeRange(p, size);
}
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// Critical sections: a lock that the owning thread may enter again (each enter needs its leave).
// Initialize before the first use, Delete after the last one.
struct CRITICAL_SECTION {
    void* lock;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
// The debugger's output: kept for a debugger (KrsWinDebugOutput reads it), not printed.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

// ---------------------------------------------------------------------------------------------
// Files, by their names in Windows form
// ---------------------------------------------------------------------------------------------
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// INVALID_FILE_ATTRIBUTES (and ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when nothing is there.
DWORD GetFileAttributesW(LPCWSTR fileName);
// Deletes a file (not a folder).
BOOL DeleteFileW(LPCWSTR fileName);

// A point in time: 100-nanosecond intervals since 1 January 1601 (UTC), in two halves.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime; // 100-nanosecond intervals since 1601
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));
// The entries of a folder whose names match the last part of `pattern` ("*" any run of characters,
// "?" one; without regard to case), in name order; "." and ".." are not listed. INVALID_HANDLE_VALUE
// and ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND for a missing folder) when none matches;
// FindNextFileW answers FALSE with ERROR_NO_MORE_FILES after the last. FindClose ends the search.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW found);
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found);
BOOL FindClose(HANDLE search);

// ---------------------------------------------------------------------------------------------
// Modules. A module name as the system spells it ("krcore.dll", "kradapi.arx") names the shared
// object "<base>.so", matched case-insensitively in the directories of the module search path:
// KRS_MODULE_PATH (':'-separated), the executable's folder, and folders added with
// KrsWinAddModuleDirectory. The current directory is never searched. Paths are presented in
// Windows form, with backslashes.
// ---------------------------------------------------------------------------------------------
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
HMODULE GetModuleHandleW(LPCWSTR name); // already-loaded modules only; null name: the executable
HMODULE GetModuleHandleA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// By name, or by ordinal through MAKEINTRESOURCEA(n).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// The reasons the library entry point of a module ("DllMain") is called for.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4
// The module that holds an address (with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS).
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module);
// A folder searched for modules after the executable's folder; null or "" (the default) for none.
// The kernel's module ("kernel32.dll") exports it.
BOOL SetDllDirectoryW(LPCWSTR folder);

// Memory query: the allocation base of an address is the module that holds it.
struct MEMORY_BASIC_INFORMATION {
    void* BaseAddress;
    void* AllocationBase;
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
};
SIZE_T VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, SIZE_T length);

// ---------------------------------------------------------------------------------------------
// Windows and messages (an in-process window registry; SendMessage calls the procedure directly)
// ---------------------------------------------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
constexpr UINT WM_DESTROY = 0x0002; // sent to the procedure by DestroyWindow, the window still valid
constexpr UINT WM_USER = 0x0400;
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL IsWindow(HWND window);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window (winuser.h: message queues); FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DestroyWindow(HWND window);

// Message box styles and answers
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// Written to stderr and recorded (see KrsWinMessageBoxes); answers IDOK, or the scripted answer.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------------------------
// Strings and code pages
// ---------------------------------------------------------------------------------------------
constexpr UINT CP_ACP = 0; // UTF-8 on this platform
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
int lstrlenW(LPCWSTR text); // null counts as empty
int lstrlenA(LPCSTR text);
// Ordinal and case-insensitive comparisons; the case rule folds ASCII, Latin-1 and Cyrillic.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
// Upper-cases the text in place by the same case rule; answers the text.
LPWSTR CharUpperW(LPWSTR text);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR target,
                        int targetLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR target,
                        int targetLength, LPCSTR defaultChar, BOOL* usedDefaultChar);

constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments);

// ---------------------------------------------------------------------------------------------
// Private settings files (INI): section and key names compare case-insensitively.
// ---------------------------------------------------------------------------------------------
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);

} // extern "C"

// The user interface (windows, message queues, menus, dialogs), resources and version information.
#include "winresource.h"
#include "winuser.h"
#include "winver.h"
#include "winhooks.h"
