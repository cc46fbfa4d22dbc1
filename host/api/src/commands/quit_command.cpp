// Closing drawings and quitting the host as a person does: a drawing with unsaved changes asks whether
// to save them first. QUIT and EXIT (and the main window's close) fire the host's quit events and end
// the run once every changed drawing is settled; cancelling any question keeps the host running.
#include "host_state.h"

#include "windows.h"

#include <memory>

using namespace cadhost::detail;

namespace {

std::vector<AcApDocument*> openDocuments() {
    std::vector<AcApDocument*> documents;
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; it && !it->done(); it->step())
        documents.push_back(it->document());
    return documents;
}

void quitCommand() {
    quitHost();
}

} // namespace

namespace cadhost::detail {

bool settleUnsavedChanges(AcApDocument* document) {
    if (!cadhost::db::hasUnsavedChanges(document->database()))
        return true;
    const std::wstring question = L"Save changes to " + std::wstring(document->docTitle()) + L"?";
    switch (MessageBoxW(adsw_acadMainWnd(), question.c_str(), L"cadhost", MB_YESNOCANCEL)) {
    case IDYES:
        return saveDocument(document);
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool closeDocumentAsked(AcApDocument* document) {
    return settleUnsavedChanges(document) && cadhost::closeDocument(document);
}

bool quitHost() {
    fireQuitEvent(QuitEvent::Begin);
    for (AcApDocument* document : openDocuments())
        if (!settleUnsavedChanges(document)) {
            fireQuitEvent(QuitEvent::Aborted);
            writeLine(L"\nThe host keeps running.\n");
            return false;
        }
    fireQuitEvent(QuitEvent::WillStart);
    requestQuit();
    return true;
}

void registerQuitCommands() {
    addHostCommands({{L"QUIT", quitCommand}, {L"EXIT", quitCommand}});
}

} // namespace cadhost::detail
