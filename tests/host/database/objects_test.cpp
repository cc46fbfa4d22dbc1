// Objects: ids and ADS names, opening and closing rules with their statuses, erasing, hand-over,
// database and persistent reactors, extended data and extension dictionaries.
#include "db_fixture.h"

#include <string>

namespace krs::test {
namespace {

using DatabaseObjects = DbTest;

// A valid id answers for its database, handle and class without the object being opened. The
// handle leads back to the same id, both directly and through its text form.
TEST_F(DatabaseObjects, IdsKnowTheirDatabaseHandleAndClass) {
    const AcDbObjectId id = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    EXPECT_TRUE(id.isValid());
    EXPECT_FALSE(id.isErased());
    EXPECT_EQ(id.database(), db.get());
    EXPECT_FALSE(id.handle().isNull());
    EXPECT_EQ(id.objectClass(), AcDbLine::desc());
    AcDbObjectId again;
    // The false argument asks for a lookup only: an unknown handle would not get a new id, so eOk
    // means that the handle was already known.
    EXPECT_EQ(db->getAcDbObjectId(again, false, id.handle()), Acad::eOk);
    EXPECT_EQ(again, id);
    EXPECT_EQ(AcDbHandle(id.handle().asText().c_str()), id.handle());
    EXPECT_TRUE(AcDbObjectId::kNull.isNull());
    EXPECT_FALSE(AcDbObjectId::kNull.isValid());
}

// An id is a plain value that can outlive its database. After reset() the queries below still have
// to answer, and they must do so without reaching into the destroyed database.
TEST_F(DatabaseObjects, IdsOfADatabaseThatIsGoneAnswerLikeNullIds) {
    auto other = std::make_unique<AcDbDatabase>(true, true);
    const AcDbObjectId id = append(new AcDbPoint, other.get());
    ASSERT_TRUE(id.isValid());
    other.reset();
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(id.database(), nullptr);
    EXPECT_TRUE(id.handle().isNull());
    AcDbObject* object = nullptr;
    // An id whose database is gone opens with ePermanentlyErased, not with the eNullObjectId that
    // a default-constructed id gives.
    EXPECT_EQ(acdbOpenAcDbObject(object, id, AcDb::kForRead), Acad::ePermanentlyErased);
}

TEST_F(DatabaseObjects, AdsNamesConvertOnlyIdsTheHostHandedOut) {
    const AcDbObjectId id = append(new AcDbPoint(AcGePoint3d(1, 2, 3)));
    ads_name name;
    ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    AcDbObjectId back;
    EXPECT_EQ(acdbGetObjectId(back, name), Acad::eOk);
    EXPECT_EQ(back, id);
    // These two numbers did not come from acdbGetAdsName. The variable back still holds the good
    // id from the conversion above, so the null check shows that a refused conversion also clears
    // its output.
    const ads_name forged = {0x1234, 0};
    EXPECT_EQ(acdbGetObjectId(back, forged), Acad::eInvalidInput);
    EXPECT_TRUE(back.isNull());
    EXPECT_EQ(acdbGetAdsName(name, AcDbObjectId()), Acad::eNullObjectId);
}

TEST_F(DatabaseObjects, ManyReadersOrOneWriter) {
    const AcDbObjectId id = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2));
    struct Row {
        const char* name;
        AcDb::OpenMode first, second;
        Acad::ErrorStatus expected;
    };
    // Each row opens the same circle twice, and only the second open is expected to vary. The
    // status names the mode already held, not the one asked for: a writer refused because of a
    // reader gets eWasOpenForRead. An open for notify is accepted even beside a writer.
    const Row rows[] = {
        {"read then read", AcDb::kForRead, AcDb::kForRead, Acad::eOk},
        {"read then write", AcDb::kForRead, AcDb::kForWrite, Acad::eWasOpenForRead},
        {"write then read", AcDb::kForWrite, AcDb::kForRead, Acad::eWasOpenForWrite},
        {"write then write", AcDb::kForWrite, AcDb::kForWrite, Acad::eWasOpenForWrite},
        {"write then notify", AcDb::kForWrite, AcDb::kForNotify, Acad::eOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AcDbObject* first = nullptr;
        AcDbObject* second = nullptr;
        ASSERT_EQ(acdbOpenAcDbObject(first, id, row.first), Acad::eOk);
        EXPECT_EQ(acdbOpenAcDbObject(second, id, row.second), row.expected);
        // The pointer starts as null and has to stay null when the open is refused.
        EXPECT_EQ(second != nullptr, row.expected == Acad::eOk);
        // Each successful open needs a close of its own. One left over would hold the circle open
        // and change the statuses of the rows that follow.
        if (second)
            second->close();
        first->close();
        // The database owns the circle, so the pointer can still be asked after close(). The
        // answer shows that the row left no open behind.
        EXPECT_FALSE(first->isReadEnabled());
    }
}

TEST_F(DatabaseObjects, OpenStatusesOfBadIds) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
    AcDbObjectId forward;
    // With true, an id is made for a handle that no object has, as for a reference read before its
    // target. That id is not null, yet opening it reports ePermanentlyErased.
    db->getAcDbObjectId(forward, true, AcDbHandle(0x7777));
    EXPECT_EQ(acdbOpenAcDbObject(object, forward, AcDb::kForRead), Acad::ePermanentlyErased);
    const AcDbObjectId id = append(new AcDbPoint);
    AcDbCircle* circle = nullptr;
    // The typed opens find an object but refuse its class, and the output stays null. This one
    // asks for read, so a leftover open would show in the write open at the end, which even a
    // single reader blocks.
    EXPECT_EQ(acdbOpenObject(circle, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
    EXPECT_EQ(circle, nullptr);
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(entity, db->layerZero(), AcDb::kForRead), Acad::eIllegalEntityType);
    // The open is not left behind by a refused cast.
    ASSERT_EQ(acdbOpenAcDbObject(object, id, AcDb::kForWrite), Acad::eOk);
    object->close();
}

TEST_F(DatabaseObjects, InjectedRefusalsComeBackAsTheirStatus) {
    const AcDbObjectId id = append(new AcDbPoint);
    // The fault is set under the name acdbOpenObject and also reaches acdbOpenAcDbObject. It is
    // set again in each round, and the number comes back unchanged as the status.
    for (int status : {253, 331}) {
        SCOPED_TRACE(status);
        cadhost::injectFault("acdbOpenObject", status);
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenAcDbObject(object, id, AcDb::kForRead), status);
        EXPECT_EQ(object, nullptr);
    }
}

TEST_F(DatabaseObjects, UpgradeAndDowngrade) {
    const AcDbObjectId id = append(new AcDbPoint);
    AcDbPoint* point = nullptr;
    ASSERT_EQ(acdbOpenObject(point, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(point->setPosition(AcGePoint3d(1, 0, 0)), Acad::eNotOpenForWrite);
    AcDbObject* other = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(other, id, AcDb::kForRead), Acad::eOk);
    // An upgrade needs the object to have a single reader. The refusal leaves point open for read,
    // so the same call succeeds once the other reader has closed.
    EXPECT_EQ(point->upgradeOpen(), Acad::eWasOpenForRead);
    other->close();
    ASSERT_EQ(point->upgradeOpen(), Acad::eOk);
    EXPECT_TRUE(point->isWriteEnabled());
    EXPECT_EQ(point->setPosition(AcGePoint3d(1, 0, 0)), Acad::eOk);
    // A downgrade gives up writing but keeps the object open for read, so the close() at the end
    // is still needed.
    EXPECT_EQ(point->downgradeOpen(), Acad::eOk);
    EXPECT_FALSE(point->isWriteEnabled());
    EXPECT_TRUE(point->isReadEnabled());
    point->close();
}

TEST_F(DatabaseObjects, NewAndModifiedMarks) {
    auto* line = new AcDbLine;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    space->appendAcDbEntity(line);
    // The new mark lasts from the append until the first close. The id is taken while the line is
    // still open, so that it can be reopened afterwards.
    EXPECT_TRUE(line->isNewObject());
    const AcDbObjectId id = line->objectId();
    line->close();
    space->close();
    Opened<AcDbLine> opened(id, AcDb::kForRead);
    EXPECT_FALSE(opened->isNewObject());
    // Nothing changed the line after its first close, and this open is for read, so the modified
    // mark must come from the time when it was created and appended.
    EXPECT_TRUE(opened->isModified());
}

TEST_F(DatabaseObjects, EraseAndUnerase) {
    const AcDbObjectId id = append(new AcDbPoint);
    {
        Opened<AcDbObject> object(id, AcDb::kForWrite);
        // Both directions refuse a repeated step: a living object cannot be unerased, and an
        // erased one cannot be erased again.
        EXPECT_EQ(object->erase(false), Acad::eWasNotErased);
        EXPECT_EQ(object->erase(), Acad::eOk);
        EXPECT_EQ(object->erase(), Acad::eWasErased);
    }
    EXPECT_TRUE(id.isErased());
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, id, AcDb::kForRead), Acad::eWasErased);
    // The last argument admits erased objects. Without it the open fails with eWasErased, as the
    // line above shows, and there would be no way to reach erase(false).
    ASSERT_EQ(acdbOpenAcDbObject(object, id, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(object->erase(false), Acad::eOk);
    object->close();
    EXPECT_FALSE(id.isErased());
}

TEST_F(DatabaseObjects, WriteOpenNeedsTheDocumentLock) {
    AcApDocument* document = cadhost::newDocument();
    ASSERT_NE(document, nullptr);
    AcDbDatabase* drawing = document->database();
    AcDbObject* object = nullptr;
    // The database of a document can be read without a lock, but opening an object for write needs
    // lockDocument() first. The write opens of the other tests need no lock because the fixture's
    // database belongs to no document.
    EXPECT_EQ(acdbOpenAcDbObject(object, drawing->modelSpaceId(), AcDb::kForWrite), Acad::eLockViolation);
    EXPECT_EQ(acdbOpenAcDbObject(object, drawing->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    object->close();
    ASSERT_EQ(acDocManager->lockDocument(document), Acad::eOk);
    EXPECT_EQ(acdbOpenAcDbObject(object, drawing->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    object->close();
    acDocManager->unlockDocument(document);
    // The guard finds no document for the fixture's database and reports that as its status.
    AcAxDocLock own(db.get());
    EXPECT_EQ(own.lockStatus(), Acad::eNoDocument);
}

TEST_F(DatabaseObjects, HandOverKeepsTheIdAndAsked) {
    acdbRegApp(L"KEEP");
    auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
    const AcDbObjectId id = append(point);
    {
        Opened<AcDbObject> opened(id, AcDb::kForWrite);
        // The 0 ends the argument list of acutBuildList. The chain stays with the caller, who
        // releases it after setXData; the data is still found on the object further down.
        resbuf* data = acutBuildList(1001, L"KEEP", 1000, L"v", 0);
        opened->setXData(data);
        acutRelRb(data);
    }
    AcDbPoint* old = nullptr;
    ASSERT_EQ(acdbOpenObject(old, id, AcDb::kForWrite), Acad::eOk);
    auto* replacement = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1);
    // The two flags ask for the extended data and the extension dictionary to be carried over. The
    // status eObjectToBeDeleted makes the caller the owner of the old object, which has lost its
    // id and must be deleted, not closed. The replacement now lives in the database under that id
    // and is closed, not deleted.
    EXPECT_EQ(old->handOverTo(replacement, true, true), Acad::eObjectToBeDeleted);
    EXPECT_TRUE(old->objectId().isNull());
    delete old;
    EXPECT_EQ(replacement->objectId(), id);
    EXPECT_EQ(id.objectClass(), AcDbCircle::desc());
    resbuf* kept = replacement->xData(L"KEEP");
    EXPECT_NE(kept, nullptr);
    acutRelRb(kept);
    EXPECT_EQ(replacement->close(), Acad::eOk);
}

// ---- reactors ------------------------------------------------------------------------------------
struct RecordingReactor : AcDbDatabaseReactor {
    CallJournal journal;
    // The runtime class names the entry, so a line seen through an AcDbObject pointer is
    // journalled as AcDbLine.
    static std::string name(const AcDbObject* o) { return KrsWinToUtf8(o->isA()->name()); }
    void objectAppended(const AcDbDatabase*, const AcDbObject* o) override {
        journal.record("appended " + name(o));
    }
    void objectModified(const AcDbDatabase*, const AcDbObject* o) override {
        journal.record("modified " + name(o));
    }
    // One callback serves both directions, and the flag tells erasing from unerasing.
    void objectErased(const AcDbDatabase*, const AcDbObject* o, bool erased) override {
        journal.record(std::string(erased ? "erased " : "unerased ") + name(o));
    }
    void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* o) override {
        journal.record("openedForModify " + name(o));
    }
    void headerSysVarChanged(const AcDbDatabase*, const ACHAR* var, bool) override {
        journal.record("header " + KrsWinToUtf8(var));
    }
};

TEST_F(DatabaseObjects, DatabaseReactorsHearChangesInOrder) {
    RecordingReactor reactor;
    // The reactor is a local object, so it has to be removed before the test ends. The point
    // appended after the removal must leave no entry.
    db->addReactor(&reactor);
    const AcDbObjectId id = append(new AcDbLine);
    {
        // Two setters and an erase under one open give a single openedForModify at the first
        // change and a single modified at the close, with erased between them. The open for write
        // that follows changes nothing and must stay silent.
        Opened<AcDbLine> line(id, AcDb::kForWrite);
        line->setEndPoint(AcGePoint3d(5, 0, 0));
        line->setStartPoint(AcGePoint3d(1, 0, 0));
        line->erase();
    }
    { Opened<AcDbLine> unchanged(id, AcDb::kForWrite, true); }
    db->setTextsize(2.5);
    db->removeReactor(&reactor);
    append(new AcDbPoint);
    // The first three entries come from the append, which modifies the block that takes the line;
    // the next three come from the edited line, and the last from setTextsize.
    EXPECT_JOURNAL(reactor.journal, {"openedForModify AcDbBlockTableRecord", "appended AcDbLine",
                                     "modified AcDbBlockTableRecord", "openedForModify AcDbLine",
                                     "erased AcDbLine", "modified AcDbLine", "header TEXTSIZE"});
}

// A persistent reactor: an object of the database told when the objects it watches change.
struct Watcher : AcDbObject {
    // The list is shared by all watchers, because the database owns the watcher and the test would
    // otherwise have to open it to read what it heard. It outlives a test, so the test clears it
    // first.
    static std::vector<std::string>& heard() {
        static std::vector<std::string> events;
        return events;
    }
    void modified(const AcDbObject* o) override {
        heard().push_back("modified " + RecordingReactor::name(o));
    }
    void erased(const AcDbObject* o, bool e) override {
        heard().push_back(std::string(e ? "erased " : "unerased ") + RecordingReactor::name(o));
    }
};

TEST_F(DatabaseObjects, PersistentReactorsAreToldModifiedAndErased) {
    Watcher::heard().clear();
    auto* watcher = new Watcher;
    AcDbObjectId watcherId;
    // A persistent reactor is named by its object id, so the watcher must be in the database
    // before the point can refer to it.
    ASSERT_EQ(db->addAcDbObject(watcherId, watcher), Acad::eOk);
    watcher->close();
    const AcDbObjectId id = append(new AcDbPoint);
    {
        Opened<AcDbPoint> point(id, AcDb::kForWrite);
        EXPECT_EQ(point->addPersistentReactor(watcherId), Acad::eOk);
        EXPECT_TRUE(point->hasPersistentReactor(watcherId));
    }
    {
        Opened<AcDbPoint> point(id, AcDb::kForWrite);
        point->setPosition(AcGePoint3d(4, 4, 4));
        point->erase();
    }
    // The erase is heard before the last modified, in the same order as for the database reactor
    // above.
    EXPECT_EQ(Watcher::heard(),
              (std::vector<std::string>{"modified AcDbPoint", "erased AcDbPoint", "modified AcDbPoint"}));
}

// ---- extended data -------------------------------------------------------------------------------
TEST_F(DatabaseObjects, ExtendedDataRules) {
    const AcDbObjectId id = append(new AcDbPoint);
    Opened<AcDbPoint> point(id, AcDb::kForWrite);
    struct Row {
        const char* name;
        resbuf* chain;
        Acad::ErrorStatus expected;
    };
    ASSERT_TRUE(acdbRegApp(L"APP_A"));
    ASSERT_TRUE(acdbRegApp(L"APP_B"));
    EXPECT_TRUE(acdbRegApp(L"APP_A")); // registering twice is fine
    EXPECT_FALSE(acdbRegApp(L"bad<name"));
    EXPECT_TRUE(acdbRegApp("APP_Ö")); // the narrow form takes the ANSI code page
    {
        // acdbRegApp takes no database, so the name is looked up in the working database. Finding
        // it by its wide form shows that the narrow bytes were converted correctly.
        AcDbRegAppTable* apps = nullptr;
        ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getSymbolTable(apps, AcDb::kForRead),
                  Acad::eOk);
        EXPECT_TRUE(apps->has(L"APP_Ö"));
        apps->close();
    }
    // The cast chooses the narrow overload, since a bare nullptr would fit both pointer forms.
    EXPECT_FALSE(acdbRegApp(static_cast<const char*>(nullptr)));
    // The rows run in order on one point. Refused chains must add nothing, while the two accepted
    // ones stand side by side; app_b matches the registered APP_B without regard to case.
    const Row rows[] = {
        {"unregistered application", acutBuildList(1001, L"NOT_THERE", 1000, L"x", 0),
         Acad::eRegappIdNotFound},
        {"no application first", acutBuildList(1000, L"x", 0), Acad::eInvalidInput},
        {"a group that is no extended data", acutBuildList(1001, L"APP_A", 8, L"layer", 0),
         Acad::eInvalidInput},
        {"application A", acutBuildList(1001, L"APP_A", 1000, L"a", 1070, 7, 1040, 2.5, 0), Acad::eOk},
        {"application B", acutBuildList(1001, L"app_b", 1071, 123456, 0), Acad::eOk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(point->setXData(row.chain), row.expected);
        acutRelRb(row.chain);
    }
    resbuf* all = point->xData();
    int groups = 0;
    for (resbuf* rb = all; rb; rb = rb->rbnext)
        ++groups;
    // Application A brings four groups (1001, 1000, 1070, 1040) and application B two (1001,
    // 1071), which makes 6. A higher count would mean that a refused chain had left something
    // behind.
    EXPECT_EQ(groups, 6);
    acutRelRb(all);
    // A chain of the 1001 group alone removes that application's data only.
    resbuf* remove = acutBuildList(1001, L"APP_A", 0);
    EXPECT_EQ(point->setXData(remove), Acad::eOk);
    acutRelRb(remove);
    EXPECT_EQ(point->xData(L"APP_A"), nullptr);
    resbuf* b = point->xData(L"APP_B");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->rbnext, nullptr);
    // The chain starts with the 1001 group that names the application, so its first value is in
    // the next node.
    EXPECT_EQ(b->rbnext->resval.rlong, 123456);
    acutRelRb(b);
}

TEST_F(DatabaseObjects, ExtendedDataAboveTheLimitIsRefusedAndTheOldStays) {
    acdbRegApp(L"BIG");
    const AcDbObjectId id = append(new AcDbPoint);
    Opened<AcDbPoint> point(id, AcDb::kForWrite);
    resbuf* small = acutBuildList(1001, L"BIG", 1000, L"small", 0);
    ASSERT_EQ(point->setXData(small), Acad::eOk);
    acutRelRb(small);
    // An object may carry about 16 KB of extended data, so 20000 characters in one string are too
    // many. The refusal must not drop the value stored before.
    const std::wstring longText(20000, L'x');
    resbuf* big = acutBuildList(1001, L"BIG", 1000, longText.c_str(), 0);
    EXPECT_EQ(point->setXData(big), Acad::eXdataSizeExceeded);
    acutRelRb(big);
    resbuf* kept = point->xData(L"BIG");
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->rbnext->resval.rstring, L"small");
    acutRelRb(kept);
}

TEST_F(DatabaseObjects, ExtensionDictionaries) {
    const AcDbObjectId id = append(new AcDbPoint);
    Opened<AcDbPoint> point(id, AcDb::kForWrite);
    EXPECT_TRUE(point->extensionDictionary().isNull());
    ASSERT_EQ(point->createExtensionDictionary(), Acad::eOk);
    const AcDbObjectId dictionaryId = point->extensionDictionary();
    EXPECT_TRUE(dictionaryId.isDerivedFrom(AcDbDictionary::desc()));
    {
        // The dictionary is an object of its own and can be opened while the point is open for
        // write. The block closes it again before it is released.
        Opened<AcDbDictionary> dictionary(dictionaryId, AcDb::kForRead);
        EXPECT_EQ(dictionary->ownerId(), id);
    }
    // Nothing was put into the dictionary. Releasing it erases the object itself and does not
    // merely detach it from the point.
    EXPECT_EQ(point->releaseExtensionDictionary(), Acad::eOk);
    EXPECT_TRUE(dictionaryId.isErased());
}

} // namespace
} // namespace krs::test
