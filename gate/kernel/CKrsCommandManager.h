// CKrsCommandManager: the gate's registry of platform commands. The platform context hands it every
// command the host must know (native gate slot 17); the gate's own commands come the same way. It
// keeps each descriptor under its upper-cased global name, makes it a host command of the product
// command group whose callback is one dispatcher (or, while the context has the flag 0x1000000,
// keeps the name for KRSReInit), finds descriptors for the host's running command, runs platform
// command lines (native gate slot 18) and marks, per host document, whether a platform command runs
// in it.
//
// A descriptor is valid while the registry holds it: the registry never probes memory. Descriptors
// registered without a copy belong to the caller and must outlive the registry's use of them (the
// gate's own live in static storage); those krsCmdNeedsCopy marks are copied and owned here.
#pragma once

#include "KRSTypes/krsCmd.h"
#include "host_api.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Bits of the descriptor's flags the registry reads.
constexpr uint32_t KRS_CMD_IMMEDIATE_HOST_FLAGS = 0x600045;  // passed at once to the host
constexpr uint32_t KRS_CMD_DEFERRED_HOST_FLAGS = 0xFCFFFFFF; // passed at KRSReInit

class CKrsCommandManager {
public:
    CKrsCommandManager() = default;
    ~CKrsCommandManager();
    CKrsCommandManager(const CKrsCommandManager&) = delete;
    CKrsCommandManager& operator=(const CKrsCommandManager&) = delete;

    // 0; E_INVALIDARG for an empty global name or a descriptor to be copied without callback; E_FAIL
    // when the name (in any letter case) is registered already (the first registration stays);
    // E_POINTER for no descriptor.
    HRESULT RegisterCommand(krsCmd* command);
    // The descriptor of a name (empty: the host's running command as the reactor hub recorded it).
    // On a miss, in product modes 1, 2, 8 and 32, the name without the global prefix or without a
    // leading "kr" (when the prefix has two characters) is looked up once more. Null when unknown.
    krsCmd* FindCommand(const wchar_t* name, AcApDocument* document) const;
    // Runs a platform command line (native gate slot 18): queued to the host, or, inside a platform
    // command of the same document, run at once (see the source).
    void ExecuteCommand(const wchar_t* commandLine, bool usePrefix, void* data, bool raw);
    // The context's command-name prefix of local (text 57) or global (text 56) names.
    static KrsStringW GetCommandPrefix(bool local);

    // Per-document marks of a running platform command.
    bool IsCommandRunning(AcApDocument* document) const;
    void MarkCommandRunning(AcApDocument* document);
    void RemoveCommandMark(AcApDocument* document);

    // The cancel mark: set by the native gate's CancelCurCommand, read and cleared by
    // ExecuteCommand, cleared when the host's command ends.
    void SetCancelMark(bool on) { m_bCancel = on; }
    bool CancelMark() const { return m_bCancel; }

    // KRSReInit: every name kept while the flag 0x1000000 was set becomes a host command, from the
    // last kept to the first, with the flags masked by 0xFCFFFFFF.
    void RegisterDeferredCommands();

    // What the registry holds, in registration order (tests and the platform start read it).
    const KrsArray<krsCmd*>& RegisteredCommands() const { return m_registered; }
    const KrsArray<KrsStringW>& DeferredNames() const { return m_deferred; }
    int OwnedCopies() const { return m_owned.GetSize(); }
    const KrsStringW& CurrentCommandText() const { return m_currentCommand; }

    // Forgets every command (the gate-owned copies are deleted); host commands are not touched.
    void Clear();

    // The host callback of every platform host command.
    static void Dispatch();

private:
    krsCmd* lookup(const wchar_t* name) const;

    // Upper-cased global names to descriptors, looked up by a view of a name (no string per look-up).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>()(name); }
    };
    std::vector<AcApDocument*> m_runningIn;
    std::unordered_map<std::wstring, krsCmd*, NameHash, std::equal_to<>> m_byName;
    KrsArray<KrsStringW> m_deferred;
    KrsArray<krsCmd*> m_registered;
    KrsArray<krsCmd*> m_owned;
    KrsStringW m_currentCommand;
    bool m_bCancel = false;
};

// The module's registry, built at static initialisation and kept until the module unloads.
extern CKrsCommandManager gCommandManager;

// Whether `text` begins with `start` of exactly `length` characters, in any letter case (as lstrcmpiW
// of the first `length` characters against `start`).
bool krsStartsWithNoCase(const wchar_t* text, const wchar_t* start, int length);
// Splits a command line at blanks, line feeds and carriage returns; a double-quoted part is one
// token (without its quotes), blanks and all.
KrsArray<KrsStringW> krsSplitCommandLine(const wchar_t* commandLine);
// The help file and topic of a help reference "file::/topic.ext": the text before "::" (the default
// help file when there is none), and what remains after "::" without 3 leading and 4 trailing
// characters when more than 7 characters remain (else no topic).
void krsSplitHelpReference(const wchar_t* reference, const wchar_t* defaultFile, KrsStringW* file,
                           KrsStringW* topic);
