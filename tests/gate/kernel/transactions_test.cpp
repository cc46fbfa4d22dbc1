// The gate's transactions against the host: one host transaction per database however deep the
// nesting, the document locked on the host's refusal and unlocked at the outermost end, the refusals
// that leave nothing open, the undo mode, the redraw list and the platform's transaction interface.
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsGateModule.h"
#include "kernel/KrsGateSwitches.h"
#include "kernel/KrsGateOperation.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"

#include "cadhost_ui.h"
#include "common/host_fixture.h"
#include "db_all.h"
#include "krplatform_control.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {
namespace {

// The fixture gives each test a document whose database is the working database, two closed
// entities in its model space, an empty host journal and an empty trace monitor. The tests open
// and close objects through the gate and then compare three separate counts: the host's
// transactions on `db`, the gate manager's own count, and the document's locks. A refused open has
// to leave all three where they were.
class GateTransactionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
        db = document->database();
        // The manager's interface counts the working database only, so its counts describe `db`
        // only while the two are the same.
        ASSERT_EQ(acdbHostApplicationServices()->workingDatabase(), db);
        line = appendLine(db);
        // Both ids name AcDbLine entities. `circle` is simply a second object, so no test here may
        // rely on its geometry.
        circle = appendLine(db);
        // The setup's own host calls must not turn up in the journal and trace checks of the
        // tests.
        cadhost::clearJournal();
        SharedMonitor().Clear();
    }
    void TearDown() override {
        // A failed ASSERT returns from the test at once and can leave gate transactions open, so
        // they are ended here, before the host is torn down.
        krsEndAllTransactions();
        // These switches are globals that tests set and do not put back themselves; without the
        // reset the next test would inherit them.
        gGateModule.commandDispatching = false;
        gbForceDraw = false;
        gGateOperation = 0;
        krplatform::reset();
        HostTest::TearDown();
    }

    // A line appended to model space of `database` under a lock of its own, closed again.
    static AcDbObjectId appendLine(AcDbDatabase* database) {
        // The lock ends with the scope, so a test starts with a lock count of 0 and a later lock
        // can be put down to the gate.
        AcAxDocLock lock(database);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* entity = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // Once appended, the entity belongs to the database: it is closed, not deleted, and from
        // then on reached through its id.
        entity->close();
        space->close();
        return id;
    }
    // Asks the host directly, past the gate, so it can differ from the manager's count: two nested
    // opens give 1 here and 2 there.
    int hostTransactions() const { return db->transactionManager()->numActiveTransactions(); }
    // Matches a whole recorded text, not a part of one, so a changed wording of the message fails
    // the test.
    static bool traced(const std::wstring& text) {
        for (const auto& t : SharedMonitor().Texts())
            if (t == text)
                return true;
        return false;
    }

    AcApDocument* document = nullptr;
    AcDbDatabase* db = nullptr;
    AcDbObjectId line;
    AcDbObjectId circle;
};

using GateTransactions = GateTransactionTest;

// The manager counts every open, while only the first starts a host transaction. After two opens
// the counts are 2 and 1; the first close leaves the host at 1, and the second brings both to 0.
TEST_F(GateTransactions, NestedOpensShareOneHostTransactionEndedAtTheOutermostClose) {
    AcDbObject* first = nullptr;
    AcDbObject* second = nullptr;
    ASSERT_EQ(openObject(first, line, AcDb::kForRead), S_OK);
    ASSERT_EQ(openObject(second, circle, AcDb::kForRead), S_OK);
    EXPECT_EQ(hostTransactions(), 1);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 2);

    // The object opened first is closed first. A close takes one level off the count and does not
    // have to follow the reverse order of the opens.
    EXPECT_TRUE(closeObject(first));
    EXPECT_EQ(hostTransactions(), 1);
    EXPECT_TRUE(second->isReadEnabled()); // the host transaction still holds it
    EXPECT_TRUE(closeObject(second));
    EXPECT_EQ(hostTransactions(), 0);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
    EXPECT_JOURNAL(hostJournal({"startTransaction", "endTransaction"}),
                   {"startTransaction(1)", "endTransaction(1)"});
}

TEST_F(GateTransactions, AWriteOpenOfAnUnlockedDocumentLocksItUntilTheOutermostEnd) {
    ASSERT_EQ(document->lockCount(), 0);
    AcDbEntity* outer = nullptr;
    AcDbEntity* inner = nullptr;
    // The test takes no lock of its own, so the count of 1 that follows can only come from the
    // gate.
    ASSERT_EQ(openEntity(outer, line, AcDb::kForWrite), S_OK);
    EXPECT_EQ(document->lockCount(), 1);
    ASSERT_EQ(openEntity(inner, circle, AcDb::kForWrite), S_OK);
    EXPECT_EQ(document->lockCount(), 1); // locked once for the whole transaction
    EXPECT_EQ(outer->assertWriteEnabled(), Acad::eOk);
    EXPECT_TRUE(closeEntity(inner));
    EXPECT_EQ(document->lockCount(), 1);
    EXPECT_TRUE(closeEntity(outer));
    EXPECT_EQ(document->lockCount(), 0);
    EXPECT_EQ(hostTransactions(), 0);
}

// Opens that the host's notifications try while the outermost transaction ends get 1.
TEST_F(GateTransactions, OpensDuringTheEndOfTheOutermostTransactionGetOne) {
    // The reactor calls back into the gate from inside closeEntity, while the outermost
    // transaction is being ended, and keeps each answer for the check afterwards.
    struct Reactor : AcDbDatabaseReactor {
        AcDbObjectId other;
        std::vector<HRESULT> answers;
        void objectModified(const AcDbDatabase*, const AcDbObject*) override {
            AcDbObject* object = nullptr;
            answers.push_back(openObject(object, other, AcDb::kForRead));
            // Closes only what was really opened, so that an unexpected success fails the
            // comparison below without also leaving a transaction behind.
            if (object)
                closeObject(object);
        }
    } reactor;
    reactor.other = circle;
    db->addReactor(&reactor);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(openEntity(entity, line, AcDb::kForWrite), S_OK);
    ASSERT_EQ(entity->setColorIndex(3), Acad::eOk);
    EXPECT_TRUE(closeEntity(entity)); // the host tells the change as the transaction ends
    // The reactor lives on the stack and must be taken off the database before it goes out of
    // scope.
    db->removeReactor(&reactor);
    // Compares the whole list: exactly one notification came, and its open was answered with
    // S_FALSE, which is 1.
    EXPECT_EQ(reactor.answers, std::vector<HRESULT>{S_FALSE});
    EXPECT_EQ(hostTransactions(), 0);
    EXPECT_EQ(document->lockCount(), 0);
    // Afterwards the same open succeeds.
    AcDbObject* object = nullptr;
    ASSERT_EQ(openObject(object, circle, AcDb::kForRead), S_OK);
    EXPECT_TRUE(closeObject(object));
}

TEST_F(GateTransactions, ADocumentThatCannotBeLockedGivesOneAndLeavesNothingOpen) {
    // The write open needs a document lock, and the fault makes the host refuse it. The gate then
    // answers S_FALSE, not a failure code, and hands out no object.
    cadhost::injectFault("lockDocument", Acad::eLockViolation);
    AcDbObject* object = nullptr;
    EXPECT_EQ(openObject(object, line, AcDb::kForWrite), S_FALSE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(document->lockCount(), 0);
    EXPECT_EQ(hostTransactions(), 0);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
}

TEST_F(GateTransactions, BadIdsAndRefusedOpensLeaveNothingOpen) {
    AcDbObjectId erased = appendLine(db);
    {
        AcAxDocLock lock(db);
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenAcDbObject(object, erased, AcDb::kForWrite), Acad::eOk);
        object->erase();
        object->close();
    }
    AcDbObjectId ofGoneDatabase;
    {
        // `gone` is destroyed at the closing brace while the copied id lives on, so the id is not
        // null but its database no longer exists.
        AcDbDatabase gone(true, true);
        ofGoneDatabase = gone.modelSpaceId();
    }
    AcDbObject* writer = nullptr;
    AcAxDocLock lock(db);
    // Opened directly with the host and not through a transaction, so the object stays open for
    // write across all the rows and must be closed by hand at the end.
    ASSERT_EQ(acdbOpenAcDbObject(writer, circle, AcDb::kForWrite), Acad::eOk); // held by another writer
    cadhost::clearJournal();

    struct Row {
        const char* name;
        AcDbObjectId id;
        AcDb::OpenMode mode;
        HRESULT expected;
        // Tells apart where an open is refused. The E_FAIL rows are turned down before a host
        // transaction starts; the S_FALSE row has started one, which must be ended again.
        bool startsTransaction;
    };
    const Row rows[] = {
        {"null id", AcDbObjectId::kNull, AcDb::kForRead, E_FAIL, false},
        {"erased", erased, AcDb::kForRead, E_FAIL, false},
        {"destroyed database", ofGoneDatabase, AcDb::kForRead, E_FAIL, false},
        {"open for write elsewhere", circle, AcDb::kForRead, S_FALSE, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cadhost::clearJournal();
        // A pointer that is not null on entry shows that the gate clears the output itself when it
        // refuses. It is never dereferenced.
        AcDbObject* object = reinterpret_cast<AcDbObject*>(1);
        EXPECT_EQ(openObject(object, row.id, row.mode), row.expected);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(hostTransactions(), 0);
        EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
        EXPECT_EQ(hostJournal({"startTransaction"}).entries().size(), row.startsTransaction ? 1u : 0u);
    }
    writer->close();
}

TEST_F(GateTransactions, AHostTransactionThatDoesNotStartGivesOne) {
    // The fault is not cleared in this test, yet the second open succeeds: it is spent on one
    // call, and the failed start leaves no record that blocks the next one.
    cadhost::injectFault("startTransaction", 0);
    AcDbObject* object = nullptr;
    EXPECT_EQ(openObject(object, line, AcDb::kForRead), S_FALSE);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
    // The next open starts afresh.
    ASSERT_EQ(openObject(object, line, AcDb::kForRead), S_OK);
    EXPECT_TRUE(closeObject(object));
}

// Both objects exist and are not erased, so the refusals come from the kind of object and not from
// a bad id. The counts of 0 show that a refusal also ends what the open began.
TEST_F(GateTransactions, ProxiesAndNonEntitiesAreClosedAgain) {
    AcDbObjectId proxy;
    {
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* entity = new AcDbProxyEntity;
        ASSERT_EQ(space->appendAcDbEntity(proxy, entity), Acad::eOk);
        entity->close();
        space->close();
    }
    AcDbObject* object = nullptr;
    EXPECT_EQ(openObject(object, proxy, AcDb::kForRead), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(hostTransactions(), 0);

    AcDbEntity* entity = nullptr;
    EXPECT_EQ(openEntity(entity, db->modelSpaceId(), AcDb::kForRead), E_FAIL); // a block, no entity
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(hostTransactions(), 0);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
}

TEST_F(GateTransactions, WhileThePlatformUndoesObjectsAreReadDirectlyAndWritesRefused) {
    // Nothing in the test sets this state back; that is left to the platform reset in TearDown.
    krplatform::setObjectManagerState(KRS_OBJMAN_UNDO_RUNNING);
    AcDbObject* object = nullptr;
    EXPECT_EQ(openObject(object, line, AcDb::kForWrite), S_FALSE);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(traced(L"Error. Try to open object for Write while Undo is going."));

    ASSERT_EQ(openObject(object, line, AcDb::kForRead), S_OK);
    EXPECT_EQ(hostTransactions(), 0); // opened directly
    EXPECT_TRUE(object->isReadEnabled());
    // There is no transaction whose end would close the object, so closeObject has to close it
    // itself. The lost read access shows that it did.
    EXPECT_TRUE(closeObject(object));
    EXPECT_FALSE(object->isReadEnabled());
}

TEST_F(GateTransactions, TheCloseOfANullObjectIsTraced) {
    EXPECT_FALSE(closeObject(nullptr));
    EXPECT_TRUE(traced(L"NULL in closeObject CKrsTransactionManager"));
}

TEST_F(GateTransactions, EndAllEndsEachDatabaseOnce) {
    // A second database with no document of its own. Each database gets its own host transaction,
    // so the two opens below do not nest.
    AcDbDatabase other(true, true);
    const AcDbObjectId otherLine = appendLine(&other);
    AcDbObject* a = nullptr;
    AcDbObject* b = nullptr;
    ASSERT_EQ(openObject(a, line, AcDb::kForRead), S_OK);
    ASSERT_EQ(openObject(b, otherLine, AcDb::kForRead), S_OK);
    EXPECT_EQ(other.transactionManager()->numActiveTransactions(), 1);

    EXPECT_EQ(krsEndAllTransactions(), S_OK);
    EXPECT_EQ(hostTransactions(), 0);
    EXPECT_EQ(other.transactionManager()->numActiveTransactions(), 0);
    // The closes that come late find no transaction left.
    EXPECT_FALSE(closeObject(a));
    EXPECT_FALSE(closeObject(b));
    // `other` is destroyed when the test returns, so a record still found by its address would
    // outlive the database it stands for.
    EXPECT_EQ(gpKrsTransactionManager->findRecord(&other), nullptr); // idle records are not kept
}

TEST_F(GateTransactions, TheInterfaceCountsTheWorkingDatabaseOnly) {
    AcDbDatabase other(true, true);
    const AcDbObjectId otherLine = appendLine(&other);
    AcDbObject* object = nullptr;
    ASSERT_EQ(openObject(object, otherLine, AcDb::kForRead), S_OK);
    // The open above did start a transaction, but in `other`, so the interface still reports 0 for
    // the working database.
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
    EXPECT_EQ(gpKrTransManager->startTransaction(), S_OK);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 1);
    EXPECT_EQ(gpKrTransManager->endTransaction(), S_OK);
    EXPECT_EQ(gpKrTransManager->numActiveTransactions(), 0);
    // The one start on the working database is already ended. The transaction still open in
    // `other` does not count, so this further end is refused.
    EXPECT_EQ(gpKrTransManager->endTransaction(), KRS_E_NO_TRANSACTION);
    EXPECT_TRUE(closeObject(object));
    EXPECT_EQ(gpKrTransManager->abortTransaction(), E_NOTIMPL);
    EXPECT_EQ(gpKrTransManager->operation5(), E_NOTIMPL);
}

TEST_F(GateTransactions, AGraphicsUpdateInsideATransactionWaitsForItsEnd) {
    ASSERT_EQ(gpKrTransManager->startTransaction(), S_OK);
    ASSERT_EQ(gpKrTransManager->startTransaction(), S_OK);
    // Worked through: two requests at nesting depth 2 leave the count at `before`, the inner end
    // changes nothing, and the outermost end makes one update for both, giving `before + 1`.
    const int before = cadhost::displayCounts().updates;
    EXPECT_EQ(gpKrTransManager->updateGraphics(), S_OK);
    EXPECT_EQ(gpKrTransManager->updateGraphics(), S_OK);
    EXPECT_EQ(cadhost::displayCounts().updates, before);
    EXPECT_EQ(gpKrTransManager->endTransaction(), S_OK);
    EXPECT_EQ(cadhost::displayCounts().updates, before);
    EXPECT_EQ(gpKrTransManager->endTransaction(), S_OK);
    EXPECT_EQ(cadhost::displayCounts().updates, before + 1);
    EXPECT_EQ(document->lockCount(), 0);

    // Outside a transaction the update is at once, and none while the gate operation says so.
    EXPECT_EQ(gpKrTransManager->updateGraphics(), S_OK);
    EXPECT_EQ(cadhost::displayCounts().updates, before + 2);
    // The operation blocks both ways to an update, the one put off to the end of a transaction and
    // the immediate one, so the count stays at `before + 2`.
    gGateOperation = KRS_GATE_OPERATION_NO_DISPLAY_REFRESH;
    ASSERT_EQ(gpKrTransManager->startTransaction(), S_OK);
    EXPECT_EQ(gpKrTransManager->updateGraphics(), S_OK);
    EXPECT_EQ(gpKrTransManager->endTransaction(), S_OK);
    EXPECT_EQ(gpKrTransManager->updateGraphics(), S_OK);
    EXPECT_EQ(cadhost::displayCounts().updates, before + 2);
}

TEST_F(GateTransactions, RedrawsDuringACommandAreDrawnOnceAtTheOutermostEnd) {
    // Both switches are needed for the gate to draw at all; the next test covers the other
    // combinations.
    gGateModule.commandDispatching = true;
    gbForceDraw = true;
    AcDbObject* object = nullptr;
    ASSERT_EQ(openObject(object, line, AcDb::kForRead), S_OK);
    // Ten requests name only two entities. The list keeps each entity once, so the outermost close
    // draws 2 and not 10.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gpKrsTransactionManager->redrawEntity(line), S_OK);
        EXPECT_EQ(gpKrsTransactionManager->redrawEntity(circle), S_OK);
    }
    EXPECT_EQ(hostJournal({"draw("}).entries().size(), 0u);
    EXPECT_TRUE(closeObject(object));
    EXPECT_EQ(hostJournal({"draw("}).entries().size(), 2u);

    // Outside a transaction: drawn at once.
    cadhost::clearJournal();
    // Both switches are still set; only the missing transaction makes this draw immediate.
    EXPECT_EQ(gpKrsTransactionManager->redrawEntity(line), S_OK);
    EXPECT_EQ(hostJournal({"draw("}).entries().size(), 1u);
}

TEST_F(GateTransactions, RedrawsAreLeftToTheHostUnlessACommandForcesThem) {
    struct Row {
        bool dispatching, forced;
    };
    // The three combinations in which at least one switch is off. The answer is S_FALSE, which is
    // no failure, and nothing is drawn.
    for (const Row row : {Row{false, false}, Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(std::to_string(row.dispatching) + std::to_string(row.forced));
        gGateModule.commandDispatching = row.dispatching;
        gbForceDraw = row.forced;
        cadhost::clearJournal();
        EXPECT_EQ(gpKrsTransactionManager->redrawEntity(line), S_FALSE);
        EXPECT_EQ(hostJournal({"draw("}).entries().size(), 0u);
    }
    // With both switches on, the E_FAIL below is owed to the null id and not to redraws being left
    // to the host.
    gGateModule.commandDispatching = true;
    gbForceDraw = true;
    EXPECT_EQ(gpKrsTransactionManager->redrawEntity(AcDbObjectId::kNull), E_FAIL);
}

TEST_F(GateTransactions, TheManagerIsThePlatformsTransactionManager) {
    // The cast goes to the interface type first, because the interface's address inside the object
    // need not be the object's own.
    EXPECT_EQ(gpKrTransManager, static_cast<IKrsTransactionManager*>(gpKrsTransactionManager));
    IKrsTransactionManager* previous = gpKrTransManager;
    {
        // Constructing a manager makes it the platform's current one, and its destructor puts the
        // earlier one back. Managers must therefore go in the reverse order of their making.
        CKrsTransactionManager second;
        EXPECT_EQ(gpKrTransManager, static_cast<IKrsTransactionManager*>(&second));
    }
    EXPECT_EQ(gpKrTransManager, previous);
}

TEST_F(GateTransactions, AnEntityAddedToTheCurrentSpaceLandsInItsBlock) {
    auto* entity = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    AcDbObjectId id;
    ASSERT_EQ(krsAddEntityToCurrentSpace(entity, id), S_OK);
    // The function returns with the entity still open, so closing it is the caller's duty; the
    // read open below depends on it.
    entity->close();
    EXPECT_FALSE(id.isNull());
    AcDbEntity* added = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(added, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(added->ownerId(), db->modelSpaceId());
    added->close();
    // The lock needed to add the entity is not held past the call.
    EXPECT_EQ(document->lockCount(), 0);

    AcDbObjectId none;
    EXPECT_EQ(krsAddEntityToCurrentSpace(nullptr, none), E_INVALIDARG);
}

} // namespace
} // namespace krs::test
