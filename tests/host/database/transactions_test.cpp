// Transactions: nesting, objects kept open until the outermost end, aborts restoring objects.
#include "db_fixture.h"

namespace krs::test {
namespace {

using DatabaseTransactions = DbTest;

// Takes the transaction manager through nested starts, ends and aborts, and checks which objects
// stay open and which values survive. An object got from getObject belongs to the transactions,
// not to its caller, so a pointer obtained at one level stays usable at the others until the
// outermost one finishes. Ending an inner level passes its work to the outer one, while an abort
// undoes what was done since that level began. Direct opens with acdbOpenAcDbObject stand outside
// this and meet the usual open conflicts. Each test closes every level it starts, since results
// are checked once none is active.
TEST_F(DatabaseTransactions, ObjectsCloseWhenTheOutermostTransactionEnds) {
    const AcDbObjectId id = append(new AcDbPoint);
    AcDbTransactionManager* tm = db->transactionManager();
    // Without an active transaction there is nothing to end and nothing to hold an object, so both
    // calls refuse.
    EXPECT_EQ(tm->endTransaction(), Acad::eNoActiveTransactions);
    AcDbObject* object = nullptr;
    EXPECT_EQ(tm->getObject(object, id, AcDb::kForRead), Acad::eNoActiveTransactions);
    tm->startTransaction();
    tm->startTransaction();
    EXPECT_EQ(tm->numActiveTransactions(), 2);
    // The object is got at level 2, yet it is level 1 that will close it.
    ASSERT_EQ(tm->getObject(object, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_TRUE(object->isTransactionResident());
    EXPECT_EQ(object->close(), Acad::eOk); // no effect inside a transaction
    AcDbObject* direct = nullptr;
    // A direct open isn't told about the transaction; it just finds the object open for write.
    EXPECT_EQ(acdbOpenAcDbObject(direct, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    AcDbObject* again = nullptr;
    // The manager hands out the pointer it already holds, so asking for read on an object held for
    // write succeeds.
    EXPECT_EQ(tm->getObject(again, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(again, object);
    tm->endTransaction();
    // The inner end passes the object on to the outer transaction, still open for write.
    EXPECT_TRUE(object->isWriteEnabled());
    tm->endTransaction();
    EXPECT_FALSE(object->isReadEnabled());
    // A successful open for write proves that nothing holds the object any more, not even for
    // read.
    EXPECT_EQ(acdbOpenAcDbObject(direct, id, AcDb::kForWrite), Acad::eOk);
    direct->close();
    // The journal is narrowed to these two calls, and the number is the nesting level: the start
    // and end of level 2 lie inside those of level 1.
    EXPECT_JOURNAL(hostJournal({"startTransaction", "endTransaction"}),
                   {"startTransaction(1)", "startTransaction(2)", "endTransaction(2)", "endTransaction(1)"});
}

TEST_F(DatabaseTransactions, AbortRestoresChangedAndErasesNewObjects) {
    // Extended data is accepted only for a registered application name, so this precedes setXData.
    acdbRegApp(L"APP");
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const AcDbObjectId doomedId = append(new AcDbPoint);
    AcDbTransactionManager* tm = db->transactionManager();
    tm->startTransaction();
    AcDbObject* object = nullptr;
    ASSERT_EQ(tm->getObject(object, lineId, AcDb::kForWrite), Acad::eOk);
    auto* line = AcDbLine::cast(object);
    // Geometry, a common property and extended data are all changed, so the abort has to restore
    // the whole object and not just its coordinates.
    line->setEndPoint(AcGePoint3d(9, 9, 9));
    line->setColorIndex(1);
    resbuf* data = acutBuildList(1001, L"APP", 1000, L"changed", 0);
    line->setXData(data);
    acutRelRb(data);
    ASSERT_EQ(tm->getObject(object, doomedId, AcDb::kForWrite), Acad::eOk);
    object->erase();
    // The variable object is reused for the model space record, while line still points to the
    // first object, which the transaction keeps open.
    ASSERT_EQ(tm->getObject(object, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 3);
    AcDbObjectId circleId;
    ASSERT_EQ(AcDbBlockTableRecord::cast(object)->appendAcDbEntity(circleId, circle), Acad::eOk);
    // The circle was made with new, not got from getObject, so the transaction has to be told of
    // it. It then takes care of closing it, and no close is called here.
    tm->addNewlyCreatedDBRObject(circle);
    EXPECT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(tm->numActiveTransactions(), 0);

    // Opening these directly works only because the abort has closed everything the transaction
    // held.
    Opened<AcDbLine> restored(lineId, AcDb::kForRead);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->endPoint(), AcGePoint3d(1, 0, 0));
    // 256 is ByLayer, the colour the line had before it was set to 1.
    EXPECT_EQ(restored->colorIndex(), 256);
    EXPECT_EQ(restored->xData(L"APP"), nullptr);
    EXPECT_FALSE(doomedId.isErased());
    EXPECT_TRUE(circleId.isErased());
    Opened<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    // The point is back in its old place after the line, and the circle is no longer listed in the
    // space.
    EXPECT_EQ(space->entityIds(), (AcDbObjectIdArray{lineId, doomedId}));
}

TEST_F(DatabaseTransactions, AnInnerAbortKeepsTheOuterChanges) {
    const AcDbObjectId id = append(new AcDbPoint(AcGePoint3d(1, 1, 1)));
    AcDbTransactionManager* tm = db->transactionManager();
    tm->startTransaction();
    AcDbObject* object = nullptr;
    ASSERT_EQ(tm->getObject(object, id, AcDb::kForWrite), Acad::eOk);
    AcDbPoint::cast(object)->setPosition(AcGePoint3d(2, 2, 2));
    tm->startTransaction();
    // The pointer from the outer level is used without another getObject at the inner one, and the
    // inner abort must still undo this change.
    AcDbPoint::cast(object)->setPosition(AcGePoint3d(3, 3, 3));
    tm->abortTransaction();
    // The position went from 1 to 2 in the outer transaction and to 3 in the inner one. The abort
    // goes back to the state at the inner start, 2, not to the original 1.
    EXPECT_EQ(AcDbPoint::cast(object)->position(), AcGePoint3d(2, 2, 2));
    EXPECT_TRUE(object->isWriteEnabled()); // still held by the outer transaction
    tm->endTransaction();
    Opened<AcDbPoint> point(id, AcDb::kForRead);
    EXPECT_EQ(point->position(), AcGePoint3d(2, 2, 2));
}

TEST_F(DatabaseTransactions, ModifiedIsToldAtTheOutermostEnd) {
    // Counts the notifications, so a repeated one would show up as well as a missing one.
    struct Reactor : AcDbDatabaseReactor {
        int modified = 0;
        void objectModified(const AcDbDatabase*, const AcDbObject*) override { ++modified; }
    } reactor;
    // The point is appended before the reactor is attached, which keeps its creation out of the
    // count.
    const AcDbObjectId id = append(new AcDbPoint);
    db->addReactor(&reactor);
    AcDbTransactionManager* tm = db->transactionManager();
    tm->startTransaction();
    tm->startTransaction();
    AcDbObject* object = nullptr;
    tm->getObject(object, id, AcDb::kForWrite);
    AcDbPoint::cast(object)->setPosition(AcGePoint3d(5, 0, 0));
    tm->endTransaction();
    // The inner end reports nothing, because the outer transaction could still undo the change.
    EXPECT_EQ(reactor.modified, 0);
    tm->endTransaction();
    EXPECT_EQ(reactor.modified, 1);
    // The reactor lives on the stack while db outlives this test body, so it has to be detached
    // before it goes out of scope.
    db->removeReactor(&reactor);
}

TEST_F(DatabaseTransactions, RefusalsOfGetObject) {
    const AcDbObjectId id = append(new AcDbPoint);
    AcDbTransactionManager* tm = db->transactionManager();
    tm->startTransaction();
    AcDbObject* direct = nullptr;
    // This open bypasses the manager, so getObject treats it as a conflict and doesn't share the
    // pointer.
    ASSERT_EQ(acdbOpenAcDbObject(direct, id, AcDb::kForWrite), Acad::eOk);
    AcDbObject* object = nullptr;
    EXPECT_EQ(tm->getObject(object, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    direct->erase();
    // As the object was opened directly, this close takes effect even inside a transaction: the
    // next refusal is about erasure and no longer about an open object.
    direct->close();
    EXPECT_EQ(tm->getObject(object, id, AcDb::kForRead), Acad::eWasErased);
    // The last argument allows erased objects, and the same request then succeeds.
    EXPECT_EQ(tm->getObject(object, id, AcDb::kForRead, true), Acad::eOk);
    // The next getObject is made to fail with the given number, which must come back unchanged as
    // its status.
    cadhost::injectFault("getObject", 331);
    EXPECT_EQ(tm->getObject(object, db->layerZero(), AcDb::kForRead), 331);
    tm->endAllTransactions();
    EXPECT_EQ(tm->numActiveTransactions(), 0);
}

} // namespace
} // namespace krs::test
