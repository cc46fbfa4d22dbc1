// Control surface of the Windows stand-in: what a real Windows system would have by itself
// (windows of other processes, a module file per DLL, message boxes a person answers) and what
// tests need to observe. The system's own code never includes this header.
#pragma once

#include "windows.h"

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
#define KRS_DEFINE_ORDINAL_TABLE extern "C" __attribute__((visibility("default"))) const KrsOrdinalExport krsOrdinalExports[]

// ---------------------------------------------------------------------------------------------
// Modules
// ---------------------------------------------------------------------------------------------
// Adds a folder to the module search path (after KRS_MODULE_PATH and the executable's folder).
void KrsWinAddModuleDirectory(const std::wstring& folder);
// The file a Windows-style module name maps to, or empty when no folder of the path holds it.
std::wstring KrsWinResolveModule(const std::wstring& name);
// Path conversion between the Windows form the system sees and the form of this file system.
std::wstring KrsWinToWindowsPath(const std::string& posixPath);
std::string KrsWinToPosixPath(const std::wstring& windowsPath);

// ---------------------------------------------------------------------------------------------
// Windows: a window of a class with a procedure, standing for a window of any process
// (the debug monitor "_indebmon" among them).
// ---------------------------------------------------------------------------------------------
HWND KrsWinCreateWindow(const std::wstring& className, const std::wstring& title, WNDPROC procedure,
                        void* userData = nullptr);
void* KrsWinGetUserData(HWND window);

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
void KrsWinClearMessageBoxes(); // also drops answers still queued
void KrsWinQueueMessageBoxAnswer(int answer);

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------
// The one case-insensitive comparison of names (ASCII, Latin-1 and Cyrillic fold to one case).
int KrsWinCompareNoCase(const wchar_t* a, const wchar_t* b);
wchar_t KrsWinFoldCase(wchar_t c);
std::string KrsWinToUtf8(const std::wstring& text);
std::wstring KrsWinFromUtf8(const std::string& text);
