// What a host command's end does to the drawing: the entities whose persistent reactors wait are
// synchronised again (and queued again by the synchronisation while a reference has no host object),
// and the dimensions a dimension command made get the drafting standard's scale and layer.
#include "events/CEventsCaller.h"
#include "events/KrsCommandEndPasses.h"

#include "../documents/documents_fixture.h"
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsReactorSyncQueue.h"
#include "native/CKrNativeGate.h"
#include "IKrDefParamManager.h"
#include "IKrObjects/IKrStyleManager.h"
#include "rotnctl_control.h"
#include "db_dimension.h"

namespace krs::test {
namespace {

// Runs the two passes that follow a host command against a real drawing: one attaches persistent
// reactors that had to wait for a host object, the other gives watched dimensions their scale and
// layer. The fixture makes a fresh document, and its helpers append host entities, set drafting
// parameters and look up platform wrappers by work id. Tests call a pass directly with a list of
// their own, or reach it through an events hub between a command's start and end. Code that
// changes the drawing directly holds a document lock, and objects are closed before the lock goes.
class CommandEndPassesTest : public DocumentsTest {
protected:
    // The document comes before the working database is read, so that the helpers append to this
    // test's drawing. The parameter group must exist before setParam adds parameters to it.
    void SetUp() override {
        DocumentsTest::SetUp();
        rotnctl::resetDispatcher();
        krplatform::objectManager()->RegisterClass(CLSID_CKrDbEntityWrapper, krsCreateDbEntityWrapper,
                                                   nullptr, -1, 0, 0);
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
        ASSERT_EQ(krplatform::parameterManager()->AddGroup(L"ends", L"", 0, 0, 0, 0), S_OK);
    }
    void TearDown() override {
        krsEndAllTransactions();
        // A test may have pointed this at a map local to its body, which is gone by now; the next
        // test must not find the old address.
        gpPendingReactorSync = nullptr;
        rotnctl::resetDispatcher();
        DocumentsTest::TearDown();
    }
    AcDbObjectId append(AcDbEntity* entity) {
        AcAxDocLock lock(database);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // Gives the entity the database's current layer and other defaults before it is appended;
        // the dimension rows below count on layer 0 as the starting point.
        entity->setDatabaseDefaults(database);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    static void setParam(int32_t id, const KRSVariant& value) {
        IKrDefParamManager* params = krplatform::parameterManager();
        // A parameter is added only once, since later rows set the same ids again; SetParam then
        // stores the value in either case.
        if (!params->FindParam(id)) {
            ASSERT_EQ(params->AddParameter(id, L"ends", L"", 4, value, 1023, 0, -1, -1, 0), S_OK);
        }
        ASSERT_EQ(params->SetParam(id, KRS_STANDARD, value, nullptr), S_OK);
    }
    static void setFlag(int32_t id, bool on) {
        KRSVariant value;
        value.setBool(on);
        setParam(id, value);
    }
    // The platform keeps the wrapper of a host entity; answers its work id.
    static krsWorkID keptWrapper(AcDbObjectId id) {
        krsWorkID workId;
        EXPECT_EQ(gKrNativeGate.GetIdFromNativeId(id.asOldId(), &workId), S_OK);
        IKrObject* wrapper = gKrNativeGate.QueryObject(workId);
        EXPECT_NE(wrapper, nullptr);
        if (wrapper) {
            EXPECT_EQ(krplatform::objectManager()->AddObject(wrapper), S_OK);
            // Gives back the reference QueryObject returned. From here on the wrapper is found
            // through the object manager, as wrapperOf does.
            wrapper->Release();
        }
        return workId;
    }
    // The smart pointer takes its own reference before the one from GetObject is released; the
    // other order could destroy the object in between. An id without an object gives an empty
    // pointer, so callers check the result.
    static MComQIPtr<CKrDbEntity> wrapperOf(const krsWorkID& id) {
        IKrObject* object = nullptr;
        krplatform::objectManager()->GetObject(&object, id);
        MComQIPtr<CKrDbEntity> wrapper(object);
        if (object)
            object->Release();
        return wrapper;
    }
    // An object that cannot be opened gives an empty list, the same answer as an object without
    // reactors.
    static AcDbObjectIdArray reactorsOf(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            return {};
        AcDbObjectIdArray reactors = object->getPersistentReactors();
        object->close();
        return reactors;
    }
    AcDbObjectId dimension() {
        return append(new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0),
                                               AcGePoint3d(5, 3, 0), L"", {}));
    }

    AcDbDatabase* database = nullptr;
};

using PendingReactorSync = CommandEndPassesTest;

// An entity referring to an object without host object is queued by its synchronisation; once the
// object has one, the command's end attaches it and empties the list.
TEST_F(PendingReactorSync, TheCommandsEndAttachesWhatWasMissingAndEmptiesTheList) {
    krsWorkIDMap pending;
    // The wrapper's synchronisation queues into the map behind this pointer, so the test can count
    // what was left waiting.
    gpPendingReactorSync = &pending;
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)));
    const krsWorkID lineId = keptWrapper(line);
    MComQIPtr<CKrDbEntity> wrapper = wrapperOf(lineId);
    ASSERT_TRUE(wrapper);
    const krsWorkID later = krsNewObjectWorkID(); // no host object yet
    ASSERT_EQ(wrapper->addReference(later), S_OK);
    {
        AcAxDocLock lock(database);
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, line, AcDb::kForWrite), Acad::eOk);
        // Succeeds although the reference cannot be attached yet: the line gets no reactor and one
        // entry is queued instead.
        EXPECT_EQ(wrapper->syncPersistentReactors(object), S_OK);
        object->close();
    }
    EXPECT_EQ(pending.GetCount(), 1);
    EXPECT_TRUE(reactorsOf(line).isEmpty());

    const AcDbObjectId circle = append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
    // From here the work id leads to the circle, so the same synchronisation can now attach it.
    ASSERT_TRUE(gpIdsManager->bind(later, circle, database->modelSpaceId(), false));
    pending.SetAt(krsNewObjectWorkID(), krsWorkID()); // no platform object: skipped
    {
        AcAxDocLock lock(database);
        krsSyncPendingReactors(pending);
    }
    // Any transaction still open is ended before the line is opened again to read its reactors.
    krsEndAllTransactions();
    EXPECT_EQ(pending.GetCount(), 0);
    EXPECT_EQ(reactorsOf(line), AcDbObjectIdArray{circle});
}

// UNDO's end empties the list without synchronising; another command's end synchronises it.
TEST_F(PendingReactorSync, UndoDropsTheListAndOtherCommandsProcessIt) {
    CEventsCaller hub;
    const krsWorkID lineId = keptWrapper(append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0))));
    // Drops what the setup journalled, so that the comparison at the end sees only the hub's
    // calls.
    rotnctl::takeDispatcherJournal();
    hub.commandWillStart(L"UNDO");
    hub.m_pendingReactorSync.SetAt(lineId, lineId);
    hub.commandEnded(L"UNDO");
    EXPECT_EQ(hub.m_pendingReactorSync.GetCount(), 0);
    hub.commandWillStart(L"MOVE");
    hub.m_pendingReactorSync.SetAt(lineId, lineId);
    {
        AcAxDocLock lock(database);
        hub.commandEnded(L"MOVE");
    }
    EXPECT_EQ(hub.m_pendingReactorSync.GetCount(), 0);
    // UNDO adds a single onUndone and neither a start nor an end entry, while MOVE gives start,
    // end and selection. The list is empty after both, so the journal is what tells the two paths
    // apart.
    EXPECT_EQ(rotnctl::takeDispatcherJournal(),
              (std::vector<std::string>{"onUndone()", "onCommand(MOVE, start)", "onCommand(MOVE, end)",
                                        "onSelectionChanged(0 objects)"}));
}

// DROPGEOM's end tells the object manager of an empty selection and the dispatcher of an empty one.
TEST_F(PendingReactorSync, DropGeomEndsWithNothingSelected) {
    CEventsCaller hub;
    hub.commandWillStart(L"DROPGEOM");
    krplatform::clearJournal();
    rotnctl::takeDispatcherJournal();
    hub.commandEnded(L"DROPGEOM");
    const std::vector<std::string> platform = krplatform::journal();
    // Searched by prefix, because the platform journal may hold other calls and the remaining
    // arguments do not matter here.
    EXPECT_NE(std::find_if(platform.begin(), platform.end(),
                           [](const std::string& call) { return call.rfind("OnSelectionEnded(0", 0) == 0; }),
              platform.end());
    EXPECT_EQ(rotnctl::takeDispatcherJournal(),
              (std::vector<std::string>{"onCommand(DROPGEOM, end)", "onSelectionChanged(0 objects)"}));
}

using WatchedDimensions = CommandEndPassesTest;

// Each row: parameters 1035 and 3039 and the layer name of 3038; the dimension's scale and layer after.
TEST_F(WatchedDimensions, EachSettingGivesTheDimensionItsScaleAndLayer) {
    struct Row {
        const char* name;
        bool scale;
        bool layer;
        const wchar_t* layerName;
        bool scaled;
        const wchar_t* layerAfter;
    };
    // No step of this test creates the layer DIMS, yet the first row expects the dimension on it;
    // the third row meets it already there. In the second row the name is set but 3039 is off, so
    // the dimension stays on layer 0.
    const Row rows[] = {
        {"scale and layer", true, true, L"DIMS", true, L"DIMS"},
        {"scale only", true, false, L"DIMS", true, L"0"},
        {"layer only", false, true, L"DIMS", false, L"DIMS"},
        {"layer without name", false, true, L"", false, L"0"},
        {"neither", false, false, L"DIMS", false, L"0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setFlag(1035, row.scale);
        setFlag(3039, row.layer);
        setParam(3038, KRSVariant(row.layerName));
        AcDbObjectIdArray watched;
        // A new dimension for each row, or the scale and layer of the row before would carry over.
        const AcDbObjectId id = dimension();
        watched.append(id);
        {
            AcAxDocLock lock(database);
            // The result counts the dimensions handled, not those changed: it is 1 even in the
            // last row, where both settings are off.
            EXPECT_EQ(convertWatchedDimensions(watched), 1);
        }
        EXPECT_TRUE(watched.isEmpty());
        AcDbDimension* dim = nullptr;
        ASSERT_EQ(acdbOpenObject(dim, id, AcDb::kForRead), Acad::eOk);
        const double expected =
            row.scaled && gpKrStyleManager ? gpKrStyleManager->GetCurrentScale(true) : 1.0;
        EXPECT_DOUBLE_EQ(dim->dimscale(), expected);
        EXPECT_EQ(dim->layer(), std::wstring(row.layerAfter));
        dim->close();
    }
}

TEST_F(WatchedDimensions, ErasedDimensionsAndOtherObjectsAreSkippedAndTheListEmptied) {
    // With the scale switched on there is something to apply, so the zero below comes from the
    // entries and not from the settings.
    setFlag(1035, true);
    const AcDbObjectId erased = dimension();
    {
        AcAxDocLock lock(database);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, erased, AcDb::kForWrite), Acad::eOk);
        // The id stays in the list after erasing, but an ordinary open of it fails.
        entity->erase();
        entity->close();
    }
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // One entry for each reason to skip: an erased dimension, an entity that is no dimension, and
    // a null id. None is counted, yet all three leave the list.
    AcDbObjectIdArray watched{erased, line, AcDbObjectId()};
    EXPECT_EQ(convertWatchedDimensions(watched), 0);
    EXPECT_TRUE(watched.isEmpty());
    AcDbObjectIdArray none;
    EXPECT_EQ(convertWatchedDimensions(none), 0);
}

} // namespace
} // namespace krs::test
