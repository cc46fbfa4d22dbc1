// The id map against real drawing databases: lookups both ways, keys that are GUIDs only, binding,
// moving and unbinding, deferred removals across real host commands, and the purge of one database.
#include "documents/CIdsManager.h"

#include "database/db_fixture.h"
#include "kernel/KrsContainerIdMaps.h"
#include "krcore_testing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace krs::test {
namespace {

// Exercises the two-way map between work ids and host object ids on points in a real drawing
// database. workIdOf turns a small number into a recognizable GUID, and the fixture gives each of
// its tests an empty map and four points. The tests bind pairs, change or remove them, and then
// look from both sides, because the two directions have to agree. Removal comes in two forms, at
// once or queued until a flush, and the queue is also tested across host commands and with two
// databases open.
krsWorkID workIdOf(uint32_t first, int32_t subIndex = -1) {
    return krsWorkID(GUID{first, 0x11, 0x22, {1, 2, 3, 4, 5, 6, 7, 8}}, subIndex);
}

class IdsManagerTest : public DbTest {
protected:
    // The base runs first, because the points are appended to the database it provides.
    void SetUp() override {
        DbTest::SetUp();
        ids = std::make_unique<CIdsManager>();
        for (int i = 0; i < 4; ++i)
            objects.push_back(append(new AcDbPoint(AcGePoint3d(i, 0, 0))));
    }
    // The map goes before the base fixture, so it does not outlive the database whose ids it
    // holds.
    void TearDown() override {
        ids.reset();
        DbTest::TearDown();
    }
    // The map counts each direction separately. A pair removed from one side only would make the
    // two numbers differ, so both are held to the same value.
    void expectCounts(int bindings) const {
        EXPECT_EQ(ids->bindingCount(), bindings);
        EXPECT_EQ(ids->hostBindingCount(), bindings);
    }

    std::unique_ptr<CIdsManager> ids;
    std::vector<AcDbObjectId> objects;
};
using IdsManager = IdsManagerTest;

TEST_F(IdsManager, AHostObjectGetsOneWorkIdOnDemandAndOthersNone) {
    const krsWorkID first = ids->getKrsIdByAcadId(objects[0], true);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.subIndex, -1);
    EXPECT_EQ(ids->getKrsIdByAcadId(objects[0], true), first);
    // With false a missing work id is not made. objects[1] therefore adds nothing to the count
    // below.
    EXPECT_TRUE(ids->getKrsIdByAcadId(objects[1], false).isNull());
    EXPECT_EQ(ids->getIdByKrsId(first), objects[0]);
    EXPECT_FALSE(ids->getKrsIdByAcadId(objects[2], true) == first);
    // objects[0] and objects[2] were asked for with true, which makes two bindings. Asking again
    // for objects[0] made no third.
    expectCounts(2);

    // A recognizable value, to show that a failed lookup leaves its output argument alone.
    krsWorkID untouched = workIdOf(9);
    EXPECT_FALSE(ids->LookupByAcadId(objects[3], untouched, false));
    EXPECT_EQ(untouched, workIdOf(9));
    // A null host id gets no work id even when creation is allowed, and the count stays at two.
    EXPECT_TRUE(ids->getKrsIdByAcadId(AcDbObjectId(), true).isNull());
    expectCounts(2);
}

TEST_F(IdsManager, WorkIdsDifferingOnlyInTheSubIndexAreOneKey) {
    ASSERT_TRUE(ids->bind(workIdOf(1, -1), objects[0], objects[3], false));
    for (int32_t sub : {-1, 0, 5, 1000}) {
        SCOPED_TRACE(sub);
        AcDbObjectId found;
        EXPECT_TRUE(ids->LookupByKrsId(workIdOf(1, sub), found));
        EXPECT_EQ(found, objects[0]);
    }
    // Binding the same GUID with another sub-index is the same binding.
    EXPECT_TRUE(ids->bind(workIdOf(1, 7), objects[0], AcDbObjectId(), false));
    expectCounts(1);
    // The work id of the first binding comes back, not the one with sub-index 7 that was passed
    // later.
    EXPECT_EQ(ids->getKrsIdByAcadId(objects[0], false), workIdOf(1, -1));
    // A third sub-index, 3, still removes the pair.
    EXPECT_TRUE(ids->unbind(workIdOf(1, 3), objects[0], true));
    expectCounts(0);
}

TEST_F(IdsManager, ArraysKeepTheirOrder) {
    ids->bind(workIdOf(1), objects[0], AcDbObjectId(), false);
    ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
    krsWorkIDArray workIds;
    workIds.Add(workIdOf(2));
    workIds.Add(workIdOf(3)); // not bound: a null host id in its place
    workIds.Add(workIdOf(1));
    AcDbObjectIdArray hostIds;
    // Put in beforehand to show that results are appended and the array is not cleared.
    hostIds.append(objects[3]);
    EXPECT_TRUE(ids->getIdsByKrsIds(hostIds, workIds));
    // Each work id asked for takes one place, bound or not, so the result for input i stands at i
    // + 1 behind the entry already there.
    EXPECT_EQ(hostIds, (AcDbObjectIdArray{objects[3], objects[1], AcDbObjectId(), objects[0]}));

    AcDbObjectIdArray asked{objects[1], objects[2], objects[0]};
    krsWorkIDArray found;
    // This direction leaves out misses instead of holding their place, so positions in the result
    // need not match those in the question: three asked, two found.
    EXPECT_TRUE(ids->getKrsIdsByAcadIds(found, asked, false)); // objects[2] has none and is skipped
    ASSERT_EQ(found.GetSize(), 2);
    EXPECT_EQ(found[0], workIdOf(2));
    EXPECT_EQ(found[1], workIdOf(1));
    // With true objects[2] gets a work id, and three results go behind the two already there. It
    // was the second one asked for, so it lands at index 2 + 1 = 3.
    EXPECT_TRUE(ids->getKrsIdsByAcadIds(found, asked, true));
    ASSERT_EQ(found.GetSize(), 5);
    EXPECT_EQ(found[3], ids->getKrsIdByAcadId(objects[2], false));
}

// Neither id may keep two partners. In the fourth row work id 1 moves from object 0 to object 1:
// object 0 is left without a work id, and work id 2, which had object 1, is left without an
// object.
TEST_F(IdsManager, BindingMovesEitherIdAwayFromItsPreviousPartner) {
    struct Row {
        const char* what;
        uint32_t workId;
        int object;
        // Guards only a work id that is already bound. The last row passes false and still takes
        // object 0 away from work id 1, because work id 3 itself was free.
        bool replace;
        // Expected afterwards: the object of work ids 1 and 2 (-1: none), the work id of objects 0..2.
        int objectOf1, objectOf2;
        // Zero stands for no work id.
        uint32_t workIdOf0, workIdOf1, workIdOf2;
    };
    // Before every row: work id 1 on object 0, work id 2 on object 1.
    const Row rows[] = {
        {"the same pair again", 1, 0, true, 0, 1, 1, 2, 0},
        {"a bound work id without replacing", 1, 2, false, 0, 1, 1, 2, 0},
        {"a bound work id to a free object", 1, 2, true, 2, 1, 0, 2, 1},
        {"a bound work id to a bound object", 1, 1, true, 1, -1, 0, 1, 0},
        {"a new work id to a bound object", 3, 0, false, -1, 1, 3, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new map for each row, so that no row depends on the moves of the one before.
        ids = std::make_unique<CIdsManager>();
        ids->bind(workIdOf(1), objects[0], AcDbObjectId(), false);
        ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
        // True is expected even in the second row, where nothing changes. The result does not tell
        // whether the requested pair is now bound, so the lookups below have to.
        EXPECT_TRUE(ids->bind(workIdOf(row.workId), objects[row.object], objects[3], row.replace));
        auto objectOf = [&](uint32_t w) {
            // An unbound work id gives a null id, which equals none of the points, so the search
            // ends at -1.
            const AcDbObjectId id = ids->getIdByKrsId(workIdOf(w));
            for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i] == id)
                    return static_cast<int>(i);
            return -1;
        };
        // workIdOf puts its number into Data1, so this field alone tells the test's work ids
        // apart.
        auto workIdOfObject = [&](int i) { return ids->getKrsIdByAcadId(objects[i], false).guid.Data1; };
        EXPECT_EQ(objectOf(1), row.objectOf1);
        EXPECT_EQ(objectOf(2), row.objectOf2);
        EXPECT_EQ(workIdOfObject(0), row.workIdOf0);
        EXPECT_EQ(workIdOfObject(1), row.workIdOf1);
        EXPECT_EQ(workIdOfObject(2), row.workIdOf2);
        // The total differs by row, for example one after the fourth and two after the fifth, so
        // only the agreement of the two sides is checked here.
        EXPECT_EQ(ids->bindingCount(), ids->hostBindingCount());
    }
}

TEST_F(IdsManager, NullIdsAreRefused) {
    // Allowing replacement does not make up for a null id on either side.
    EXPECT_FALSE(ids->bind(krsWorkID(), objects[0], AcDbObjectId(), true));
    EXPECT_FALSE(ids->bind(workIdOf(1), AcDbObjectId(), AcDbObjectId(), true));
    EXPECT_FALSE(ids->unbind(workIdOf(1), AcDbObjectId(), true));
    krsWorkID kept = workIdOf(4);
    // The last argument decides what a failure does to the caller's work id: with 0 it stays as
    // passed, with 1 it becomes null.
    EXPECT_FALSE(ids->ensureBinding(kept, AcDbObjectId(), AcDbObjectId(), 0));
    EXPECT_EQ(kept, workIdOf(4));
    EXPECT_FALSE(ids->ensureBinding(kept, AcDbObjectId(), AcDbObjectId(), 1));
    EXPECT_TRUE(kept.isNull());
    // A null work id for an object without one binds nothing, and says so.
    krsWorkID none;
    EXPECT_FALSE(ids->ensureBinding(none, objects[0], AcDbObjectId(), 0));
    EXPECT_TRUE(ids->getIdByKrsId(krsWorkID()).isNull());
    expectCounts(0);
}

// The work id is both input and output, and what the object already has wins. An object with a
// work id returns that one. An object without one takes the offered id if it is free, and gets a
// new one if the offered id belongs to another object.
TEST_F(IdsManager, EnsureBindingMakesBothIdsReferToEachOther) {
    ids->bind(workIdOf(1), objects[0], AcDbObjectId(), false);
    ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
    struct Row {
        const char* what;
        uint32_t workId;
        int object;
        bool freshWorkId; // the answer is a work id made for the object
        // Not used in the row with a fresh work id, whose value cannot be known beforehand.
        uint32_t expected;
    };
    const Row rows[] = {
        {"already bound to each other", 1, 0, false, 1},
        {"the work id names another object, which has one", 2, 0, false, 1},
        {"the work id names another object, which has none", 1, 2, true, 0},
        {"a free work id, the object has one", 5, 1, false, 2},
        {"a free work id, the object has none", 6, 3, false, 6},
    };
    // The rows share one map and build on each other, unlike the rows of the previous table.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        krsWorkID workId = workIdOf(row.workId);
        EXPECT_TRUE(ids->ensureBinding(workId, objects[row.object], objects[3], 0));
        if (row.freshWorkId)
            EXPECT_FALSE(workId.guid == workIdOf(row.workId).guid);
        else
            EXPECT_EQ(workId, workIdOf(row.expected));
        EXPECT_EQ(ids->getIdByKrsId(workId), objects[row.object]);
        EXPECT_EQ(ids->getKrsIdByAcadId(objects[row.object], false), workId);
    }
    // Offering work ids 1 and 2 for other objects must not have moved them away from their own.
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(1)), objects[0]);
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(2)), objects[1]);
    // Two pairs from the start, one made for objects[2] and one for objects[3] with work id 6.
    // Work id 5 was offered to an object that had one already, so it was never bound.
    expectCounts(4);
}

TEST_F(IdsManager, UnbindingNowRemovesTheHostObjectsBinding) {
    ids->bind(workIdOf(1), objects[0], AcDbObjectId(), false);
    ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
    // The work id passed differs from the object's: the object's binding goes, the other stays.
    EXPECT_TRUE(ids->unbind(workIdOf(2), objects[0], true));
    // Work id 1 is gone although 2 was passed: the host object decides which pair is removed.
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(1)).isNull());
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(2)), objects[1]);
    EXPECT_TRUE(ids->unbind(workIdOf(7), objects[2], true)); // nothing bound: still true
    expectCounts(1);
}

TEST_F(IdsManager, DeferredUnbindsWaitForTheFlushAndSpareRebindings) {
    ids->bind(workIdOf(1), objects[0], AcDbObjectId(), false);
    ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
    EXPECT_TRUE(ids->unbind(workIdOf(1), objects[0], false));
    EXPECT_TRUE(ids->unbind(workIdOf(2), objects[1], false));
    EXPECT_TRUE(ids->unbind(workIdOf(3), objects[2], false)); // not bound: nothing queued
    // Only the two removals that found a binding are queued.
    EXPECT_EQ(ids->pendingUnbindCount(), 2);
    // Until the flush a queued pair still answers lookups.
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(1)), objects[0]);
    // Work id 2 is bound to another object before the flush: that binding stays.
    ids->bind(workIdOf(2), objects[2], AcDbObjectId(), true);
    ids->flushPendingUnbinds();
    EXPECT_EQ(ids->pendingUnbindCount(), 0);
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(1)).isNull());
    // The queued removal was meant for work id 2 on objects[1]. Applied by work id alone, it would
    // destroy the newer pair on objects[2].
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(2)), objects[2]);
    expectCounts(1);
}

// What the gate's host-event reactor does with the id map at command boundaries.
class FlushAtCommandBoundaries : public AcEditorReactor {
public:
    // The map is borrowed and has to stay alive while the reactor is registered with the editor.
    explicit FlushAtCommandBoundaries(CIdsManager* ids) : ids_(ids) {}
    // Flushing at the start as well applies what was queued outside any command. The other three
    // events cover each way in which a command can finish.
    void commandWillStart(const ACHAR*) override { ids_->flushPendingUnbinds(); }
    void commandEnded(const ACHAR*) override { ids_->flushPendingUnbinds(); }
    void commandCancelled(const ACHAR*) override { ids_->flushPendingUnbinds(); }
    void commandFailed(const ACHAR*) override { ids_->flushPendingUnbinds(); }

private:
    CIdsManager* ids_;
};

// The command is registered as a plain function without arguments, so the test passes it the map
// and the object through globals and reads its finding the same way.
CIdsManager* gCommandIds = nullptr;
AcDbObjectId gCommandObject;
bool gBoundDuringCommand = false;

// A command that queues the removal of its object's binding, which holds until the command ends.
void unbindCommandObject() {
    gCommandIds->unbind(gCommandIds->getKrsIdByAcadId(gCommandObject, false), gCommandObject, false);
    // Looks for work id 2 by number, so the test has to bind exactly that one to gCommandObject
    // before it runs the command.
    gBoundDuringCommand = !gCommandIds->getIdByKrsId(workIdOf(2)).isNull();
}

TEST_F(IdsManager, DeferredUnbindsAreFlushedAtRealCommandBoundaries) {
    FlushAtCommandBoundaries reactor(ids.get());
    acedEditor()->addReactor(&reactor);
    gCommandIds = ids.get();
    gCommandObject = objects[1];
    ASSERT_EQ(
        acedRegCmds()->addCommand(L"IDTEST", L"IDUNBIND", L"IDUNBIND", ACRX_CMD_MODAL, &unbindCommandObject),
        Acad::eOk);

    ids->bind(workIdOf(1), objects[0], AcDbObjectId(), false);
    ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
    // Queued outside a command, so the start of the next one has to apply it. The removal for work
    // id 2 is queued inside the command and has to wait for the end.
    ids->unbind(workIdOf(1), objects[0], false);
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(1)), objects[0]);
    EXPECT_EQ(cadhost::runCommand(L"IDUNBIND"), RTNORM);
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(1)).isNull()); // flushed when the command started
    // Read after the command but recorded within it, which shows that the start flush did not
    // touch a removal queued later.
    EXPECT_TRUE(gBoundDuringCommand);
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(2)).isNull()); // flushed when it ended
    EXPECT_EQ(ids->pendingUnbindCount(), 0);

    // The reactor is a local object, so the editor must let go of it before the test returns.
    acedEditor()->removeReactor(&reactor);
    acedRegCmds()->removeGroup(L"IDTEST");
}

TEST_F(IdsManager, PurgingOneDatabaseLeavesTheOthersBindingsAndQueue) {
    AcDbDatabase other(true, true);
    // The fixture's database holds a, and the second one holds b and b2.
    const AcDbObjectId a = objects[0], b = append(new AcDbPoint, &other), b2 = append(new AcDbPoint, &other);
    ids->bind(workIdOf(1), a, AcDbObjectId(), false);
    ids->bind(workIdOf(2), objects[1], AcDbObjectId(), false);
    ids->bind(workIdOf(3), b, AcDbObjectId(), false);
    ids->bind(workIdOf(4), b2, AcDbObjectId(), false);
    // One queued removal in each database, so the purge has to sort the queue as well as the
    // bindings.
    ids->unbind(workIdOf(2), objects[1], false);
    ids->unbind(workIdOf(4), b2, false);
    // The container maps are global and not part of the id manager. Each database gets one entry
    // in each direction, so a purge that cleared too much or too little would show in the counts.
    gIdObjectToIdContainer.SetAt(a.asOldId(), objects[2].asOldId());
    gIdContainerToIdObject.SetAt(objects[2].asOldId(), a.asOldId());
    gIdObjectToIdContainer.SetAt(b.asOldId(), b2.asOldId());
    gIdContainerToIdObject.SetAt(b2.asOldId(), b.asOldId());

    ids->purgeDatabase(db.get());
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(1)).isNull());
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(2)).isNull());
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(3)), b);
    EXPECT_EQ(ids->getIdByKrsId(workIdOf(4)), b2);
    expectCounts(2);
    // The removal queued for objects[1] went with its database, and the one for b2 is still
    // waiting.
    EXPECT_EQ(ids->pendingUnbindCount(), 1);
    EXPECT_EQ(gIdObjectToIdContainer.GetCount(), 1);
    EXPECT_EQ(gIdContainerToIdObject.GetCount(), 1);
    EXPECT_TRUE(gIdObjectToIdContainer.HasKey(b.asOldId()));
    EXPECT_TRUE(gIdContainerToIdObject.HasKey(b2.asOldId()));

    ids->flushPendingUnbinds(); // the other database's queued removal is still applied
    EXPECT_TRUE(ids->getIdByKrsId(workIdOf(4)).isNull());
    // Work id 3 is the last pair left. This purge also empties the global container maps, which
    // would otherwise carry entries into later tests.
    ids->purgeDatabase(&other);
    expectCounts(0);
    EXPECT_EQ(gIdObjectToIdContainer.GetCount(), 0);
    EXPECT_EQ(gIdContainerToIdObject.GetCount(), 0);
}

TEST_F(IdsManager, EveryRecordIsFreedWithTheMap) {
    krcore_testing::MemoryCheckpoint checkpoint;
    {
        // Lives in an inner block so that its destructor has run before the checkpoint is read.
        CIdsManager local;
        for (size_t i = 0; i < objects.size(); ++i)
            local.getKrsIdByAcadId(objects[i], true);
        // Queued and never flushed, so the destructor has to free both the pair and its queue
        // entry.
        local.unbind(local.getKrsIdByAcadId(objects[0], false), objects[0], false);
        local.unbind(local.getKrsIdByAcadId(objects[1], false), objects[1], true);
        // objects[2] got a work id in the loop, so this bind displaces a record that must be freed
        // too.
        local.bind(workIdOf(8), objects[2], AcDbObjectId(), false);
    }
    EXPECT_EQ(checkpoint.LiveSinceMark(), 0u);
    EXPECT_TRUE(checkpoint.NewFindings().empty());
}

TEST(IdsManagerGlobal, TheModuleHasOneIdMapFromLoad) {
    ASSERT_NE(gpIdsManager, nullptr);
    // Holds only while nothing that ran earlier in the process has left a pair in the global map.
    EXPECT_EQ(gpIdsManager->bindingCount(), 0);
    EXPECT_EQ(gpIdsManager->pendingUnbindCount(), 0);
}

} // namespace
} // namespace krs::test
