// krsDbObject in a drawing: platform objects appended through the gate's entry, the notifications of
// watched objects, MATCHPROP's platform part, and the drawing written and read back.
#include "entities/CBaseMatchProperties.h"
#include "entities/KrsAppendPlatformObject.h"
#include "entities/krsDbObject.h"

#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsStream.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "line_platform_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// SetUp registers the class under this same id, so the template argument and the registration have
// to keep sharing the constant.
constexpr GUID kMarkType{0x7C0FFEE2, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x66}};

// A view that keeps whose properties it was told to take.
class MatchingView : public IKrEntity {
public:
    // Nothing is copied here. The arguments are kept so that a test can compare the source pointer
    // and the flags after the host's call has returned.
    HRESULT copyPropertiesFrom(IKrEntity* from, uint32_t flags) override {
        takenFrom = from;
        takenFlags = flags;
        return S_OK;
    }
    // Held without a reference and used for comparison alone. Null means that no call has arrived
    // since construction or since a test last cleared it.
    IKrEntity* takenFrom = nullptr;
    uint32_t takenFlags = 0;
};

using MarkObject = krs::test::LinePlatformObject<MatchingView, kMarkType>;

class DbObjectDrawingTest : public krs::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        krsDbObject::rxInit();
        // Registration comes after the reset, so the class is known to the manager whatever the
        // reset clears.
        gpKrObjManager->RegisterClass(kMarkType, &MarkObject::create, L"Mark", -1, 0, 0);
    }
    void TearDown() override {
        db.reset(); // the entities let go of their objects while the platform still knows them
        krplatform::reset();
        DbTest::TearDown();
    }
    // A new mark in the drawing; its object stays reachable through the returned pointer.
    AcDbObjectId appendMark(MarkObject*& mark) {
        // The pointer handed out through the parameter owns nothing. It stays valid as long as the
        // entity in the database holds the object, which ends at the latest with db.reset() in
        // TearDown.
        mark = new MarkObject;
        AcDbObjectId id;
        EXPECT_EQ(krsAppendPlatformObject(mark, db.get(), &id), S_OK);
        mark->Release(); // the entity keeps its own reference
        return id;
    }
    // The entity of an id opened as a platform entity (closed with the returned guard).
    static krsDbObject* platformEntityOf(const krs::test::Opened<AcDbEntity>& opened) {
        // The cast gives null for an entity of another class, so callers assert the result before
        // using it.
        return dynamic_cast<krsDbObject*>(opened.object);
    }
    static size_t journalCount(const std::string& prefix) {
        const std::vector<std::string> journal = krplatform::journal();
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for the prefix.
        return std::count_if(journal.begin(), journal.end(),
                             [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
    }
};

TEST_F(DbObjectDrawingTest, WatchedObjectsReportTheirChangesAndErasingOnly) {
    MarkObject* mark = nullptr;
    krs::test::Opened<AcDbEntity> opened(appendMark(mark), AcDb::kForRead);
    krsDbObject* watcher = platformEntityOf(opened);
    ASSERT_NE(watcher, nullptr);
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    krs::test::Opened<AcDbLine> line(lineId, AcDb::kForRead);

    // The count is taken after the append and compared by difference, because setting up the
    // drawing may already have left entries in the journal.
    const size_t before = journalCount("OnObjectModified(");
    watcher->modified(line.object);
    EXPECT_EQ(journalCount("OnObjectModified("), before + 1);
    watcher->erased(line.object, false); // an unerase is not reported
    EXPECT_EQ(journalCount("OnObjectModified("), before + 1);
    watcher->erased(line.object, true);
    EXPECT_EQ(journalCount("OnObjectModified("), before + 2);
    const std::vector<std::string> journal = krplatform::journal();
    std::vector<std::string> notices;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(notices),
                 [](const std::string& entry) { return entry.rfind("OnObjectModified(", 0) == 0; });
    ASSERT_GE(notices.size(), 2u);
    // The closing bracket is part of the pattern, so the code must be the last argument and
    // exactly 1; an entry ending in 10 would not match. The last entry but one belongs to
    // modified(), the last one to erased().
    EXPECT_NE(notices[notices.size() - 2].find(", 1)"), std::string::npos);
    EXPECT_NE(notices.back().find(", 2)"), std::string::npos);

    // An entity with no object attached has nothing to notify, so both calls must leave the count
    // at the two reports made above.
    krsDbObject empty;
    empty.modified(line.object);
    empty.erased(line.object, true);
    EXPECT_EQ(journalCount("OnObjectModified("), before + 2);
}

TEST_F(DbObjectDrawingTest, MatchPropertiesHandsThePlatformPropertiesOnWithTheHostOnes) {
    MarkObject* source = nullptr;
    MarkObject* target = nullptr;
    const AcDbObjectId sourceId = appendMark(source);
    const AcDbObjectId targetId = appendMark(target);
    {
        // The block closes the source again before it is opened for reading below.
        krs::test::Opened<AcDbEntity> hidden(sourceId, AcDb::kForWrite);
        hidden->setVisibility(AcDb::kInvisible);
    }
    // Taken just before the copy, so that the later comparison sees the updates of the copy and
    // not those of appending the mark.
    const int updates = target->updates;
    {
        krs::test::Opened<AcDbEntity> from(sourceId, AcDb::kForRead);
        krs::test::Opened<AcDbEntity> to(targetId, AcDb::kForWrite);
        gBaseMatchProperties.copyProperties(from.object, to.object, 0);
        EXPECT_EQ(to->visibility(), AcDb::kInvisible); // whatever the flags
    }
    EXPECT_EQ(target->view->takenFrom, source->view);
    // The host flags passed were 0, yet the platform gets a mask of its own: 0xFE7F is 0xFFFF
    // without 0x0180, so bits 7 and 8 are left out.
    EXPECT_EQ(target->view->takenFlags, 0xFE7Fu);
    EXPECT_GT(target->updates, updates);

    // A source without a platform object leaves the platform part out.
    target->view->takenFrom = nullptr;
    const AcDbObjectId lineId = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    krs::test::Opened<AcDbLine> line(lineId, AcDb::kForRead);
    krs::test::Opened<AcDbEntity> to(targetId, AcDb::kForWrite);
    // The view's pointer was set to null beforehand, so a call that reached it would show. The
    // line is no platform entity and therefore has no view to offer.
    gBaseMatchProperties.copyProperties(line.object, to.object, kColorFlag);
    EXPECT_EQ(target->view->takenFrom, nullptr);
}

TEST_F(DbObjectDrawingTest, ADrawingWithPlatformEntitiesReadsBackWithTheirObjects) {
    MarkObject* mark = nullptr;
    const AcDbObjectId id = appendMark(mark);
    {
        krs::test::Opened<AcDbEntity> moved(id, AcDb::kForWrite);
        AcGeMatrix3d shift;
        // Column 3 of row 0 is the translation along x. The mark's line ends at (7, 10, 0), so its
        // end has to read back as (17, 10, 0).
        shift.entry[0][3] = 10;
        ASSERT_EQ(moved->transformBy(shift), Acad::eOk);
    }
    std::unique_ptr<AcDbDatabase> copy = readBack(false);
    // An id belongs to one database, so the mark's id is first translated into that of the copy.
    // The guard is declared after the copy and therefore closes the entity before the database is
    // destroyed.
    krs::test::Opened<AcDbEntity> opened(idIn(copy.get(), id), AcDb::kForRead);
    krsDbObject* read = platformEntityOf(opened);
    ASSERT_NE(read, nullptr);
    // Checked apart from the entity itself: the entity could be read back while its platform
    // object was not recreated.
    ASSERT_NE(read->platformObject(), nullptr);
    AcGePoint3d end;
    ASSERT_EQ(read->getEndPoint(end), Acad::eOk);
    EXPECT_EQ(end, AcGePoint3d(17, 10, 0));
}

} // namespace
