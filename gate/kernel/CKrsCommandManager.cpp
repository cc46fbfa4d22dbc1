// The command registry: registration, look-up, the dispatcher and command lines run for the platform.
#include "kernel/CKrsCommandManager.h"

#include "kernel/KrsGateModule.h"
#include "kernel/KrsHostWrappers.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsProductModes.h"
#include "KRSTypes/KrcoreServices.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsTrace.h"
#include "RotnCtl.h"
#include "kernel/KrsEventServices.h"
#include "mfc_window.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>

// Keeps platform commands under upper-cased names and gives them to the host behind one shared
// callback. Registration stores the descriptor, then adds the host command at once or lists its
// name for RegisterDeferredCommands. Dispatch receives no argument from the host, so it asks
// FindCommand for the running command's descriptor and executes it with the document marked.
// ExecuteCommand goes the other way: it queues a platform command line to the host or, when that
// mark is set, may run it on the spot. Dispatch works on this global object, so commands
// registered in another instance are out of its reach.
CKrsCommandManager gCommandManager;

namespace {

constexpr UINT kNullMessage = 0x0000; // WM_NULL
constexpr int kMostCommandArguments = 5;

KrsStringW upperCase(const wchar_t* text) {
    std::wstring copy(text ? text : L"");
    CharUpperW(copy.data());
    return KrsStringW(copy.c_str());
}

wchar_t upperCaseOf(wchar_t c) {
    wchar_t one[2] = {c, 0};
    CharUpperW(one);
    return one[0];
}

// A registry key (the name upper-cased) in `buffer` when it fits, else in `spill`.
constexpr size_t kShortName = 64;
// The returned view points into `buffer` or `spill`, so both must outlive it. A name of 63
// characters still fits the buffer with its terminator; one of 64 goes to `spill`. A null name
// gives the empty key.
std::wstring_view upperCaseKey(const wchar_t* name, wchar_t (&buffer)[kShortName], std::wstring& spill) {
    const size_t length = name ? std::wcslen(name) : 0;
    wchar_t* key = buffer;
    if (length >= kShortName) {
        spill.assign(name, length);
        key = spill.data();
    } else {
        std::wmemcpy(buffer, name ? name : L"", length + 1);
    }
    CharUpperW(key);
    return std::wstring_view(key, length);
}

HWND mainWindow() {
    return gpKrContext ? gpKrContext->GetMainWindow() : nullptr;
}

// A host command's text: trailing white space cut.
std::wstring trimRight(std::wstring text) {
    while (!text.empty() &&
           (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

// CMDECHO off for the object's life, the previous value back afterwards.
class CommandEchoOff {
public:
    CommandEchoOff() {
        m_read = acedGetVar(L"CMDECHO", &m_previous) == RTNORM;
        resbuf off{};
        off.restype = RTSHORT;
        off.resval.rint = 0;
        acedSetVar(L"CMDECHO", &off);
    }
    ~CommandEchoOff() {
        // Restores only a value that was really read; otherwise m_previous is still a zeroed
        // resbuf.
        if (m_read)
            acedSetVar(L"CMDECHO", &m_previous);
    }
    CommandEchoOff(const CommandEchoOff&) = delete;
    CommandEchoOff& operator=(const CommandEchoOff&) = delete;

private:
    resbuf m_previous{};
    bool m_read = false;
};

// The command text and one to five further tokens as string arguments of acedCommand.
void runThroughHost(const std::wstring& command, const KrsArray<KrsStringW>& tokens) {
    // The first token is not counted: `command` already carries the name in the form the host
    // needs.
    const int further = tokens.GetSize() - 1;
    const wchar_t* a[kMostCommandArguments] = {};
    for (int i = 0; i < further && i < kMostCommandArguments; ++i)
        a[i] = tokens[i + 1];
    const wchar_t* c = command.c_str();
    // acedCommand takes a variable argument list ended by RTNONE, which cannot be assembled at run
    // time, so each count has its own call.
    switch (further) {
    case 0:
        acedCommand(RTSTR, c, RTNONE);
        break;
    case 1:
        acedCommand(RTSTR, c, RTSTR, a[0], RTNONE);
        break;
    case 2:
        acedCommand(RTSTR, c, RTSTR, a[0], RTSTR, a[1], RTNONE);
        break;
    case 3:
        acedCommand(RTSTR, c, RTSTR, a[0], RTSTR, a[1], RTSTR, a[2], RTNONE);
        break;
    case 4:
        acedCommand(RTSTR, c, RTSTR, a[0], RTSTR, a[1], RTSTR, a[2], RTSTR, a[3], RTNONE);
        break;
    case 5:
        acedCommand(RTSTR, c, RTSTR, a[0], RTSTR, a[1], RTSTR, a[2], RTSTR, a[3], RTSTR, a[4], RTNONE);
        break;
    default:
        break;
    }
}

// A token as the host's command line reads it back as one answer: double-quoted when it holds a blank
// or a line break, or is empty.
std::wstring asOneAnswer(const wchar_t* token) {
    // An empty answer needs its quotes, since it would otherwise vanish among the separating
    // blanks. The token a b becomes "a b", while 5 stays as it is.
    const std::wstring text(token);
    if (!text.empty() && text.find_first_of(L" \r\n") == std::wstring::npos)
        return text;
    return L"\"" + text + L"\"";
}

} // namespace

bool krsStartsWithNoCase(const wchar_t* text, const wchar_t* start, int length) {
    if (!text || !start || length < 0 || lstrlenW(text) < length)
        return false;
    // As lstrcmpiW of the first `length` characters against `start`, without a copy of them.
    for (int i = 0; i < length; ++i)
        if (!start[i] || upperCaseOf(text[i]) != upperCaseOf(start[i]))
            return false;
    // Holds only when `start` ends exactly at `length`: "KRLINE" against "kr" with length 2
    // matches, but with length 1 or 3 it does not.
    return start[length] == 0;
}

KrsArray<KrsStringW> krsSplitCommandLine(const wchar_t* commandLine) {
    KrsArray<KrsStringW> tokens;
    std::wstring token;
    bool inToken = false;
    bool quoted = false;
    for (const wchar_t* c = commandLine ? commandLine : L""; *c; ++c) {
        // A quote toggles the mode without ending the token, so a"b c"d is the single token ab cd.
        // Setting inToken here lets "" count as an empty token. An unclosed quote runs to the end
        // of the line.
        if (*c == L'"') {
            quoted = !quoted;
            inToken = true;
            continue;
        }
        if (!quoted && (*c == L' ' || *c == L'\n' || *c == L'\r')) {
            if (inToken)
                tokens.Add(KrsStringW(token.c_str()));
            token.clear();
            inToken = false;
            continue;
        }
        token += *c;
        inToken = true;
    }
    if (inToken)
        tokens.Add(KrsStringW(token.c_str()));
    return tokens;
}

void krsSplitHelpReference(const wchar_t* reference, const wchar_t* defaultFile, KrsStringW* file,
                           KrsStringW* topic) {
    const std::wstring text(reference ? reference : L"");
    const size_t found = text.find(L"::");
    // For "help.chm::/line.htm", p is 8 and the rest "::/line.htm" has 11 characters. Dropping 3
    // in front and 4 behind leaves the topic "line". A reference that starts with "::" has p = 0
    // and takes the default file.
    const size_t p = found == std::wstring::npos ? 0 : found;
    *file = (found != std::wstring::npos && p > 0) ? KrsStringW(text.substr(0, p).c_str())
                                                   : KrsStringW(defaultFile);
    const std::wstring rest = text.substr(p);
    *topic = rest.size() > 7 ? KrsStringW(rest.substr(3, rest.size() - 7).c_str()) : KrsStringW();
}

CKrsCommandManager::~CKrsCommandManager() {
    Clear();
}

void CKrsCommandManager::Clear() {
    // Only the copies in m_owned are deleted. m_registered and m_byName point at the same copies,
    // so they must be emptied along with it.
    for (int i = 0; i < m_owned.GetSize(); ++i)
        delete m_owned[i];
    m_owned.RemoveAll();
    m_registered.RemoveAll();
    m_deferred.RemoveAll();
    m_byName.clear();
    m_runningIn.clear();
    m_currentCommand.Empty();
    m_bCancel = false;
}

KrsStringW CKrsCommandManager::GetCommandPrefix(bool local) {
    return krsContextText(local ? KRS_TEXT_LOCAL_PREFIX : KRS_TEXT_GLOBAL_PREFIX);
}

HRESULT CKrsCommandManager::RegisterCommand(krsCmd* command) {
    if (!command)
        return E_POINTER;
    if (!command->m_szGlobalName[0])
        return E_INVALIDARG;
    const KrsStringW key = upperCase(command->m_szGlobalName);
    // Clears the bits in the caller's own descriptor, before the copy below, so a copy starts
    // without them too.
    command->m_nFlags &= ~krsCmd::kRegistryCleared;
    // From here on `command` means the copy, which m_owned keeps until Clear(). A descriptor used
    // in place is accepted without a callback.
    if (krsCmdNeedsCopy(command) == 1) {
        if (!command->m_pfnCallback)
            return E_INVALIDARG;
        krsCmd* copy = new krsCmd();
        *copy = *command;
        m_owned.Add(copy);
        command = copy;
    }
    // With a global prefix of "XY", the name "line" becomes the host command "XYLINE". The local
    // name keeps its letter case behind the local prefix; without one, the global host name serves
    // for both.
    KrsStringW hostGlobal;
    if (!(command->m_nFlags & krsCmd::kNoProductPrefix))
        hostGlobal = GetCommandPrefix(false);
    hostGlobal += key;
    KrsStringW hostLocal;
    if (command->m_szLocalName[0]) {
        hostLocal = GetCommandPrefix(true);
        hostLocal += command->m_szLocalName;
    } else {
        hostLocal = hostGlobal;
    }
    // Checked on the upper-cased key before the maps or the host are touched, so "Line" after
    // "LINE" fails and leaves the first registration in place.
    if (m_byName.count(std::wstring_view(key, static_cast<size_t>(key.GetLength()))))
        return E_FAIL;
    m_byName.emplace(std::wstring(key, static_cast<size_t>(key.GetLength())), command);
    m_registered.Add(command);
    // No host call may happen in this state. The key is kept without a prefix, as
    // RegisterDeferredCommands looks it up in m_byName and adds the prefix itself.
    if (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES) {
        m_deferred.Add(key);
        return S_OK;
    }
    acedRegCmds()->addCommand(krsProductCommandGroup(), hostGlobal, hostLocal,
                              static_cast<int>(command->m_nFlags & KRS_CMD_IMMEDIATE_HOST_FLAGS), Dispatch,
                              nullptr, -1, nullptr);
    if (command->m_pszHelpReference && command->m_pszHelpReference[0]) {
        KrsStringW file, topic;
        krsSplitHelpReference(command->m_pszHelpReference, krsContextText(KRS_TEXT_HELP_FILE), &file, &topic);
        // A reference too short to yield a topic registers no help.
        if (!topic.IsEmpty())
            acedSetFunHelp(hostGlobal, file, topic, 0);
    }
    return S_OK;
}

// Every command dispatched looks its name up, so the look-up makes no string: the key is upper-cased on
// the stack (a name of 64 characters or more in a string of its own).
krsCmd* CKrsCommandManager::lookup(const wchar_t* name) const {
    wchar_t buffer[kShortName];
    std::wstring spill;
    const auto found = m_byName.find(upperCaseKey(name, buffer, spill));
    return found != m_byName.end() ? found->second : nullptr;
}

krsCmd* CKrsCommandManager::FindCommand(const wchar_t* name, AcApDocument* /*document*/) const {
    const wchar_t* wanted = name ? name : L"";
    // Dispatch relies on this branch: it passes an empty name to mean the command the host is
    // running now. Without event services the name stays empty and finds nothing.
    if (!*wanted)
        if (KrsEventServices* events = krsEventServices())
            wanted = events->runningCommandName();
    if (krsCmd* command = lookup(wanted))
        return command;
    if (!krsFindsPrefixedCommands(krsContextProductId()))
        return nullptr;
    const KrsStringW prefix = GetCommandPrefix(false);
    const int length = prefix.GetLength();
    if (length == 0)
        return nullptr;
    // Host names carry the prefix but registry keys do not. With the prefix "XY", both "XYLINE"
    // and "krline" are looked up again as "LINE". The "kr" test can succeed only for a prefix of
    // two characters, so `length` is the right amount to skip in either case.
    if (krsStartsWithNoCase(wanted, prefix, length) || krsStartsWithNoCase(wanted, L"kr", length))
        return lookup(wanted + length);
    return nullptr;
}

bool CKrsCommandManager::IsCommandRunning(AcApDocument* document) const {
    return std::find(m_runningIn.begin(), m_runningIn.end(), document) != m_runningIn.end();
}

// The marks are a short list (a document or two): marking and unmarking at every command keep its
// storage, where a map made and freed its table each time its only entry came and went.
void CKrsCommandManager::MarkCommandRunning(AcApDocument* document) {
    // One entry per document at most, so a single RemoveCommandMark clears the mark however often
    // it was set.
    if (!IsCommandRunning(document))
        m_runningIn.push_back(document);
}

void CKrsCommandManager::RemoveCommandMark(AcApDocument* document) {
    const auto found = std::find(m_runningIn.begin(), m_runningIn.end(), document);
    if (found != m_runningIn.end())
        m_runningIn.erase(found);
}

void CKrsCommandManager::RegisterDeferredCommands() {
    const KrsStringW prefix = GetCommandPrefix(false);
    for (int i = m_deferred.GetSize() - 1; i >= 0; --i) {
        krsCmd* command = lookup(m_deferred[i]);
        // A kept name without a descriptor is passed over, and the loop goes on with the rest.
        if (!command)
            continue;
        KrsStringW hostName;
        if (!(command->m_nFlags & krsCmd::kNoProductPrefix))
            hostName = prefix;
        hostName += m_deferred[i];
        // Global and local host names are the same here. The mask drops just bits 24 and 25, so
        // more of the descriptor's flags reach the host than at immediate registration.
        acedRegCmds()->addCommand(krsProductCommandGroup(), hostName, hostName,
                                  static_cast<int>(command->m_nFlags & KRS_CMD_DEFERRED_HOST_FLAGS), Dispatch,
                                  nullptr, -1, nullptr);
    }
}

void CKrsCommandManager::Dispatch() {
    CKrsCommandManager& registry = gCommandManager;
    AcApDocument* document = acDocManager->curDocument();
    krsCmd* command = registry.FindCommand(L"", document);
    if (!command)
        return;
    // Must be read before MarkCommandRunning below, which would make every command look nested.
    const bool nested = registry.IsCommandRunning(document);
    const HINSTANCE resources = AfxGetResourceHandle();
    gGateModule.commandDispatching = true;
    bool activationDisabled = false;
    // Activation is switched off only if it is on now, and the flag records success. A nested
    // command that finds it already off therefore does not switch it back on while the outer one
    // still runs.
    if (!(command->m_nFlags & krsCmd::kNoDocumentLock) && acDocManager->isDocumentActivationEnabled())
        activationDisabled = acDocManager->disableDocumentActivation() == Acad::eOk;
    registry.MarkCommandRunning(document);
    KRS_TrackToolTip(0, 0, nullptr, krsWorkID(), 1);
    try {
        command->execute(nullptr);
    } catch (...) {
        // Catching everything keeps exceptions out of the host's callback and lets the restoring
        // steps below run. The main window is enabled again in case the command stopped while it
        // was disabled.
        EnableWindow(mainWindow(), TRUE);
    }
    if (activationDisabled)
        acDocManager->enableDocumentActivation();
    gGateModule.commandDispatching = false;
    // MFC loads resources through this handle, so one left changed by a command would send later
    // look-ups to another module.
    if (AfxGetResourceHandle() != resources) {
        if (krsAssertionsOn())
            krsAssertionFailed("Alarm!!! Resource handle changed!", __FILE__, __LINE__);
        krsTraceW(L"Alarm!!! Resource handle changed!", __FILE__, __LINE__);
        AfxSetResourceHandle(resources);
    }
    // A nested command leaves the mark to the outermost one, which is still running in the
    // document.
    if (!nested)
        registry.RemoveCommandMark(document);
}

void CKrsCommandManager::ExecuteCommand(const wchar_t* commandLine, bool usePrefix, void* data, bool raw) {
    if (krsContextFlags() & KRS_CONTEXT_NO_HOST_FEATURES)
        return;
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        // Without a current document the first one the iterator gives is made current, as the text
        // needs a document to go to. With no document open, nothing is run.
        std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
        if (documents && !documents->done())
            document = documents->document();
        if (!document)
            return;
        acDocManager->setCurDocument(document, AcAp::kNone, false);
    }
    const KrsArray<KrsStringW> tokens = krsSplitCommandLine(commandLine);
    if (tokens.GetSize() == 0)
        return;
    const wchar_t* name = tokens[0];
    // Leading underscores are host syntax for global names and not part of a registry key: "_LINE"
    // is looked up as "LINE".
    while (*name == L'_')
        ++name;
    krsCmd* command = FindCommand(name, document);
    // A set cancel mark makes the line count as not nested, so it is queued even while a command
    // runs. The mark must be read before it is cleared, and it affects this one call only.
    const bool nested = !m_bCancel && IsCommandRunning(document);
    m_bCancel = false;

    std::wstring text;
    if (command) {
        // A known command is written with its registered name, whatever form the caller typed.
        // With `usePrefix` and the prefix "XY", a command registered as LINE gives "_XYLINE".
        text = L"_";
        if (usePrefix && !(command->m_nFlags & krsCmd::kNoProductPrefix))
            text += static_cast<const wchar_t*>(GetCommandPrefix(false));
        text += command->m_szGlobalName;
    } else {
        text = raw ? L"" : L"_";
        text += static_cast<const wchar_t*>(tokens[0]);
    }

    // `raw` forces queuing even inside a running command. Queued text runs after this call has
    // returned, and `data` does not go with it.
    if (!nested || raw) {
        // A quoted part of the line stays one answer in the text the host reads.
        for (int i = 1; i < tokens.GetSize(); ++i) {
            text += L' ';
            text += asOneAnswer(tokens[i]);
        }
        if (!text.empty()) {
            // Exactly one blank ends the text, because the host takes a blank as Enter: none would
            // leave the last answer open, and several could answer further prompts.
            text = trimRight(text) + L" ";
            krs_sendStringToExecute(text.c_str(), document, true);
        }
        for (int i = 0; i < 2; ++i) {
            HWND window = mainWindow();
            PostMessageW(window, kNullMessage, 0, 0);
            SetFocus(window);
        }
        return;
    }
    // Inside a running command a bare name calls the descriptor directly, without a new host
    // command. This is the one path that hands over `data`.
    if (command && tokens.GetSize() == 1) {
        command->execute(data);
        return;
    }
    if (tokens.GetSize() - 1 > kMostCommandArguments)
        return; // acedCommand takes at most five further tokens: nothing is run

    // Must stay in scope until runThroughHost returns, since its destructor restores CMDECHO. The
    // tokens go as separate strings here, so they need no quotes.
    CommandEchoOff echoOff;
    runThroughHost(text, tokens);
}
