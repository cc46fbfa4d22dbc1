// The editor reactors' events beyond commands: their default answers, and how the host tells them.
// Every event is a journal entry first, then a call of each reactor in the order they were added. A
// reactor that throws does not stop the host: the first throw of a reactor class in an event is
// reported on the command line, later ones only in the journal.
#include "host_state.h"

#include <set>
#include <typeinfo>
#include <utility>

using namespace cadhost::detail;

// The empty bodies let a reactor override just the events it needs; the host can tell it the rest
// without effect.
void AcEditorReactor::lispWillStart(const ACHAR*) {}
void AcEditorReactor::lispEnded() {}
void AcEditorReactor::lispCancelled() {}
void AcEditorReactor::beginDwgOpen(const ACHAR*) {}
void AcEditorReactor::endDwgOpen(const ACHAR*, AcDbDatabase*) {}
void AcEditorReactor::dwgFileOpened(AcDbDatabase*, const ACHAR*) {}
void AcEditorReactor::initialDwgFileOpenComplete(AcDbDatabase*) {}
void AcEditorReactor::databaseToBeDestroyed(AcDbDatabase*) {}
void AcEditorReactor::beginSave(AcDbDatabase*, const ACHAR*) {}
void AcEditorReactor::saveComplete(AcDbDatabase*, const ACHAR*) {}
void AcEditorReactor::abortSave(AcDbDatabase*) {}
void AcEditorReactor::beginClose(AcDbDatabase*) {}
void AcEditorReactor::beginDocClose(AcDbDatabase*) {}
void AcEditorReactor::docCloseWillStart(AcDbDatabase*) {}
void AcEditorReactor::beginInsert(AcDbDatabase*, const ACHAR*, AcDbDatabase*) {}
void AcEditorReactor::otherInsert(AcDbDatabase*, AcDbIdMapping&, AcDbDatabase*) {}
void AcEditorReactor::endInsert(AcDbDatabase*) {}
void AcEditorReactor::abortInsert(AcDbDatabase*) {}
void AcEditorReactor::beginDeepClone(AcDbDatabase*, AcDbIdMapping&) {}
// The status behind the pointer stays as it was, so a caller that reads it after the event must
// have set it beforehand.
void AcEditorReactor::beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus*) {}
void AcEditorReactor::abortDeepClone(AcDbIdMapping&) {}
void AcEditorReactor::endDeepClone(AcDbIdMapping&) {}
// The point pointer is passed by reference for a reactor to replace; here it keeps the caller's
// value.
void AcEditorReactor::beginWblock(AcDbDatabase*, AcDbDatabase*, const AcGePoint3d*&) {}
void AcEditorReactor::otherWblock(AcDbDatabase*, AcDbIdMapping&, AcDbDatabase*) {}
void AcEditorReactor::endWblock(AcDbDatabase*) {}
void AcEditorReactor::abortWblock(AcDbDatabase*) {}
void AcEditorReactor::wblockNotice(AcDbDatabase*) {}
void AcEditorReactor::beginAttach(AcDbDatabase*, const ACHAR*, AcDbDatabase*) {}
void AcEditorReactor::otherAttach(AcDbDatabase*, AcDbDatabase*) {}
void AcEditorReactor::endAttach(AcDbDatabase*) {}
void AcEditorReactor::abortAttach(AcDbDatabase*) {}
void AcEditorReactor::beginRestore(AcDbDatabase*, const ACHAR*, AcDbDatabase*) {}
void AcEditorReactor::endRestore(AcDbDatabase*) {}
void AcEditorReactor::abortRestore(AcDbDatabase*) {}
void AcEditorReactor::xrefSubcommandAttachItem(AcDbDatabase*, int, const ACHAR*) {}
void AcEditorReactor::xrefSubcommandBindItem(AcDbDatabase*, int, AcDbObjectId) {}
void AcEditorReactor::xrefSubcommandDetachItem(AcDbDatabase*, int, AcDbObjectId) {}
void AcEditorReactor::xrefSubcommandReloadItem(AcDbDatabase*, int, AcDbObjectId) {}
void AcEditorReactor::xrefSubcommandUnloadItem(AcDbDatabase*, int, AcDbObjectId) {}
void AcEditorReactor::undoSubcommandAuto(int, bool) {}
void AcEditorReactor::undoSubcommandControl(int, int) {}
void AcEditorReactor::undoSubcommandBegin(int) {}
void AcEditorReactor::undoSubcommandEnd(int) {}
void AcEditorReactor::undoSubcommandMark(int) {}
void AcEditorReactor::undoSubcommandBack(int) {}
void AcEditorReactor::undoSubcommandNumber(int, int) {}
void AcEditorReactor::beginQuit() {}
void AcEditorReactor::quitAborted() {}
void AcEditorReactor::quitWillStart() {}
void AcEditorReactor::modelessOperationWillStart(const ACHAR*) {}
void AcEditorReactor::modelessOperationEnded(const ACHAR*) {}
void AcEditorReactor::sysVarWillChange(const ACHAR*) {}
void AcEditorReactor::sysVarChanged(const ACHAR*, bool) {}
void AcEditorReactor::layoutToBeSwitched(const ACHAR*, const ACHAR*) {}
void AcEditorReactor::layoutSwitched(const ACHAR*) {}

namespace cadhost::detail {

// The reactor is looked at only in the handler, to name its class. It must not be null, since
// typeid on a null pointer's target throws, and that throw would leave the handler.
void callReactor(const std::string& event, const AcRxObject* reactor, const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        // The set is built at the first throw and never destroyed, so a reactor that fails during
        // shutdown still finds it.
        static std::set<std::pair<std::string, std::string>>& reported =
            *new std::set<std::pair<std::string, std::string>>;
        // The dynamic class counts, not the instance: two reactors of one class that fail in the
        // same event share a single report.
        const std::string kind = typeid(*reactor).name();
        // Cutting at the bracket drops the arguments, so "beginSave(a.dwg)" and "beginSave(b.dwg)"
        // both count as beginSave. An entry without a bracket is kept whole, as find then gives
        // npos.
        const std::string name = event.substr(0, event.find('('));
        // This comes before the test for a first report, so the journal gets a line for each
        // throw.
        cadhost::record("reactorThrew(" + name + ")");
        // insert answers true just when the pair is new; the same class failing in another event
        // is a new pair and is reported again.
        if (reported.insert({kind, name}).second)
            writeLine(L"\nA reactor failed in " + widen(name) + L"; the host goes on.\n");
    }
}

// The entry serves twice: as the journal line, and as the text from which callReactor takes the
// event's name.
void notifyEditor(const std::string& entry, const std::function<void(AcEditorReactor*)>& call) {
    cadhost::record(entry);
    // A reactor's call may remove another one whose turn is still to come, so each is checked
    // again right before it is called.
    for (AcEditorReactor* reactor : liveEditorReactors())
        if (isEditorReactorLive(reactor))
            callReactor(entry, reactor, [&] { call(reactor); });
}

std::string databaseName(const AcDbDatabase* database) {
    if (!database)
        return "null";
    // An open document's title wins over the file name; only a database without a document is
    // named by its file.
    if (AcApDocument* document = acDocManager->document(database))
        return narrow(document->docTitle());
    std::wstring file = database->filename();
    if (file.empty())
        return "unnamed";
    // For "C:\jobs\plan.dwg" the last separator is at 7 and the text from 8 on is "plan.dwg".
    // Without a separator npos + 1 wraps to 0 and the whole name stays.
    return narrow(file.substr(file.find_last_of(L"\\/") + 1));
}

} // namespace cadhost::detail
