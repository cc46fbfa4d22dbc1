// Failure reporting: the error and warning reporters behind the error macros, the assertion sites
// and the debug switches read from krcore.ini beside the module. Everything goes to the debug
// monitor (KrsTrace.h); nothing is shown to the user.
#pragma once

#include "windows.h"

// "no code given": the reporters then use the format without a code.
constexpr HRESULT KRS_NO_ERROR_CODE = static_cast<HRESULT>(0xCCCCCCCCu);

// Counts the error in krcore and traces "ERROR(%X) '%s'" ("ERROR '%s'" for KRS_NO_ERROR_CODE),
// flags 0xC080000, colour 190.
void krsLogError(HRESULT code, const wchar_t* text, const char* file, int line);
// Counts the warning in krcore and traces "WARNING(%X) '%s'" ("WARNING '%s'"), colour 25790.
void krsLogWarning(HRESULT code, const wchar_t* text, const char* file, int line);

// ---------------------------------------------------------------------------------------------
// Debug switches (section "krcore" of krcore.ini beside this module), read once at load.
// ---------------------------------------------------------------------------------------------
constexpr int KRS_SWITCH_JUMP_ARR_ON_ADD = 1;    // "JumpArrOnAdd"
constexpr int KRS_SWITCH_JUMP_ARR_ON_REMOVE = 2; // "JumpArrOnRemove"
constexpr int KRS_SWITCH_DEFECATE_MEM = 4;       // "DefecateMem"

// Whether assertion reports are on: "krsassert" non-zero and the debug monitor running when first
// asked. Decided once for the module's life.
bool krsIsAssertEnabled();
// The switch word (bits above), read on the first call.
int krsGetDebugSwitches();

// The copies the module took while it loaded; assertion sites and containers consult these, so
// editing krcore.ini later changes nothing. Each is a test of a module-wide flag, inline: the
// containers consult them on every call. The flags are hidden, so every module that links the
// library has its own.
struct KrsModuleSwitches {
    bool assertionsOn;
    bool jumpArrOnAdd;
    bool jumpArrOnRemove;
    bool defecateMem;
};
__attribute__((visibility("hidden"))) extern const KrsModuleSwitches krsModuleSwitches;

inline bool krsAssertionsOn() {
    return krsModuleSwitches.assertionsOn;
}
inline bool krsJumpArrOnAdd() {
    return krsModuleSwitches.jumpArrOnAdd;
}
inline bool krsJumpArrOnRemove() {
    return krsModuleSwitches.jumpArrOnRemove;
}
inline bool krsDefecateMem() {
    return krsModuleSwitches.defecateMem;
}

// ---------------------------------------------------------------------------------------------
// Assertions: with assertions on, a failed condition is sent to the monitor as
// "KrsAssertion failed;\r\nExpression: '<expression>'\r\nFile: '<file>; Line: <line>;\nDebug?"
// (at most 2047 characters) and execution goes on. With assertions off nothing is evaluated.
// ---------------------------------------------------------------------------------------------
// Sends an ANSI text to the monitor (an emitter of its own), converted to wide.
bool krsReportAssertion(const char* text, int flags, int colour, const char* file, int line);
// Builds the assertion text for a failed site and reports it; the expression is copied as text.
void krsAssertionFailed(const char* expression, const char* file, int line);

// A site with a fixed expression text, file and line (the header code names its own positions).
#define KRS_ASSERT_AT(condition, expressionText, file, line)                                                 \
    do {                                                                                                     \
        if (krsAssertionsOn() && !(condition))                                                               \
            krsAssertionFailed(expressionText, file, line);                                                  \
    } while (0)
// A site that quotes its own condition in parentheses, at the caller's file and line.
#define KRSASSERT(condition) KRS_ASSERT_AT(condition, "(" #condition ")", __FILE__, __LINE__)

// ---------------------------------------------------------------------------------------------
// Error macros of the calling code. Each reports its own fixed text with the caller's file and
// line, then returns, throws, continues or goes on as its name says.
// Condition forms report the code they name; call forms the failed HRESULT of their expression.
// ---------------------------------------------------------------------------------------------
#define KRS_WIDEN_(text) L##text
#define KRS_WIDEN(text) KRS_WIDEN_(text)
#define KRS_CONDITION_TEXT(name, condition) KRS_WIDEN(name " marco, expr: " #condition " ")
#define KRS_CALL_TEXT(name, expression) KRS_WIDEN(name " marco, expr:" #expression " ")

// if (condition) report code and return code
#define RETERRIF(condition, code)                                                                            \
    do {                                                                                                     \
        if (condition) {                                                                                     \
            const HRESULT krs_hr_ = (code);                                                                  \
            krsLogError(krs_hr_, KRS_CONDITION_TEXT("RETERRIF", condition), __FILE__, __LINE__);             \
            return krs_hr_;                                                                                  \
        }                                                                                                    \
    } while (0)
// if (condition) report code and return result
#define RETERRIF3(condition, code, result)                                                                   \
    do {                                                                                                     \
        if (condition) {                                                                                     \
            krsLogError((code), KRS_CONDITION_TEXT("RETERRIF3", condition), __FILE__, __LINE__);             \
            return result;                                                                                   \
        }                                                                                                    \
    } while (0)
// if (condition) report code and return
#define RETERRIF3VOID(condition, code)                                                                       \
    do {                                                                                                     \
        if (condition) {                                                                                     \
            krsLogError((code), KRS_CONDITION_TEXT("RETERRIF3VOID", condition), __FILE__, __LINE__);         \
            return;                                                                                          \
        }                                                                                                    \
    } while (0)
// if (condition) report a warning with code and return result
#define RETWARNIF3(condition, code, result)                                                                  \
    do {                                                                                                     \
        if (condition) {                                                                                     \
            krsLogWarning((code), KRS_CONDITION_TEXT("RETWARNIF3", condition), __FILE__, __LINE__);          \
            return result;                                                                                   \
        }                                                                                                    \
    } while (0)
// inside a loop: if (condition) report code and continue (no do-while, so continue reaches the loop)
#define CONTINUEERRIF(condition, code)                                                                       \
    if (condition) {                                                                                         \
        krsLogError((code), KRS_CONDITION_TEXT("CONTINUEERRIF", condition), __FILE__, __LINE__);             \
        continue;                                                                                            \
    } else                                                                                                   \
        ((void)0)
// if (condition) report code and go on
#define LOGERRIF(condition, code)                                                                            \
    do {                                                                                                     \
        if (condition)                                                                                       \
            krsLogError((code), KRS_CALL_TEXT("LOGERRIF", condition), __FILE__, __LINE__);                   \
    } while (0)

// Call forms: evaluate the HRESULT expression once; on failure report it and act.
#define KRS_ON_FAILURE_(reporter, text, expression, action)                                                  \
    do {                                                                                                     \
        const HRESULT krs_hr_ = (expression);                                                                \
        if (FAILED(krs_hr_)) {                                                                               \
            reporter(krs_hr_, text, __FILE__, __LINE__);                                                     \
            action;                                                                                          \
        }                                                                                                    \
    } while (0)
#define ERRRET2(expression)                                                                                  \
    KRS_ON_FAILURE_(krsLogError, KRS_CALL_TEXT("ERRRET2", expression), expression, return krs_hr_)
#define ERRRET3(expression, result)                                                                          \
    KRS_ON_FAILURE_(krsLogError, KRS_CALL_TEXT("ERRRET3", expression), expression, return result)
#define ERRTHROW2(expression)                                                                                \
    KRS_ON_FAILURE_(krsLogError, KRS_CALL_TEXT("ERRTHROW2", expression), expression, throw krs_hr_)
#define LOGERR2(expression)                                                                                  \
    KRS_ON_FAILURE_(krsLogError, KRS_CALL_TEXT("LOGERR2", expression), expression, (void)0)
#define LOGWARN2(expression)                                                                                 \
    KRS_ON_FAILURE_(krsLogWarning, KRS_CALL_TEXT("LOGWARN2", expression), expression, (void)0)
// inside a loop: on failure report and continue
#define ERRCONTINUE2(expression)                                                                             \
    if (const HRESULT krs_hr_ = (expression); FAILED(krs_hr_)) {                                             \
        krsLogError(krs_hr_, KRS_CALL_TEXT("ERRCONTINUE2", expression), __FILE__, __LINE__);                 \
        continue;                                                                                            \
    } else                                                                                                   \
        ((void)0)

// Bare forms: the same actions with the macro's name only.
#define ERRRET(expression) KRS_ON_FAILURE_(krsLogError, L"ERRRET marco", expression, return krs_hr_)
#define LOGERR(expression) KRS_ON_FAILURE_(krsLogError, L"LOGERR marco", expression, (void)0)
#define ERRCONTINUE(expression)                                                                              \
    if (const HRESULT krs_hr_ = (expression); FAILED(krs_hr_)) {                                             \
        krsLogError(krs_hr_, L"ERRCONTINUE marco", __FILE__, __LINE__);                                      \
        continue;                                                                                            \
    } else                                                                                                   \
        ((void)0)
