/*
 * Reports errors, warnings and failed assertions, and reads the module's debug switches. Errors
 * and warnings share one routine that counts in krcore and then traces, while assertions are
 * formatted here and handed to krsReportAssertion. The switches come from krcore.ini beside the
 * module and are read at most once. The static initialiser at the end makes sure both reads have
 * happened by the time the module is loaded, so later edits to the file go unnoticed until the
 * next load.
 */
#include "KRSTypes/KrsFailure.h"

#include "KRSTypes/KrcoreImports.h"
#include "KRSTypes/KrsTrace.h"

#include <cstdio>
#include <cwchar>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Reporters
// ---------------------------------------------------------------------------------------------
namespace {
struct ReportKind {
    const wchar_t* formatWithoutCode;
    const wchar_t* formatWithCode;
    int colour;
};
constexpr ReportKind kError{L"ERROR '%s'", L"ERROR(%X) '%s'", KRS_COLOUR_ERROR};
constexpr ReportKind kWarning{L"WARNING '%s'", L"WARNING(%X) '%s'", KRS_COLOUR_WARNING};

// Counts before tracing, so the total already includes this record when the trace runs. With code
// 0x80004001 and text x, an error reads ERROR(80004001) 'x'; with KRS_NO_ERROR_CODE the
// parenthesised part is left out.
void report(int32_t& counter, const ReportKind& kind, HRESULT code, const wchar_t* text, const char* file,
            int line) {
    ++counter;
    KrsStringW message(text);
    KrsStringW record;
    if (code == KRS_NO_ERROR_CODE)
        record.Format(kind.formatWithoutCode, message.m_pchData);
    else
        record.Format(kind.formatWithCode, static_cast<unsigned>(code), message.m_pchData);
    krsTraceStringEx(record, KRS_TRACE_FLAGS_REPORT, kind.colour, file, line);
}
} // namespace

void krsLogError(HRESULT code, const wchar_t* text, const char* file, int line) {
    report(krs::krcore::errorCount(), kError, code, text, file, line);
}

void krsLogWarning(HRESULT code, const wchar_t* text, const char* file, int line) {
    report(krs::krcore::warningCount(), kWarning, code, text, file, line);
}

// ---------------------------------------------------------------------------------------------
// Assertions
// ---------------------------------------------------------------------------------------------
void krsAssertionFailed(const char* expression, const char* file, int line) {
    constexpr size_t kTextSize = 2048;
    std::unique_ptr<char[]> text(new char[kTextSize]);
    // The expression is an argument, not part of the format: a '%' in it is copied as it stands.
    std::snprintf(text.get(), kTextSize,
                  "KrsAssertion failed;\r\nExpression: '%s'\r\nFile: '%s; Line: %d;\nDebug?",
                  expression ? expression : "", file ? file : "", line);
    krsReportAssertion(text.get(), KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_ERROR, file, line);
}

// ---------------------------------------------------------------------------------------------
// Debug switches
// ---------------------------------------------------------------------------------------------
namespace {
// Module-wide state (internal linkage: every module that links the library has its own).
int gAssertState = 0; // 0 not yet read, -1 off (also while being read), 1 on
int gSwitchWord = 0;
bool gSwitchesRead = false;

constexpr DWORD kPathChars = 2048;

// The path of krcore.ini beside the module that holds this code; false when there is none.
bool settingsFilePath(wchar_t* path) {
    // The allocation base of a variable in this module's image is the module's handle, so a DLL
    // finds its own folder and not that of the executable.
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(&gAssertState, &info, sizeof info) || !info.AllocationBase)
        return false;
    DWORD length = GetModuleFileNameW(static_cast<HMODULE>(info.AllocationBase), path, kPathChars);
    if (length == 0 || length >= kPathChars)
        return false;
    wchar_t* slash = std::wcsrchr(path, L'\\');
    if (!slash)
        return false;
    const wchar_t kFileName[] = L"krcore.ini";
    // The array size counts the terminator: 10 characters plus 1 makes 11, so a folder prefix of
    // up to 2037 characters fits.
    if ((slash + 1 - path) + sizeof kFileName / sizeof kFileName[0] > kPathChars)
        return false;
    std::wcscpy(slash + 1, kFileName);
    return true;
}
} // namespace

bool krsIsAssertEnabled() {
    if (gAssertState == 1)
        return true;
    if (gAssertState == -1)
        return false;
    // Set to off first, so each early return below leaves assertions off for good, and a nested
    // call gets false instead of starting the read again.
    gAssertState = -1;
    if (!FindWindowW(L"_indebmon", nullptr))
        return false;
    std::unique_ptr<wchar_t[]> path(new wchar_t[kPathChars]);
    if (!settingsFilePath(path.get()))
        return false;
    if (GetPrivateProfileIntW(L"krcore", L"krsassert", 0, path.get()) == 0)
        return false;
    gAssertState = 1;
    return true;
}

int krsGetDebugSwitches() {
    if (gSwitchesRead)
        return gSwitchWord;
    // Marked as read before the lookup, so a failed path is not tried again; later calls then
    // return the initial 0.
    gSwitchesRead = true;
    wchar_t path[kPathChars];
    if (!settingsFilePath(path))
        return 0;
    // Any non-zero value sets its bit; an absent key or file gives the default 0 and leaves the
    // bit clear.
    int word = 0;
    if (GetPrivateProfileIntW(L"krcore", L"JumpArrOnAdd", 0, path) != 0)
        word |= KRS_SWITCH_JUMP_ARR_ON_ADD;
    if (GetPrivateProfileIntW(L"krcore", L"JumpArrOnRemove", 0, path) != 0)
        word |= KRS_SWITCH_JUMP_ARR_ON_REMOVE;
    if (GetPrivateProfileIntW(L"krcore", L"DefecateMem", 0, path) != 0)
        word |= KRS_SWITCH_DEFECATE_MEM;
    gSwitchWord = word;
    return word;
}

namespace {
// Runs as a dynamic initialiser; the state variables it relies on have constant initial values and
// are therefore ready before it.
KrsModuleSwitches takeSwitches() {
    KrsModuleSwitches s{};
    s.assertionsOn = krsIsAssertEnabled();
    int word = krsGetDebugSwitches();
    s.jumpArrOnAdd = (word & KRS_SWITCH_JUMP_ARR_ON_ADD) != 0;
    s.jumpArrOnRemove = (word & KRS_SWITCH_JUMP_ARR_ON_REMOVE) != 0;
    s.defecateMem = (word & KRS_SWITCH_DEFECATE_MEM) != 0;
    return s;
}
} // namespace

// The copies taken while the module loads (all false until then).
const KrsModuleSwitches krsModuleSwitches = takeSwitches();
