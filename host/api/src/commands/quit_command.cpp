// QUIT: the host ends. The editor reactors hear beginQuit; each open drawing is offered to be saved
// ("Save changes to NAME? [Yes/No/Cancel] <Yes>: "); Cancel (or ESC) keeps the host running and the
// reactors hear quitAborted; otherwise they hear quitWillStart, every drawing closes (with its close
// events) and the host ends once the command is over: what is left of the input is not run.
#include "commands/edit_support.h"
#include "host_state.h"

using namespace cadhost::detail;

namespace {

constexpr size_t kAnswer = 1024;

// False when the person cancelled.
bool offerToSave(AcApDocument* document) {
    const std::wstring prompt =
        L"\nSave changes to " + std::wstring(document->docTitle()) + L"? [Yes/No/Cancel] <Yes>: ";
    ACHAR answer[kAnswer];
    acedInitGet(0, L"Yes No Cancel");
    const int rc = acedGetKword(prompt.c_str(), answer, kAnswer);
    if (rc == RTCAN || (rc == RTNORM && std::wstring(answer) == L"Cancel"))
        return false;
    if (rc == RTNORM && std::wstring(answer) == L"No")
        return true;
    // Yes, or Enter: a drawing never saved asks for its name.
    std::wstring name = document->database()->filename();
    if (name.empty()) {
        ACHAR typed[kAnswer];
        if (acedGetString(1, L"\nSave drawing as: ", typed, kAnswer) != RTNORM)
            return false;
        name = typed;
    }
    saveTo(document, name);
    return true;
}

void quitCommand() {
    notifyEditor("beginQuit()", [](AcEditorReactor* r) { r->beginQuit(); });
    std::vector<AcApDocument*> documents;
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step())
        documents.push_back(it->document());
    for (AcApDocument* document : documents) {
        acDocManager->setCurDocument(document);
        if (!offerToSave(document)) {
            notifyEditor("quitAborted()", [](AcEditorReactor* r) { r->quitAborted(); });
            return;
        }
    }
    notifyEditor("quitWillStart()", [](AcEditorReactor* r) { r->quitWillStart(); });
    closeAllDocuments();
    requestQuit();
}

} // namespace

namespace cadhost::detail {

void registerQuitCommand() {
    addHostCommands({{L"QUIT", quitCommand}});
}

} // namespace cadhost::detail
