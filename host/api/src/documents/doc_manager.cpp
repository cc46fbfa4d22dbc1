// The document manager: documents in opening order, the current and the active one, nested document
// locks, activation switching, queued command strings, the resource-handle stack and reactors.
#include "host_state.h"
#include "xref.h"
#include "ui/ui_state.h"

#include "krs_win.h"

#include <algorithm>
#include <filesystem>
#include <typeinfo>

using namespace cadhost::detail;
using cadhost::record;

// Keeps the open documents, remembers which one is current and which is active, and tells the
// registered reactors about changes. Opening reads a drawing into a database first, wraps it in a
// document, puts that in the list and activates it. Closing makes the document current, announces
// the end, takes it off the list, destroys it and activates the last one left. One process-wide
// Manager holds the state that the AcApDocManager methods and the cadhost functions share.
// Locking, unlocking, activating and queueing text first look the document up in that list, and
// takeFault can make several calls return an error early.
struct AcApDocument::Impl {
    std::wstring fileName;
    std::wstring title;
    bool isNew = false;
    std::unique_ptr<AcDbDatabase> database;
    std::vector<AcAp::DocLockMode> locks; // innermost last
    InputSource pending;                  // strings queued by sendStringToExecute
};

namespace {

// The list owns the documents, while current and active are plain pointers into it, so
// closeDocument clears them before it destroys a document. The two can differ: setCurDocument with
// activate false moves current alone.
struct Manager {
    std::vector<std::unique_ptr<AcApDocument>> documents;
    AcApDocument* current = nullptr;
    AcApDocument* active = nullptr;
    // While this is false, activateDocument answers eLockViolation instead of changing the active
    // document. Opening and closing lift it for their own activation.
    bool activationEnabled = true;
    std::vector<AcApDocManagerReactor*> reactors;
    std::vector<HINSTANCE> resources;
    // The last number given to a new drawing. It is raised before use, so the first is
    // Drawing1.dwg, and closing a drawing does not give its number back.
    int untitled = 0;
};

// As the object is never destroyed, a reactor that is destroyed while the process exits can still
// take itself off the list.
Manager& manager() {
    static Manager& m = *new Manager; // lives as long as the process
    return m;
}

// Compares addresses and never reads through the pointer, so it can be asked about a document that
// has already been closed. Null is not managed.
bool managed(const AcApDocument* document) {
    if (!document)
        return false;
    for (auto& d : manager().documents)
        if (d.get() == document)
            return true;
    return false;
}

// A drawing saved under another name lives in that file from then on (SAVEAS, or an application's
// saveAs of the document's database): its document takes the name and title, and is no longer new.
void followSavedName(AcApDocument::Impl& impl) {
    const ACHAR* saved = impl.database ? impl.database->filename() : nullptr;
    // An empty database name means a drawing not saved yet and leaves the document as it is. An
    // unchanged name also ends here, so the getters can call this each time.
    if (!saved || !*saved || impl.fileName == saved)
        return;
    impl.fileName = saved;
    // The title is what follows the last slash of either kind: C:\work\a.dwg gives a.dwg, and a
    // name without a folder is its own title.
    const size_t slash = impl.fileName.find_last_of(L"\\/");
    impl.title = slash == std::wstring::npos ? impl.fileName : impl.fileName.substr(slash + 1);
    impl.isNew = false;
}

// Reads the title through the pointer, so anything but null must be a live document.
std::string titleOf(const AcApDocument* document) {
    return document ? narrow(document->docTitle()) : std::string("null");
}

// Walks a copy, because a reactor may add or remove reactors while it is called. Each one is
// looked up in the live list just before its turn, so a reactor removed or destroyed earlier in
// the round is skipped, and one added during the round first hears the next event.
template <typename Call> void tell(Call call) {
    std::vector<AcApDocManagerReactor*> snapshot = manager().reactors;
    for (AcApDocManagerReactor* r : snapshot) {
        auto& live = manager().reactors;
        if (std::find(live.begin(), live.end(), r) != live.end())
            callReactor("document manager event", r, [&] { call(r); });
    }
}

// The working database moves together with the current document, and both are set before the
// reactors are called, so a reactor asking for either gets the new one. The active document is not
// touched.
void makeCurrent(AcApDocument* document) {
    manager().current = document;
    acdbHostApplicationServices()->setWorkingDatabase(document ? document->database() : nullptr);
    if (document) {
        record("documentBecameCurrent(" + titleOf(document) + ")");
        tell([&](AcApDocManagerReactor* r) { r->documentBecameCurrent(document); });
    }
}

// Ranks kXWrite over kWrite over kRead by cases, not by the numbers of the enum. For kRead,
// kWrite, kRead the first replaces kNone, kWrite replaces that, and the last kRead changes
// nothing, so the result is kWrite. No locks give kNone.
AcAp::DocLockMode strongest(const std::vector<AcAp::DocLockMode>& locks) {
    AcAp::DocLockMode mode = AcAp::kNone;
    for (auto m : locks)
        if (m == AcAp::kXWrite || (m == AcAp::kWrite && mode != AcAp::kXWrite) ||
            (m == AcAp::kRead && mode == AcAp::kNone))
            mode = m;
    return mode;
}

} // namespace

// ---- documents ------------------------------------------------------------------------------------------

CADHOST_RX_DEFINE_MEMBERS(AcApDocument)

AcApDocument::AcApDocument(Impl* impl) : impl_(impl) {}
// The database, the locks and any queued strings not yet taken go with the Impl.
AcApDocument::~AcApDocument() {
    delete impl_;
}
AcDbDatabase* AcApDocument::database() const {
    return impl_->database.get();
}
// The pointer leads into the document's own string, so it holds only until the name changes or the
// document is closed. Callers that need it longer must copy it, as closeDocument does.
const ACHAR* AcApDocument::fileName() const {
    followSavedName(*impl_);
    return impl_->fileName.c_str();
}
const ACHAR* AcApDocument::docTitle() const {
    followSavedName(*impl_);
    return impl_->title.c_str();
}
bool AcApDocument::isNew() const {
    followSavedName(*impl_);
    return impl_->isNew;
}
// The effective mode of all nested locks, not the innermost one: kRead taken inside kWrite still
// reports kWrite.
AcAp::DocLockMode AcApDocument::myLockMode() const {
    return strongest(impl_->locks);
}
int AcApDocument::lockCount() const {
    return static_cast<int>(impl_->locks.size());
}

CADHOST_RX_DEFINE_MEMBERS(AcApDocManagerReactor)
AcApDocManagerReactor::~AcApDocManagerReactor() {
    // A reactor destroyed without removeReactor takes itself off the list here, which also makes a
    // tell in progress pass it over.
    auto& list = manager().reactors;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
// The events do nothing by default, so a subclass overrides just those it wants to hear.
void AcApDocManagerReactor::documentCreated(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeDestroyed(AcApDocument*) {}
void AcApDocManagerReactor::documentDestroyed(const ACHAR*) {}
void AcApDocManagerReactor::documentBecameCurrent(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeActivated(AcApDocument*) {}
void AcApDocManagerReactor::documentActivated(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeDeactivated(AcApDocument*) {}
void AcApDocManagerReactor::documentLockModeChanged(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode,
                                                    const ACHAR*) {}
void AcApDocManagerReactor::documentActivationModified(bool) {}

// ---- the manager ----------------------------------------------------------------------------------------

CADHOST_RX_DEFINE_MEMBERS(AcApDocManager)

AcApDocManager* acDocManagerPtr() {
    static AcApDocManager documents;
    return &documents;
}

AcApDocument* AcApDocManager::curDocument() const {
    return manager().current;
}
AcApDocument* AcApDocManager::mdiActiveDocument() const {
    return manager().active;
}

// A database that belongs to no document, such as one an application made for itself, gives null;
// AcAxDocLock turns that into eNoDocument.
AcApDocument* AcApDocManager::document(const AcDbDatabase* database) const {
    if (!database)
        return nullptr;
    for (auto& d : manager().documents)
        if (d->database() == database)
            return d.get();
    return nullptr;
}

int AcApDocManager::documentCount() const {
    return static_cast<int>(manager().documents.size());
}

AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() const {
    // Copies the pointers when it is made, so documents opened or closed during the walk do not
    // shift the index. The caller must not use a document that was closed since then.
    class Iterator : public AcApDocumentIterator {
    public:
        Iterator() {
            for (auto& d : manager().documents)
                documents_.push_back(d.get());
        }
        bool done() const override { return index_ >= documents_.size(); }
        void step() override { ++index_; }
        AcApDocument* document() const override { return done() ? nullptr : documents_[index_]; }

    private:
        std::vector<AcApDocument*> documents_;
        size_t index_ = 0;
    };
    // The caller owns the iterator and deletes it.
    return new Iterator;
}

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* document, AcAp::DocLockMode lockMode,
                                                 bool activate) {
    record("setCurDocument(" + titleOf(document) + ", " + std::to_string(lockMode) + ", " +
           (activate ? "true" : "false") + ")");
    if (auto fault = cadhost::takeFault("setCurDocument"))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (!managed(document))
        return Acad::eInvalidInput;
    // The switch comes before the lock and is not taken back: when the lock is refused, the error
    // is returned with the document already current.
    if (manager().current != document)
        makeCurrent(document);
    // kNone means that no lock is wanted; passed on, it would come back from lockDocument as
    // eInvalidInput.
    if (lockMode != AcAp::kNone) {
        Acad::ErrorStatus es = lockDocument(document, lockMode);
        if (es != Acad::eOk)
            return es;
    }
    return activate ? activateDocument(document) : Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* document, bool) {
    record("activateDocument(" + titleOf(document) + ")");
    if (!managed(document))
        return Acad::eInvalidInput;
    Manager& m = manager();
    // Nothing is activated here, but setCurDocument may have made another document current, so
    // current is brought back to the active one. The test stands before the one for
    // activationEnabled, so this works while activation is disabled.
    if (m.active == document) {
        if (m.current != document)
            makeCurrent(document);
        return Acad::eOk;
    }
    if (!m.activationEnabled)
        return Acad::eLockViolation;
    // Reactors can count on this order: both "to be" events come while the old document is still
    // active, then documentBecameCurrent if current changes, and documentActivated last. After the
    // active document was closed there is no previous one, and the first event is left out.
    if (AcApDocument* previous = m.active)
        tell([&](AcApDocManagerReactor* r) { r->documentToBeDeactivated(previous); });
    tell([&](AcApDocManagerReactor* r) { r->documentToBeActivated(document); });
    m.active = document;
    if (m.current != document)
        makeCurrent(document);
    record("documentActivated(" + titleOf(document) + ")");
    tell([&](AcApDocManagerReactor* r) { r->documentActivated(document); });
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* document, AcAp::DocLockMode lockMode,
                                               const ACHAR* globalCommandName, const ACHAR*, bool) {
    // Every return passes through here, so the journal shows the outcome along with the request.
    auto result = [&](Acad::ErrorStatus es) {
        record("lockDocument(" + titleOf(document) + ", " + std::to_string(lockMode) +
               ") = " + std::to_string(es));
        return es;
    };
    if (!managed(document) || lockMode == AcAp::kNone)
        return result(Acad::eInvalidInput);
    if (auto fault = cadhost::takeFault("lockDocument", document->docTitle()))
        return result(static_cast<Acad::ErrorStatus>(*fault));
    auto& locks = document->impl()->locks;
    const AcAp::DocLockMode previous = strongest(locks);
    // kXWrite shares a document with no other lock: nothing nests inside it, and it is not granted
    // on top of one. With kRead held, kWrite is granted as a second lock, but kXWrite gives
    // eLockViolation.
    if (previous == AcAp::kXWrite || (lockMode == AcAp::kXWrite && !locks.empty()))
        return result(Acad::eLockViolation);
    locks.push_back(lockMode);
    // The reactors are told of each lock, even when the effective mode stays the same, as with
    // kRead inside kWrite.
    const AcAp::DocLockMode now = strongest(locks);
    tell([&](AcApDocManagerReactor* r) {
        r->documentLockModeChanged(document, previous, now, globalCommandName ? globalCommandName : L"");
    });
    return result(Acad::eOk);
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* document) {
    auto result = [&](Acad::ErrorStatus es) {
        record("unlockDocument(" + titleOf(document) + ") = " + std::to_string(es));
        return es;
    };
    if (!managed(document))
        return result(Acad::eInvalidInput);
    auto& locks = document->impl()->locks;
    if (locks.empty())
        return result(Acad::eNotLocked);
    const AcAp::DocLockMode previous = strongest(locks);
    // Releases the innermost lock whatever its mode, so nested locks must be released in reverse
    // order. With kRead and then kWrite held, one call takes the document from kWrite back to
    // kRead.
    locks.pop_back();
    const AcAp::DocLockMode now = strongest(locks);
    tell([&](AcApDocManagerReactor* r) { r->documentLockModeChanged(document, previous, now, L""); });
    return result(Acad::eOk);
}

bool AcApDocManager::isDocumentActivationEnabled() const {
    return manager().activationEnabled;
}

Acad::ErrorStatus AcApDocManager::disableDocumentActivation() {
    record("disableDocumentActivation()");
    if (auto fault = cadhost::takeFault("disableDocumentActivation"))
        return static_cast<Acad::ErrorStatus>(*fault);
    // The state is a flag and not a count: a second call changes nothing and tells no one, and a
    // single enableDocumentActivation undoes any number of calls.
    if (manager().activationEnabled) {
        manager().activationEnabled = false;
        tell([](AcApDocManagerReactor* r) { r->documentActivationModified(false); });
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::enableDocumentActivation() {
    record("enableDocumentActivation()");
    if (auto fault = cadhost::takeFault("enableDocumentActivation"))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (!manager().activationEnabled) {
        manager().activationEnabled = true;
        tell([](AcApDocManagerReactor* r) { r->documentActivationModified(true); });
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* document, const ACHAR* text,
                                                      bool activate, bool wrapUpInactiveDoc,
                                                      bool echoString) {
    // A null text is journaled as an empty one and refused further down.
    std::string shown = narrow(text ? text : L"");
    for (auto& c : shown)
        if (c == '\n')
            c = '|'; // one journal line per call
    record("sendStringToExecute(" + titleOf(document) + ", \"" + shown + "\", " + (activate ? "1" : "0") +
           ", " + (wrapUpInactiveDoc ? "1" : "0") + ", " + (echoString ? "1" : "0") + ")");
    if (auto fault = cadhost::takeFault("sendStringToExecute"))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (!managed(document) || !text)
        return Acad::eInvalidInput;
    // The text is only queued here; takePendingInput hands it on later. It is queued before the
    // activation, so it stays in the queue even when activateDocument returns an error.
    document->impl()->pending.chunks.push_back(InputChunk{text, echoString, {}, 0, false, false, {}});
    if (activate && manager().active != document)
        return activateDocument(document);
    return Acad::eOk;
}

void AcApDocManager::pushResourceHandle(HINSTANCE resourceHandle) {
    record("pushResourceHandle()");
    manager().resources.push_back(resourceHandle);
}

void AcApDocManager::popResourceHandle() {
    record("popResourceHandle()");
    // A pop without a push leaves a journal line and changes nothing, because pop_back on an empty
    // vector is undefined.
    if (manager().resources.empty()) {
        record("popResourceHandle: the stack is empty");
        return;
    }
    manager().resources.pop_back();
}

HINSTANCE AcApDocManager::currentResourceHandle() const {
    return manager().resources.empty() ? nullptr : manager().resources.back();
}

void AcApDocManager::addReactor(AcApDocManagerReactor* reactor) {
    record("AcApDocManager::addReactor");
    auto& list = manager().reactors;
    // Null and repeated registrations are ignored, so a reactor hears each event once and a single
    // removeReactor is enough.
    if (reactor && std::find(list.begin(), list.end(), reactor) == list.end())
        list.push_back(reactor);
}

void AcApDocManager::removeReactor(AcApDocManagerReactor* reactor) {
    record("AcApDocManager::removeReactor");
    auto& list = manager().reactors;
    list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

// ---- document locks by database ----------------------------------------------------------------------

AcAxDocLock::AcAxDocLock(AcDbDatabase* database, AcAp::DocLockMode lockMode) {
    // Without a database the working one is meant, which makeCurrent sets to that of the current
    // document.
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    AcApDocument* document = acDocManager->document(database);
    if (!document) {
        status_ = Acad::eNoDocument;
        return;
    }
    status_ = acDocManager->lockDocument(document, lockMode);
    // Set only once the lock is granted, so the destructor does not release a lock that this
    // object never got.
    if (status_ == Acad::eOk)
        document_ = document;
}

AcAxDocLock::~AcAxDocLock() {
    // The document may have been closed during the life of this object, and then its locks went
    // with it. Otherwise the innermost lock is released, so objects of this kind on one document
    // must end in reverse order.
    if (document_ && managed(document_))
        acDocManager->unlockDocument(document_);
}

// ---- opening and closing (the console's and the tests' side) ------------------------------------------

namespace cadhost::detail {

void forgetDocumentReactorsOf(HMODULE module, const std::wstring& moduleName) {
    auto& list = manager().reactors;
    for (auto it = list.begin(); it != list.end();) {
        // The type information of the reactor's actual class tells which module it comes from.
        // typeid reads the reactor itself, so this has to run while the module is still loaded.
        if (moduleOfAddress(&typeid(**it)) == module) {
            record("reactorLeftBehind(" + narrow(moduleName) + ", AcApDocManagerReactor)");
            writeLine(L"\nWarning: " + moduleName +
                      L" left a document manager reactor registered; it is removed.\n");
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

void takePendingInput(AcApDocument* document, InputSource& into) {
    auto& pending = document->impl()->pending.chunks;
    // The strings go behind what the target already holds, in the order they were queued, and the
    // queue is emptied so that none is run twice. The caller must pass an open document.
    into.chunks.insert(into.chunks.end(), pending.begin(), pending.end());
    pending.clear();
}

bool queueInput(AcApDocument* document, const std::wstring& text, bool echo) {
    // Unlike sendStringToExecute, this writes no journal line and never activates the document.
    if (!managed(document))
        return false;
    document->impl()->pending.chunks.push_back(InputChunk{text, echo, {}, 0, false, false, {}});
    return true;
}

bool hasPendingInput(AcApDocument* document) {
    return managed(document) && !document->impl()->pending.chunks.empty();
}

void closeAllDocuments() {
    // Closes from the last opened to the first. Each closeDocument shortens the list and activates
    // the document that is then last, which is the next to go.
    while (!manager().documents.empty())
        cadhost::closeDocument(manager().documents.back().get());
}

// Leaves the documents and the current and active pointers alone; closeAllDocuments takes care of
// those. The next new drawing is Drawing1.dwg again.
void resetDocumentManager() {
    Manager& m = manager();
    m.activationEnabled = true;
    m.reactors.clear();
    m.resources.clear();
    m.untitled = 0;
}

} // namespace cadhost::detail

namespace cadhost {

namespace {
AcApDocument* open(const std::wstring& fileName, const std::wstring& title, bool isNew,
                   std::unique_ptr<AcDbDatabase> database = nullptr) {
    auto* impl = new AcApDocument::Impl;
    impl->fileName = fileName;
    impl->title = title;
    impl->isNew = isNew;
    impl->database = database ? std::move(database) : std::make_unique<AcDbDatabase>(true, false);
    // A new drawing has a title but no file name in its database. The empty name keeps
    // followSavedName from taking it for a saved one.
    impl->database->setFilename(isNew ? L"" : fileName.c_str());
    Manager& m = manager();
    // The document joins the list before the first event, so a reactor can already look it up or
    // lock it.
    m.documents.push_back(std::make_unique<AcApDocument>(impl));
    AcApDocument* document = m.documents.back().get();
    record("openDocument(" + titleOf(document) + ")");
    AcDbDatabase* db = document->database();
    if (!isNew) {
        notifyEditor("dwgFileOpened(" + titleOf(document) + ", " + narrow(fileName) + ")",
                     [&](AcEditorReactor* r) { r->dwgFileOpened(db, fileName.c_str()); });
        // Its external references are loaded; a missing file leaves one unresolved, and says so.
        acedXrefResolve(db, false);
    }
    documentWindowOpened(document);
    tell([&](AcApDocManagerReactor* r) { r->documentCreated(document); });
    // The flag is set directly and put back afterwards, so reactors get no
    // documentActivationModified for this short change.
    const bool enabled = m.activationEnabled;
    m.activationEnabled = true; // a drawing the person opens is always shown
    acDocManager->activateDocument(document);
    m.activationEnabled = enabled;
    notifyEditor("initialDwgFileOpenComplete(" + titleOf(document) + ")",
                 [&](AcEditorReactor* r) { r->initialDwgFileOpenComplete(db); });
    sendToModules(AcRx::kLoadDwgMsg);
    return document;
}
} // namespace

AcApDocument* openDocument(const std::wstring& fileName, bool isNew) {
    if (fileName.empty())
        return nullptr;
    // Names come in either form; the host shows them in Windows form.
    std::string posix = KrsWinToPosixPath(fileName);
    std::error_code error;
    // A missing file or a folder ends here, before any reactor is told of an opening.
    if (!isNew && !std::filesystem::is_regular_file(posix, error))
        return nullptr;
    // Makes the name independent of the current directory: from /home/a, ../b/x.dwg becomes
    // /home/b/x.dwg.
    if (!isNew)
        posix = std::filesystem::absolute(posix, error).lexically_normal().string();
    const std::wstring windows = KrsWinToWindowsPath(posix);
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name
    // becomes the title.
    const std::wstring title = windows.substr(windows.find_last_of(L'\\') + 1);
    // The drawing is read before the document exists: a file that cannot be read opens nothing. An
    // empty file is a drawing never saved (a new drawing under that name).
    auto database = std::make_unique<AcDbDatabase>(true, false);
    if (!isNew)
        notifyEditor("beginDwgOpen(" + narrow(windows) + ")",
                     [&](AcEditorReactor* r) { r->beginDwgOpen(windows.c_str()); });
    // On failure file_size returns the largest value, which is greater than 0, so the error has to
    // be tested as well.
    if (!isNew && std::filesystem::file_size(posix, error) > 0 && !error) {
        const Acad::ErrorStatus status = database->readDwgFile(windows.c_str());
        if (status != Acad::eOk) {
            // The reader's own reason says where the file went wrong; the status's text otherwise.
            const std::wstring why = database->readFailure();
            writeLine(L"\nCannot read the drawing " + fileName + L": " +
                      (why.empty() ? fileErrorReason(status, false) : why) + L".\n");
            return nullptr;
        }
    }
    // The database belongs to no document yet, so a reactor that looks up its document here finds
    // none.
    if (!isNew)
        notifyEditor("endDwgOpen(" + narrow(windows) + ")",
                     [&](AcEditorReactor* r) { r->endDwgOpen(windows.c_str(), database.get()); });
    return open(windows, title, isNew, std::move(database));
}

AcApDocument* newDocument() {
    const std::wstring title = L"Drawing" + std::to_wstring(++manager().untitled) + L".dwg";
    return open(title, title, true);
}

bool closeDocument(AcApDocument* document) {
    if (!managed(document))
        return false;
    Manager& m = manager();
    if (m.current != document)
        makeCurrent(document); // applications are told with the closing drawing current
    AcDbDatabase* db = document->database();
    notifyEditor("beginDocClose(" + titleOf(document) + ")",
                 [&](AcEditorReactor* r) { r->beginDocClose(db); });
    sendToModules(AcRx::kUnloadDwgMsg);
    record("closeDocument(" + titleOf(document) + ")");
    tell([&](AcApDocManagerReactor* r) { r->documentToBeDestroyed(document); });
    notifyEditor("beginClose(" + titleOf(document) + ")", [&](AcEditorReactor* r) { r->beginClose(db); });
    notifyEditor("databaseToBeDestroyed(" + titleOf(document) + ")",
                 [&](AcEditorReactor* r) { r->databaseToBeDestroyed(db); });
    documentClosing(document);
    forgetReferences(db);
    // Copied because documentDestroyed is sent after the document and its strings are gone.
    const std::wstring fileName = document->fileName();
    auto it = std::find_if(m.documents.begin(), m.documents.end(),
                           [&](const auto& d) { return d.get() == document; });
    // Ownership leaves the list first and the pointers are cleared before closing.reset(), so
    // nothing in the manager leads to the document while it is being destroyed.
    std::unique_ptr<AcApDocument> closing = std::move(*it);
    m.documents.erase(it);
    if (m.active == document)
        m.active = nullptr;
    m.current = nullptr;
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    closing.reset();
    tell([&](AcApDocManagerReactor* r) { r->documentDestroyed(fileName.c_str()); });
    // The last document in the list becomes active, even if the closed one was not the active one.
    // With none left, current and active stay null.
    if (!m.documents.empty()) {
        const bool enabled = m.activationEnabled;
        m.activationEnabled = true;
        acDocManager->activateDocument(m.documents.back().get());
        m.activationEnabled = enabled;
    }
    return true;
}

} // namespace cadhost

Acad::ErrorStatus AcApDocManager::appContextOpenDocument(const ACHAR* fileName) {
    const std::wstring name = fileName ? fileName : L"";
    record("appContextOpenDocument(" + cadhost::detail::narrow(name) + ")");
    if (auto fault = cadhost::takeFault("appContextOpenDocument", name))
        return static_cast<Acad::ErrorStatus>(*fault);
    if (name.empty())
        return Acad::eInvalidInput;
    std::error_code error;
    // Tested here as well as in openDocument, so that a missing file gives eFileNotFound and other
    // refusals give eFileAccessErr.
    if (!std::filesystem::is_regular_file(KrsWinToPosixPath(name), error))
        return Acad::eFileNotFound;
    return cadhost::openDocument(name) ? Acad::eOk : Acad::eFileAccessErr;
}

Acad::ErrorStatus AcApDocManager::appContextNewDocument(const ACHAR* templateName) {
    record("appContextNewDocument(" + cadhost::detail::narrow(templateName ? templateName : L"") + ")");
    if (auto fault = cadhost::takeFault("appContextNewDocument"))
        return static_cast<Acad::ErrorStatus>(*fault);
    return cadhost::newDocument() ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcApDocManager::appContextCloseDocument(AcApDocument* document) {
    // The title is read only from a document in the list; null or a closed one is journaled as
    // unknown.
    record("appContextCloseDocument(" + (managed(document) ? titleOf(document) : std::string("unknown")) +
           ")");
    if (auto fault = cadhost::takeFault("appContextCloseDocument"))
        return static_cast<Acad::ErrorStatus>(*fault);
    return cadhost::closeDocument(document) ? Acad::eOk : Acad::eInvalidInput;
}
