// The reactor hub: command names and depth, the application names of the drawings.
#include "events/CEventsCaller.h"

#include "kernel/CKrsTransactionManager.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsEventServices.h"
#include "kernel/KrsPlatformContext.h"
#include "documents/CIdsManager.h"
#include "documents/CKrConstructionLine.h"
#include "documents/KrsLegacyClasses.h"
#include "documents/CKrDocumentManager.h"
#include "events/KrsTransientGraphics.h"

#include <memory>
#include <string>

CEventsCaller gEventsCaller;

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

} // namespace

void krsInstallEventServices() {
    gHubServicesInstallation.install(&gHubServices);
}

void krsRemoveEventServices() {
    gHubServicesInstallation.remove();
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
        AcApDocument* document = documents->document();
        if (!document)
            continue;
        krsRegisterApplicationNames(document->database());
        attachDocument(document);
    }
}

void CEventsCaller::detachAllDocuments() {
    std::unique_ptr<AcApDocumentIterator> documents(acDocManager->newAcApDocumentIterator());
    for (; documents && !documents->done(); documents->step())
        detachDocument(documents->document());
}

void CEventsCaller::documentCreated(AcApDocument* document) {
    if (document)
        krsConvertOpenedDrawing(document->database());
}

void CEventsCaller::documentToBeDestroyed(AcApDocument* document) {
    if (document)
        krsForgetRotnParams(document->database());
    gKrDocumentManager.removeDocumentOfApDocument(document);
}

// The per-document faces (database and input context) come with the host events.
void CEventsCaller::attachDocument(AcApDocument*) {}
void CEventsCaller::detachDocument(AcApDocument*) {}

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

// The id map's deferred removals take effect at every command boundary, so a binding removed during
// a command stays usable until the command is over.
static void flushDeferredUnbinds() {
    if (gpIdsManager)
        gpIdsManager->flushPendingUnbinds();
}

void CEventsCaller::commandWillStart(const ACHAR* commandName) {
    ++m_commandDepth;
    normalizeCommandName(commandName, m_commandName);
    flushDeferredUnbinds();
}

void CEventsCaller::commandEnded(const ACHAR* commandName) {
    commandFinished();
    krsConstructionLineCommandEnded(commandName, false);
}
void CEventsCaller::commandCancelled(const ACHAR* commandName) {
    commandFinished();
    krsConstructionLineCommandEnded(commandName, true);
}
void CEventsCaller::commandFailed(const ACHAR* commandName) {
    commandFinished();
    krsConstructionLineCommandEnded(commandName, true);
}

void CEventsCaller::commandFinished() {
    flushDeferredUnbinds();
    // A cancel the native gate asked for lasts until the command is over.
    gCommandManager.SetCancelMark(false);
    if (m_commandDepth > 0)
        --m_commandDepth;
    m_commandName.clear();
    // The gate transactions left open end with the command, so none outlives a failed command.
    krsEndAllTransactions();
}
