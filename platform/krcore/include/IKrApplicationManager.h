// The platform application manager: it loads lists of modules into the process and starts them
// (KRSInit of every module that exports it, then KRSReInit of every module, in the list's order), and
// at shut-down stops them (KRSUnInit in reverse order) before they are unloaded. Obtained from krcore
// (ordinal kGetApplicationManager, 628 in the 64-bit build).
//
// A list is a table of module records ending with a record whose name is null. Records of kind
// KRS_MODULE_PLATFORM are loaded by the manager itself (from the folder given, else by name on the
// module search path); records of kind KRS_MODULE_HOST_APPLICATION are host application modules,
// which the caller's callback loads through the host's dynamic linker (event
// KRS_APP_EVENT_LOAD_HOST_MODULES) and unloads (KRS_APP_EVENT_UNLOAD_HOST_MODULES).
//
// A module that cannot be loaded, or that exports none of KRSInit, KRSReInit and KRSUnInit, is
// reported (KRS_APP_EVENT_REPORT) and left out; the other modules still start. A record whose flag is
// -1 names a library the platform keeps loaded with the list (KrGeL, KrTyp, RotnCtl): it needs no
// platform entries.
#pragma once

#include "KrsAppDescriptor.h"
#include "windows.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t KRS_MODULE_PLATFORM = 0;
constexpr int32_t KRS_MODULE_HOST_APPLICATION = 1;

struct KrsModuleRecord {
    const wchar_t* name; // file name ("KrTyp.dll", "dizEzovUded2013.dll"); null ends the table
    int32_t kind;        // KRS_MODULE_...
    int32_t flag;        // -1: a library the platform keeps loaded; 0: a platform module
    uint8_t reserved[32];
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(KrsModuleRecord) == 44);
#else
static_assert(sizeof(KrsModuleRecord) == 48 && offsetof(KrsModuleRecord, kind) == 8);
#endif

// Events of the module callback.
// A module of the list is loaded: `module` and `name` (the record's name) are set, `argument` is null.
constexpr int32_t KRS_APP_EVENT_MODULE_LOADED = 2;
// The host application modules of the list are to be loaded now; `argument` is their names joined by
// ", " (const wchar_t*).
constexpr int32_t KRS_APP_EVENT_LOAD_HOST_MODULES = 3;
// The host application modules of the list are to be unloaded now (after their KRSUnInit).
constexpr int32_t KRS_APP_EVENT_UNLOAD_HOST_MODULES = 12;
// A problem with a module: `argument` is the text (const wchar_t*), `name` the record's name.
constexpr int32_t KRS_APP_EVENT_REPORT = 20;

using KrsModuleCallback = void (*)(int32_t event, const void* argument, HMODULE module, const wchar_t* name);

class IKrApplicationManager {
public:
    // 0: loads and starts a list. listId receives the list's id (also when some modules failed).
    // `start` false loads the modules without calling KRSInit and KRSReInit. S_OK when every module
    // started, S_FALSE when some were reported and left out, E_INVALIDARG for a missing table or id.
    virtual HRESULT LoadModules(intptr_t* listId, const KrsModuleRecord* table, const wchar_t* folder,
                                bool reserved1, KrsModuleCallback callback, bool start, bool reserved2) = 0;
    // 1: stops a list (KRSUnInit of its started modules, last first), has the callback unload the
    // host application modules and unloads the list's own modules. S_FALSE when it was stopped already.
    virtual HRESULT UnloadModules(intptr_t listId, KrsModuleCallback callback, intptr_t reserved) = 0;
    // 2: stops the list when it still runs, then forgets it. E_INVALIDARG for an unknown id.
    virtual HRESULT ReleaseModules(intptr_t listId, const KrsModuleRecord* table, int32_t flag,
                                   KrsModuleCallback callback, intptr_t reserved) = 0;
    // 3: starts an application of the platform under its GUID (KrsAppDescriptor.h). The platform is
    // ready then: it runs the loader's deferred start (krcore_abi::kMemValueStartRoutine) once, with
    // the descriptor as its application information. S_OK; E_INVALIDARG for a null descriptor or GUID;
    // E_FAIL when the deferred start failed.
    virtual HRESULT StartApplication(const KrsAppDescriptor* descriptor, const GUID* application) = 0;

protected:
    IKrApplicationManager() = default;
    ~IKrApplicationManager() = default;
};
