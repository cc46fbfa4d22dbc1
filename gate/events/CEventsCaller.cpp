// The host reactor: construction, documents attached and detached, command start and end with the
// command's kind and nesting depth.
#include "events/CEventsCaller.h"

#include "events/CSuperMonitor.h"
#include "events/KrsCommandEndPasses.h"
#include "events/KrsOpenPasses.h"
#include "kernel/KrsReactorSyncQueue.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsEventServices.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsHostWrappers.h"
#include "KRSTypes/KrsFailure.h"
#include "kernel/KrsPlatformContext.h"
#include "documents/CIdsManager.h"
#include "documents/CKrConstructionLine.h"
#include "events/KrsTransientGraphics.h"
#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "KRSTypes/KrsTrace.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"

#include <algorithm>
#include <memory>
#include <string>

CEventsCaller gEventsCaller;
CSuperMonitor gSuperMonitor;
bool gSavingDrawing = false;
bool gDimensionCommandActive = false;
bool gCacheStdProperties = false;

namespace {

struct ApplicationName {
    const wchar_t* wide;
    const char* narrow;
};
constexpr ApplicationName kApplicationNames[] = {{L"KRS_DIM1", "KRS_DIM1"}, {L"KrsXdata5", "KrsXdata5"}};

// The hub's answers to the kernel.
class HubServices : public KrsEventServices {
public:
    const wchar_t* runningCommandName() override { return gEventsCaller.commandName().c_str(); }
    void refreshTransientGraphics() override { krsRefreshTransientGraphics(); }
};

HubServices gHubServices;
KrsServiceInstallation<KrsEventServices> gHubServicesInstallation;

// The object manager's command states.
constexpr int32_t kUndoCommandState = 0x10;
constexpr int32_t kPasteCommandState = 0x40;
constexpr int32_t kTrimCommandState = 0x200;
// The platform's registered command flag: undo recording is off while the command runs.
constexpr uint32_t kCommandWithoutUndo = 0x800000;

// Case folding maps each character to one character, so names of different lengths never match: most
// of the names a command is compared with at its start and end are passed by their length alone.
bool sameName(const std::wstring& name, const wchar_t* other) {
    return std::char_traits<wchar_t>::length(other) == name.size() && lstrcmpiW(name.c_str(), other) == 0;
}

bool isOneOf(const std::wstring& name, std::initializer_list<const wchar_t*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&name](const wchar_t* other) { return sameName(name, other); });
}

bool isUndoName(const std::wstring& name) {
    return isOneOf(name, {L"U", L"UNDO", L"MUNDO"});
}
bool isRedoName(const std::wstring& name) {
    return isOneOf(name, {L"REDO", L"MREDO"});
}

// A command kind assigned at command start by name: the first matching row applies.
struct CommandKindRow {
    const wchar_t* names[4]; // the unused ones null
    int32_t kind;            // -1: the kind stays
    int32_t objectManagerState;
    bool refClose;
};
const CommandKindRow kCommandKinds[] = {
    {{L"eXplode", L"krExplodeAll", L"krEx", L"krFEx"}, 8, 0, false},
    {{L"REFCLOSE"}, -1, 0, true},
    {{L"erase"}, 4, 0, false},
    {{L"COPY"}, 1, 0, false},
    {{L"CUTCLIP"}, 16, 0, false},
    {{L"COPYCLIP"}, 2, 0, false},
    {{L"PASTE", L"PASTECLIP"}, -1, kPasteCommandState, false},
    {{L"trim"}, 32, kTrimCommandState, false},
    {{L"extend"}, 32, 0, false},
    {{L"grip_stretch", L"stretch"}, KRS_COMMAND_KIND_STRETCH, 0, false},
    {{L"grip_popup"}, 128, 0, false},
};

bool isDimensionCommand(const std::wstring& name) {
    return isOneOf(name, {L"dimlinear", L"qdim", L"dimaligned", L"dimhorizontal", L"dimvertical",
                          L"dimrotated", L"dimarc", L"dimordinate", L"dimradius", L"dimjogged",
                          L"dimdiameter", L"dimangular", L"dimbaseline", L"dimcontinue"});
}

// The commands after whose outermost end nothing stays selected on the platform's side.
bool clearsSelection(const std::wstring& name) {
    return isOneOf(name,
                   {L"COPY", L"MOVE", L"SCALE", L"ROTATE", L"ERASE", L"STRETCH", L"DROPGEOM", L"MIRROR"});
}

void traceVerbose(const wchar_t* format, const ACHAR* name) {
    if (!gbVerbose)
        return;
    KrsStringW text;
    text.Format(format, name ? name : L"");
    krsTraceString(text, "DIZEzovUded", __LINE__);
}

bool readCacheStdProperties() {
    IKrContext* context = gpKrContext;
    IKrSettingsNode* settings = context ? context->GetSettingsNode(L"Gate") : nullptr;
    if (!settings)
        return false;
    const bool on = settings->GetInt(L"CacheStdProperties", 0) != 0;
    settings->Release();
    return on;
}

void setObjectManagerCommandState(int32_t state) {
    if (IKrObjManager* objects = gpKrObjManager)
        objects->OnCommandEnded(state);
}

bool objectManagerHasSelectionState() {
    IKrObjManager* objects = gpKrObjManager;
    return objects && (objects->GetState() & 0x200) != 0;
}

void setWorkingUndoRecording(bool on) {
    if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase())
        database->disableUndoRecording(!on);
}

// The id map's deferred removals take effect at every command boundary, so a binding removed during
// a command stays usable until the command is over.
void flushDeferredUnbinds() {
    if (gpIdsManager)
        gpIdsManager->flushPendingUnbinds();
}

} // namespace

CEventsCaller::CEventsCaller() : m_pDispatcher(GetNativeEventsDispatcher()) {}

CEventsCaller::~CEventsCaller() {
    m_pDispatcher = nullptr;
}

void krsInstallEventServices() {
    gHubServicesInstallation.install(&gHubServices);
    gpPendingReactorSync = &gEventsCaller.m_pendingReactorSync;
    krsInstallGripInputServices();
}

void krsRemoveEventServices() {
    gHubServicesInstallation.remove();
    if (gpPendingReactorSync == &gEventsCaller.m_pendingReactorSync)
        gpPendingReactorSync = nullptr;
    krsRemoveGripInputServices();
}

int32_t CEventsCaller::commandKind() {
    return gKrsEventState.commandKind;
}

void CEventsCaller::setCommandKind(int32_t kind) {
    gKrsEventState.commandKind = kind;
}

void krsRegisterApplicationNames(AcDbDatabase* database) {
    for (const ApplicationName& name : kApplicationNames) {
        if (gGateProfile.narrowApplicationNames)
            acdbRegApp(name.narrow, database);
        else
            acdbRegApp(name.wide, database);
    }
}

void CEventsCaller::attachAllDocuments() {
    std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
    for (; documents && !documents->done(); documents->step()) {
        AcApDocument* pDoc = documents->document();
        CONTINUEERRIF(!pDoc, E_FAIL);
        krsRegisterApplicationNames(pDoc->database());
        krsCleanNeverSavedDrawing(pDoc);
        attachDocument(pDoc);
    }
}

void CEventsCaller::detachAllDocuments() {
    std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
    for (; documents && !documents->done(); documents->step())
        detachDocument(documents->document());
}

void CEventsCaller::attachDocument(AcApDocument* document) {
    if (!document)
        return;
    if (AcDbDatabase* database = document->database())
        database->addReactor(databaseFace());
    if (AcEdInputPointManager* manager = document->inputPointManager())
        manager->addInputContextReactor(inputContextFace());
}

void CEventsCaller::detachDocument(AcApDocument* document) {
    if (!document)
        return;
    if (AcDbDatabase* database = document->database())
        database->removeReactor(databaseFace());
    if (AcEdInputPointManager* manager = document->inputPointManager())
        manager->removeInputContextReactor(inputContextFace());
}

void CEventsCaller::normalizeCommandName(const wchar_t* name, std::wstring& normalized) {
    const KrsStringW prefix = krsContextText(KRS_TEXT_GLOBAL_PREFIX);
    const int prefixLength = prefix.GetLength();
    const int nameLength = name ? lstrlenW(name) : 0;
    if (prefixLength > 0 && nameLength > prefixLength && krsStartsWithNoCase(name, prefix, prefixLength)) {
        normalized.assign(L"kr");
        normalized.append(name + prefixLength);
        return;
    }
    normalized.assign(name ? name : L"");
}

void CEventsCaller::commandWillStart(const ACHAR* commandName) {
    traceVerbose(L"commandWillStart \"%s\"", commandName);
    normalizeCommandName(commandName, m_commandName);
    if (const krsCmd* command = gCommandManager.FindCommand(m_commandName.c_str(), nullptr)) {
        AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
        if ((command->m_nFlags & kCommandWithoutUndo) && database && database->undoRecording()) {
            m_undoOffCommand = m_commandName.c_str();
            database->disableUndoRecording(true);
        }
    }
    flushDeferredUnbinds();
    m_pendingReactorSync.RemoveAll();
    if (isUndoName(m_commandName) || isRedoName(m_commandName)) {
        // Undo and redo are no commands of their own to the platform: no depth, no onCommand.
        setObjectManagerCommandState(kUndoCommandState);
        return;
    }
    for (const CommandKindRow& row : kCommandKinds) {
        if (std::none_of(std::begin(row.names), std::end(row.names),
                         [this](const wchar_t* name) { return name && sameName(m_commandName, name); }))
            continue;
        if (row.kind >= 0)
            setCommandKind(row.kind);
        if (row.refClose)
            gKrsEventState.refCloseRunning = true;
        if (row.objectManagerState)
            setObjectManagerCommandState(row.objectManagerState);
        break;
    }
    gDimensionCommandActive = isDimensionCommand(m_commandName);
    gSuperMonitor.setActive(false);
    ++m_commandDepth;
    gCacheStdProperties = readCacheStdProperties();
    if (m_pDispatcher)
        m_pDispatcher->onCommand(m_commandName.c_str(), true);
}

void CEventsCaller::commandEnded(const ACHAR* commandName) {
    traceVerbose(L"commandEnded \"%s\"", commandName);
    onCommandEnd(commandName);
    krsConstructionLineCommandEnded(commandName, false);
}
void CEventsCaller::commandCancelled(const ACHAR* commandName) {
    traceVerbose(L"commandCancelled \"%s\"", commandName);
    onCommandEnd(commandName);
    krsConstructionLineCommandEnded(commandName, true);
}
void CEventsCaller::commandFailed(const ACHAR* commandName) {
    traceVerbose(L"commandFailed \"%s\"", commandName);
    onCommandEnd(commandName);
    krsConstructionLineCommandEnded(commandName, true);
}

// A modeless operation of the host (a property changed from the Properties palette) counts as a
// command named by its context text.
void CEventsCaller::modelessOperationWillStart(const ACHAR* context) {
    commandWillStart(context);
}
void CEventsCaller::modelessOperationEnded(const ACHAR* context) {
    commandEnded(context);
}

void CEventsCaller::onCommandEnd(const ACHAR* commandName) {
    gDimensionCommandActive = false;
    std::wstring name;
    normalizeCommandName(commandName, name);
    const bool undoOrRedo = isUndoName(name) || isRedoName(name);
    if (undoOrRedo) {
        if (m_pDispatcher) {
            if (isUndoName(name))
                m_pDispatcher->onUndone();
            else
                m_pDispatcher->onRedone();
        }
        m_pendingReactorSync.RemoveAll();
    } else {
        if (sameName(name, L"REFCLOSE"))
            gKrsEventState.refCloseRunning = false;
        // DROPGEOM leaves nothing selected on the platform's side.
        if (sameName(name, L"dropgeom"))
            endSSGet(Acad::eNormal, AcDbObjectIdArray());
        krsSyncPendingReactors(m_pendingReactorSync);
        if (m_pDispatcher && objectManagerHasSelectionState())
            m_pDispatcher->onEvent(KRS_NATIVE_EVENT_SELECTION_STATE, nullptr, 0);
        if (m_pDispatcher)
            m_pDispatcher->onCommand(name.c_str(), false);
    }
    if (m_commandDepth <= 1)
        setObjectManagerCommandState(0);
    flushDeferredUnbinds();
    setCommandKind(0);
    acedGrText(-3, L"", 0);
    // As the host counts it: undo and redo never raised the depth, but their end lowers it.
    if (m_commandDepth > 0)
        --m_commandDepth;
    if (m_commandDepth == 0) {
        m_commandName.clear();
        // The gate transactions left open end with the command, so none outlives a failed command.
        krsEndAllTransactions();
        if (m_pDispatcher && clearsSelection(name))
            m_pDispatcher->onSelectionChanged(krsWorkIDArray());
    }
    if (!undoOrRedo) {
        if (m_commandDepth == 0)
            gSuperMonitor.setActive(true);
        convertWatchedDimensions(m_watchedDimensions);
    }
    // A cancel the native gate asked for lasts until the command is over.
    gCommandManager.SetCancelMark(false);
    if (!m_undoOffCommand.IsEmpty() && lstrcmpW(m_undoOffCommand, name.c_str()) == 0) {
        m_undoOffCommand.Empty();
        setWorkingUndoRecording(true);
    }
    // The platform's regeneration command ends with the host's own.
    if (commandName && lstrcmpiW(commandName, L"ptregen") == 0)
        krs_sendStringToExecute(L"_regen ", acDocManager->curDocument(), false);
}
