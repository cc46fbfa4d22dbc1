// Status codes, application messages and lock modes of the host API.
// Values that the system relies on are fixed; the others are the host's own numbering.
#pragma once

#include <cstdint>

using ACHAR = wchar_t;

namespace Acad {
// Statuses of the host's own functions (class system, commands, documents, databases).
enum ErrorStatus : int {
    eOk = 0,
    eInvalidInput = 3,    // a null or empty argument, or one the call cannot take
    eKeyNotFound = 22,    // a name or key that is not registered
    eDuplicateKey = 23,   // a name that is already registered in that place
    eNotLocked = 24,      // unlocking a document that holds no lock
    eIsLocked = 25,       // the application is locked and cannot be unloaded
    eNotLoaded = 26,      // no module of that name is loaded
    eLockViolation = 320, // the document is not locked for the access asked (or is locked exclusively)
    eNoDocument = 330,    // the database has no document
};
} // namespace Acad

namespace AcRx {
// Application messages sent to a module's entry point.
enum AppMsgCode : int {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInitDialogMsg = 14,
};
// Answers of an entry point.
enum AppRetCode : int {
    kRetOK = 0,
    kRetError = 3,
};
} // namespace AcRx

namespace AcAp {
// Document lock modes. Write locks nest; an exclusive write lock admits no other lock.
enum DocLockMode : int {
    kNone = 0,
    kWrite = 4,
    kRead = 32,
    kXWrite = 64,
};
} // namespace AcAp

// The entry point a module exports with C linkage: "acrxEntryPoint" (or "zcrxEntryPoint" under the
// ZWCAD profile). The application record is the host's handle of the module.
using AcRxEntryPointFunction = AcRx::AppRetCode (*)(AcRx::AppMsgCode message, void* applicationRecord);
