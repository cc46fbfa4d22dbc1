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

    // Drawing databases: objects, opening, filing. The numbers 1, 2, 30, 52, 136, 230, 253, 301 and
    // 331 are fixed; the others are the host's own.
    eNotImplementedYet = 1,
    eNotApplicable = 2,         // the operation does not apply to this object
    eNullObjectId = 5,          // a null id where an object is wanted
    eNullObjectPointer = 6,     // a null object pointer
    eNullEntityPointer = 7,     // a null entity pointer (an intersection with nothing)
    eInvalidOpenState = 8,      // the object is not open in the state the call needs
    eInvalidExtents = 30,       // the object has no extents
    eBadDxfSequence = 52,       // a DXF record misses a subclass marker or a required group
    eNotOpenForRead = 60,       // the object is not open for read
    eNotOpenForWrite = 61,      // the object is not open for write
    eNotOpenForNotify = 62,     // the object is not open for notify
    eWasErased = 63,            // the object is erased (opened without openErased)
    eWasNotErased = 64,         // unerase of an object that is not erased
    ePermanentlyErased = 65,    // the object was never appended or was deleted
    eNotInDatabase = 70,        // the object has no database
    eAlreadyInDb = 71,          // the object already belongs to a database
    eNoDatabase = 72,           // the database is missing
    eWrongDatabase = 73,        // the ids belong to different databases
    eNotThatKindOfClass = 74,   // the object is not of the class the call needs
    eRegappIdNotFound = 75,     // extended data of an application that is not registered
    eXdataSizeExceeded = 76,    // extended data above 16 KiB per object
    eIllegalEntityType = 77,    // an object that is no entity where one is needed
    eOutOfRange = 78,           // an index beyond the data
    eNoActiveTransactions = 80, // end or abort without a transaction
    eNotTopTransaction = 81,    // the call needs the innermost transaction
    eInvalidSymbolTableName = 82,
    eHandleInUse = 83, // a handle that an object already has
    eIsReading = 84,   // the database is being read
    eCannotScaleNonUniformly = 136,
    eWrongSubentityType = 230,
    eWasOpenForRead = 252,    // a write open while readers hold the object
    eWasOpenForWrite = 253,   // the object is open for write by another opener (a temporary refusal)
    eAtMaxReaders = 254,      // too many readers at once
    eMakeMeProxy = 301,       // a record this class cannot read: the host keeps the object as a proxy
    eObjectToBeDeleted = 302, // the hand-over took place; the caller deletes the old object
    eWasNotifying = 331,      // the object is sending notifications (a temporary refusal)
    // Filing and drawing files.
    eEndOfFile = 400,  // a read ran past the end of the data
    eFilerError = 401, // a read met data of another type than it asked for
    eFileNotFound = 402,
    eFileAccessErr = 403,  // the file cannot be opened, written or renamed
    eBadDwgHeader = 404,   // not a drawing of this host (magic or version)
    eDwgCorrupt = 405,     // inconsistent sizes, counts or references in a drawing
    eBadDxfFile = 406,     // malformed ASCII DXF
    eInvalidDxfCode = 407, // a group code that is not valid where it stands
    eBufferTooSmall = 408, // a name does not fit the caller's buffer
    // Linetypes.
    eUndefinedLineType = 410,   // the linetype file has no linetype of the name
    eDuplicateRecordName = 411, // the drawing has a record of the name already
    // Layouts.
    eDelLastLayout = 500, // the last paper-space layout of a drawing cannot be deleted
    eNotAnXref = 510,     // a block that is no external reference where one is needed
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

// The library entry point a module may export with C linkage as "DllMain": the dynamic linker calls
// it with DLL_PROCESS_ATTACH (1) right after it maps the module, before any other call into it, and
// with DLL_PROCESS_DETACH (0) right before it unmaps the module. A FALSE answer to the attach refuses
// the load (the module is then told the detach and unmapped). The module's handle comes first.
using AcRxLibraryEntryFunction = int32_t (*)(void* module, uint32_t reason, void* reserved);
