// krsCmd: the descriptor with which a module declares a command to the platform core and to the
// gate's command registry. The platform core reads it by position, so the field order is fixed.
#pragma once

#include "KRSTypes/KrsMem.h"

#include "windows.h"

#include <cstdint>

// The code that runs a command; the gate's dispatcher passes a null context.
using KrsCmdCallback = void (*)(void* context);

class krsCmd {
public:
    KRS_DECLARE_PLATFORM_ALLOCATOR(krs::alloc_tags::krsCmd)

    // Arrays of the names hold 50 characters with the terminator, the description 100.
    static constexpr int kNameSize = 50;
    static constexpr int kDescriptionSize = 100;

    // Option bits. kHostFlagsMask holds every bit that is a host command flag: those are handed to
    // the host when the command becomes a host command, kNoDocumentLock among them.
    // The host command flag a descriptor carries unless told otherwise (a receiver's own copy starts
    // with it).
    static constexpr uint32_t kDefaultFlags = 0x4;
    static constexpr uint32_t kNoProductPrefix = 0x100000;
    static constexpr uint32_t kNoDocumentLock = 0x200000;
    static constexpr uint32_t kHostFlagsMask = 0x1 | kDefaultFlags | 0x40 | kNoDocumentLock | 0x400000;
    static constexpr uint32_t kNoUndoRecording = 0x800000;
    static constexpr uint32_t kTestCommand = 0x1000000;
    static constexpr uint32_t kToolbarCommand = 0x2000000;
    static constexpr uint32_t kRegistryCleared = 0x80000000;

    // Both names are copied from `name`, each cut to 49 characters; the help reference is kept as a
    // pointer (the caller's text outlives every copy). A null name gives empty names.
    krsCmd(KrsCmdCallback callback, const wchar_t* name, const wchar_t* helpReference = L"",
           uint32_t flags = 0);
    // A descriptor for a receiver's own copy: flags 4, no help, empty names and texts, no callback.
    krsCmd();
    krsCmd(const krsCmd&) = default;
    krsCmd& operator=(const krsCmd&) = default;
    virtual ~krsCmd() {}

    // Runs the callback with `context` and answers S_OK whatever it did; E_NOTIMPL without one.
    virtual HRESULT execute(void* context);
    virtual bool isReserved() const { return false; }
    virtual bool isAvailable() const { return true; }

    int32_t m_nReserved1;
    int32_t m_nReserved2;
    wchar_t m_szReserved1[kNameSize];
    wchar_t m_szReserved2[kNameSize];
    const wchar_t* m_pszHelpReference; // "file::topic"; empty: no help
    wchar_t m_szLocalName[kNameSize];
    wchar_t m_szGlobalName[kNameSize];
    wchar_t m_szDescription[kDescriptionSize];
    uint32_t m_nFlags;
    int32_t m_nReserved3;
    KrsCmdCallback m_pfnCallback;
};
