// Documents: opening and closing with the reactors told in order, current and active documents,
// nested locks and their statuses, activation switching, the resource-handle stack.
#include "common/host_fixture.h"

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <unistd.h>

namespace {

using krs::test::CallJournal;
using krs::test::HostTest;

// Drives the document manager through opening, saving, locking, activating and closing, and checks
// both the state it reports and the calls its reactors receive. RecordingReactor turns the
// notifications into lines of text, naming documents through title(), and a test compares the
// whole list, so a missing, extra or misplaced call fails. The current document and the active
// document are separate states: they usually move together, but the activation test pulls them
// apart. The tests expect numbering from Drawing1.dwg and a count starting at zero, so they rely
// on no documents being left from an earlier test.
std::string title(AcApDocument* document) {
    return document ? KrsWinToUtf8(document->docTitle()) : "null";
}

// Appends one line to calls per notification, in order of arrival. The manager is given the
// address of a local object, so a test must remove the reactor before it goes out of scope.
struct RecordingReactor : AcApDocManagerReactor {
    CallJournal calls;
    void documentCreated(AcApDocument* d) override { calls.record("created " + title(d)); }
    void documentToBeDestroyed(AcApDocument* d) override { calls.record("toBeDestroyed " + title(d)); }
    // Takes the file name and not a document, so title() has nothing to work on here.
    void documentDestroyed(const ACHAR* file) override { calls.record("destroyed " + KrsWinToUtf8(file)); }
    void documentBecameCurrent(AcApDocument* d) override { calls.record("current " + title(d)); }
    void documentToBeActivated(AcApDocument* d) override { calls.record("toBeActivated " + title(d)); }
    void documentActivated(AcApDocument* d) override { calls.record("activated " + title(d)); }
    void documentToBeDeactivated(AcApDocument* d) override { calls.record("toBeDeactivated " + title(d)); }
    void documentLockModeChanged(AcApDocument* d, AcAp::DocLockMode before, AcAp::DocLockMode now,
                                 const ACHAR*) override {
        // Modes are written as their enum numbers: taking a write lock on an unlocked document
        // gives "0->4", releasing it "4->0".
        calls.record("lock " + title(d) + " " + std::to_string(before) + "->" + std::to_string(now));
    }
    void documentActivationModified(bool enabled) override {
        calls.record(std::string("activation ") + (enabled ? "on" : "off"));
    }
};

using Documents = HostTest;

TEST_F(Documents, OpeningAndClosingTellTheReactorsInOrder) {
    RecordingReactor reactor;
    // Registered before the first document opens, so that its creation is in the journal too.
    acDocManager->addReactor(&reactor);
    AcApDocument* first = cadhost::newDocument();
    AcApDocument* second = cadhost::newDocument();
    EXPECT_EQ(acDocManager->curDocument(), second);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), second);
    // The working database follows the current document.
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());
    EXPECT_EQ(acDocManager->document(first->database()), first);
    EXPECT_EQ(acDocManager->documentCount(), 2);
    cadhost::closeDocument(second);
    EXPECT_EQ(acDocManager->curDocument(), first);
    // Opening Drawing2 first sends toBeDeactivated for Drawing1. Closing Drawing2 sends no such
    // call for it: Drawing1 is activated again after the destroyed call, when the closed document
    // is already gone.
    EXPECT_JOURNAL(reactor.calls,
                   {"created Drawing1.dwg", "toBeActivated Drawing1.dwg", "current Drawing1.dwg",
                    "activated Drawing1.dwg", "created Drawing2.dwg", "toBeDeactivated Drawing1.dwg",
                    "toBeActivated Drawing2.dwg", "current Drawing2.dwg", "activated Drawing2.dwg",
                    "toBeDestroyed Drawing2.dwg", "destroyed Drawing2.dwg", "toBeActivated Drawing1.dwg",
                    "current Drawing1.dwg", "activated Drawing1.dwg"});
    acDocManager->removeReactor(&reactor);
}

TEST_F(Documents, ADrawingFileMustExistAndIsShownInWindowsForm) {
    EXPECT_EQ(cadhost::openDocument(L"/no/such/drawing.dwg"), nullptr);
    const std::string path = ::testing::TempDir() + "host_document_test.dwg";
    {
        // The block ends the database's life before the host opens the file it saved.
        AcDbDatabase drawing(true, true);
        ASSERT_EQ(drawing.saveAs(KrsWinFromUtf8(path).c_str()), Acad::eOk);
    }
    AcApDocument* document = cadhost::openDocument(KrsWinFromUtf8(path));
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->docTitle(), L"host_document_test.dwg");
    // The path was passed in with forward slashes; the document reports it without them.
    EXPECT_EQ(std::wstring(document->fileName()).find(L'/'), std::wstring::npos);
    EXPECT_STREQ(document->database()->filename(), document->fileName());
    EXPECT_FALSE(document->isNew());
    std::remove(path.c_str());
}

// A new drawing saved under a name lives in that file from then on, whoever saved its database
// (SAVEAS or an application): the document takes the name and title and is no longer new.
TEST_F(Documents, ADrawingSavedUnderANameTakesIt) {
    AcApDocument* document = cadhost::newDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isNew());
    // A copy of the text, since saving changes the title. The local name hides the title()
    // function within this test.
    const std::wstring title = document->docTitle();
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string file =
        ::testing::TempDir() + "host_document_saved_" + std::to_string(::getpid()) + ".dwg";
    const std::wstring path = KrsWinToWindowsPath(file);
    ASSERT_EQ(document->database()->saveAs(path.c_str()), Acad::eOk);
    EXPECT_FALSE(document->isNew());
    EXPECT_STREQ(document->fileName(), path.c_str());
    EXPECT_NE(document->docTitle(), title);
    // The title must be the tail of the path: as many characters are cut from the path's end as
    // the title is long.
    EXPECT_EQ(path.substr(path.size() - std::wcslen(document->docTitle())), document->docTitle());
    std::remove(file.c_str());
}

TEST_F(Documents, AFileThatIsNoDrawingOpensNothing) {
    const std::string path = ::testing::TempDir() + "host_document_not_a_drawing.dwg";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(path) << "not a drawing";
    EXPECT_EQ(cadhost::openDocument(KrsWinFromUtf8(path)), nullptr);
    // The failed opening must not leave a half-made document in the list.
    EXPECT_EQ(acDocManager->documentCount(), 0);
    std::remove(path.c_str());
}

TEST_F(Documents, LocksNestAndAnswerTheirStatuses) {
    AcApDocument* document = cadhost::newDocument();
    struct Step {
        const char* what;
        AcAp::DocLockMode mode; // kNone: unlock
        Acad::ErrorStatus expected;
        int count;
    };
    // The rows run on one document and build on each other, so their order matters. Write locks
    // nest, 0 to 1 to 2; an exclusive lock is refused there and leaves 2. After two unlocks it is
    // granted at 0, and then a write lock is refused in turn, leaving 1.
    const Step steps[] = {
        {"unlock without lock", AcAp::kNone, Acad::eNotLocked, 0},
        {"write", AcAp::kWrite, Acad::eOk, 1},
        {"write again", AcAp::kWrite, Acad::eOk, 2},
        {"exclusive over a lock", AcAp::kXWrite, Acad::eLockViolation, 2},
        {"unlock", AcAp::kNone, Acad::eOk, 1},
        {"unlock", AcAp::kNone, Acad::eOk, 0},
        {"exclusive", AcAp::kXWrite, Acad::eOk, 1},
        {"write over exclusive", AcAp::kWrite, Acad::eLockViolation, 1},
        {"unlock", AcAp::kNone, Acad::eOk, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Acad::ErrorStatus es = step.mode == AcAp::kNone ? acDocManager->unlockDocument(document)
                                                        : acDocManager->lockDocument(document, step.mode);
        EXPECT_EQ(es, step.expected);
        // Checked after refused steps as well: a refusal must not change the count.
        EXPECT_EQ(document->lockCount(), step.count);
    }
    EXPECT_EQ(acDocManager->lockDocument(nullptr), Acad::eInvalidInput);
    // The fault is spent by one call: the first lock below fails and leaves the count at 0, the
    // next one succeeds.
    cadhost::injectFault("lockDocument", Acad::eLockViolation);
    EXPECT_EQ(acDocManager->lockDocument(document), Acad::eLockViolation);
    EXPECT_EQ(document->lockCount(), 0);
    EXPECT_EQ(acDocManager->lockDocument(document), Acad::eOk);
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
}

TEST_F(Documents, ADatabaseLockNeedsADocument) {
    AcApDocument* document = cadhost::newDocument();
    // A database that no document holds, so there is nothing to lock for it.
    AcDbDatabase own(true, true);
    {
        AcAxDocLock lock(&own);
        EXPECT_EQ(lock.lockStatus(), Acad::eNoDocument);
    }
    {
        // Holds its lock until the end of the block; the count of 0 checked after the block shows
        // that the destructor released it.
        AcAxDocLock lock; // the working database
        EXPECT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(document->lockCount(), 1);
        EXPECT_EQ(document->myLockMode(), AcAp::kWrite);
    }
    EXPECT_EQ(document->lockCount(), 0);
    EXPECT_EQ(acDocManager->document(&own), nullptr);
}

TEST_F(Documents, DisabledActivationKeepsTheActiveDocument) {
    AcApDocument* first = cadhost::newDocument();
    AcApDocument* second = cadhost::newDocument();
    RecordingReactor reactor;
    // Added after both documents exist, so the journal starts with the switch-off and holds none
    // of the opening calls.
    acDocManager->addReactor(&reactor);
    EXPECT_EQ(acDocManager->disableDocumentActivation(), Acad::eOk);
    EXPECT_FALSE(acDocManager->isDocumentActivationEnabled());
    EXPECT_EQ(acDocManager->activateDocument(first), Acad::eLockViolation);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), second);
    // The current document may still change (application context).
    EXPECT_EQ(acDocManager->setCurDocument(first), Acad::eOk);
    EXPECT_EQ(acDocManager->curDocument(), first);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), second);
    EXPECT_EQ(acDocManager->enableDocumentActivation(), Acad::eOk);
    // The last argument asks for activation as well, which is allowed again by now. This moves the
    // active document to first, and the write lock stays until it is released below.
    EXPECT_EQ(acDocManager->setCurDocument(first, AcAp::kWrite, true), Acad::eOk);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), first);
    EXPECT_EQ(first->lockCount(), 1);
    acDocManager->unlockDocument(first);
    // There is one "current" line, from the change made while activation was off. The later call
    // finds first already current, so it reports the lock and the activation without a second one.
    // The lock comes before the activation calls.
    EXPECT_JOURNAL(reactor.calls,
                   {"activation off", "current Drawing1.dwg", "activation on", "lock Drawing1.dwg 0->4",
                    "toBeDeactivated Drawing2.dwg", "toBeActivated Drawing1.dwg", "activated Drawing1.dwg",
                    "lock Drawing1.dwg 4->0"});
    acDocManager->removeReactor(&reactor);
}

TEST_F(Documents, IteratorWalksDocumentsInOpeningOrder) {
    cadhost::newDocument();
    cadhost::newDocument();
    std::vector<std::string> titles;
    // The caller owns the iterator and deletes it after the walk.
    AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
    for (; !it->done(); it->step())
        titles.push_back(title(it->document()));
    delete it;
    EXPECT_EQ(titles, (std::vector<std::string>{"Drawing1.dwg", "Drawing2.dwg"}));
}

TEST_F(Documents, ResourceHandlesStack) {
    int a = 0;
    int b = 0;
    // The handles are just two distinct non-null addresses to compare; no module stands behind
    // them.
    auto* ha = reinterpret_cast<HINSTANCE>(&a);
    auto* hb = reinterpret_cast<HINSTANCE>(&b);
    acDocManager->pushResourceHandle(ha);
    acDocManager->pushResourceHandle(hb);
    EXPECT_EQ(acDocManager->currentResourceHandle(), hb);
    acDocManager->popResourceHandle();
    EXPECT_EQ(acDocManager->currentResourceHandle(), ha);
    acDocManager->popResourceHandle();
    acDocManager->popResourceHandle(); // unbalanced: recorded, nothing else
    EXPECT_EQ(acDocManager->currentResourceHandle(), nullptr);
    // One entry: the two balanced pops leave none, the third one does.
    EXPECT_EQ(hostJournal({"popResourceHandle:"}).entries().size(), 1u);
}

} // namespace
