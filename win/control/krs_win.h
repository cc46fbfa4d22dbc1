// Control surface of the Windows stand-in: what a real Windows system would have by itself
// (windows of other processes, a module file per DLL, message boxes a person answers) and what
// tests need to observe. The system's own code never includes this header (scripts/check-boundaries.sh
// fails when it does). Functions with plain C signatures have C linkage; those that take standard
// library types are C++.
#pragma once

#include "windows.h"

#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Ordinal exports. A stand-in library that is bound by ordinal publishes a table under the C
// symbol KRS_ORDINAL_TABLE_SYMBOL, ended by an entry with ordinal 0. GetProcAddress with
// MAKEINTRESOURCEA(n) answers the address of entry n; for a data export that is the address of
// the data, as on Windows.
// ---------------------------------------------------------------------------------------------
struct KrsOrdinalExport {
    uint32_t ordinal;
    const void* address;
    const char* name; // for diagnostics and tests; may be null
};
#define KRS_ORDINAL_TABLE_SYMBOL "krsOrdinalExports"
#define KRS_DEFINE_ORDINAL_TABLE                                                                             \
    extern "C" __attribute__((visibility("default"))) const KrsOrdinalExport krsOrdinalExports[]

// ---------------------------------------------------------------------------------------------
// Modules
// ---------------------------------------------------------------------------------------------
// Adds a folder to the module search path (after KRS_MODULE_PATH and the executable's folder).
void KrsWinAddModuleDirectory(const std::wstring& folder);
// The file a Windows-style module name maps to, or empty when no folder of the path holds it.
std::wstring KrsWinResolveModule(const std::wstring& name);
// Why the last LoadLibrary of this thread failed, in words ("there is no such module on the module
// path", "it is not a module", "it is a 32-bit module", "a library it needs is missing: libx.so", ...);
// empty after a load that succeeded. GetLastError tells the same as Windows would: ERROR_MOD_NOT_FOUND
// (also for a missing library it needs), ERROR_BAD_EXE_FORMAT, ERROR_PROC_NOT_FOUND.
std::wstring KrsWinModuleLoadProblem();
// Path conversion between the Windows form the system sees and the form of this file system.
std::wstring KrsWinToWindowsPath(const std::string& posixPath);
std::string KrsWinToPosixPath(const std::wstring& windowsPath);
// The name the process's executable answers to in GetModuleHandleW besides its own file name, as a
// host's executable does ("acad.exe"); empty (the default) for none.
void KrsWinSetProcessImageName(const std::wstring& name);
// The folder SetDllDirectoryW set (Windows form), or empty.
std::wstring KrsWinDllDirectory();
// Whether AfxInitRichEdit (version 1) or AfxInitRichEdit2 (version 2) has run in the process.
bool KrsWinRichEditReady(int version);

// ---------------------------------------------------------------------------------------------
// Windows: a window of a class with a procedure, standing for a window of any process
// (the debug monitor "_indebmon" among them).
// ---------------------------------------------------------------------------------------------
HWND KrsWinCreateWindow(const std::wstring& className, const std::wstring& title, WNDPROC procedure,
                        void* userData = nullptr);
extern "C" void* KrsWinGetUserData(HWND window);

// ---------------------------------------------------------------------------------------------
// Message boxes: every box is written to stderr and recorded; tests read and clear the record
// and may queue answers (IDOK when none is queued).
// ---------------------------------------------------------------------------------------------
struct KrsWinMessageBoxRecord {
    std::wstring text;
    std::wstring caption;
    UINT type;
};
std::vector<KrsWinMessageBoxRecord> KrsWinMessageBoxes();
extern "C" {
void KrsWinClearMessageBoxes(); // also drops answers still queued
void KrsWinQueueMessageBoxAnswer(int answer);
}

// ---------------------------------------------------------------------------------------------
// The debugger's output (OutputDebugString), in order; tests read and clear it.
// ---------------------------------------------------------------------------------------------
std::vector<std::wstring> KrsWinDebugOutput();
extern "C" void KrsWinClearDebugOutput();

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------
// The one case-insensitive comparison of names (ASCII, Latin-1 and Cyrillic fold to one case);
// lstrcmpiW is this comparison.
extern "C" {
int KrsWinCompareNoCase(const wchar_t* a, const wchar_t* b);
wchar_t KrsWinFoldCase(wchar_t c);
}
std::string KrsWinToUtf8(const std::wstring& text);
std::wstring KrsWinFromUtf8(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Debug monitor. A trace client finds the window of class "_indebmon" and sends it one record per
// text, synchronously: message 0x5002 from 64-bit builds and 0x5001 from 32-bit builds, wParam the
// address of the record, lParam the sender's process id. The record holds addresses of the texts
// in the sender's memory (the wide texts are the sender's wchar_t); the monitor copies them while
// the send lasts and never keeps an address. Both record forms are decoded in every build.
// ---------------------------------------------------------------------------------------------
constexpr UINT KRS_WIN_TRACE_MESSAGE_32 = 0x5001;
constexpr UINT KRS_WIN_TRACE_MESSAGE_64 = 0x5002;
inline constexpr const wchar_t* KRS_WIN_TRACE_MONITOR_CLASS = L"_indebmon";

// The record from a 64-bit sender: 72 bytes, natural alignment.
struct alignas(8) KrsWinTraceWire64 {
    uint32_t processId;
    uint32_t threadId;
    uint32_t textLength; // wide characters, no terminator
    uint32_t padding0;
    uint64_t text;
    uint32_t fileLength; // bytes; 0 when the sender had no readable file name
    uint32_t padding1;
    uint64_t file;
    uint32_t line;
    uint32_t flags;
    uint32_t colour; // 0x00BBGGRR
    uint32_t constant;
    uint64_t shortName; // the sender's executable name (wide)
    uint32_t shortNameLength;
    uint32_t padding2;
};
static_assert(sizeof(KrsWinTraceWire64) == 72);

// The record from a 32-bit sender: 48 bytes, every field 4 bytes; the constant stands last.
struct KrsWinTraceWire32 {
    uint32_t processId;
    uint32_t threadId;
    uint32_t textLength;
    uint32_t text;
    uint32_t fileLength;
    uint32_t file;
    uint32_t line;
    uint32_t flags;
    uint32_t colour;
    uint32_t shortName;
    uint32_t shortNameLength;
    uint32_t constant;
};
static_assert(sizeof(KrsWinTraceWire32) == 48);

// One received record with its texts copied out. Texts that could not be read are empty.
struct KrsWinTraceRecordText {
    DWORD processId = 0;
    DWORD threadId = 0;
    std::wstring text;
    std::string file; // as the sender spelt it (ANSI)
    int line = 0;
    DWORD flags = 0;
    DWORD colour = 0;
    DWORD constant = 0;
    std::wstring shortName;
};
using KrsWinTraceCallback = std::function<void(const KrsWinTraceRecordText&)>;

// A debug monitor window ("_indebmon") that hands every record it receives, decoded, to the
// callback on the sending thread. DestroyWindow removes it.
HWND KrsWinCreateTraceMonitor(KrsWinTraceCallback callback);
// The one-line form of a record: "[file:line] text", or the text alone when there is no file.
// Line breaks and other control characters of the text become spaces.
std::string KrsWinFormatTraceRecord(const KrsWinTraceRecordText& record);
// Starts a monitor that writes each record as a line: "stderr" or "1" to standard error, any
// other value appended to that file (created with mode 0600; a symbolic link, a file that is not
// regular or not the user's own is refused with a note on stderr). "" and "0" start nothing.
// When the library loads with the environment variable KRS_TRACE set, this runs with its value.
// Answers the monitor window, or null.
HWND KrsWinStartTraceOutput(const std::string& destination);
