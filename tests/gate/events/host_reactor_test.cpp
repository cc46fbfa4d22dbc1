// The host reactor and the platform's native-event dispatcher: what the dispatcher hears of commands
// (with their kind and nesting depth, undo and redo), saves, deep clones of platform objects within a
// drawing and into another one, selections and quitting, and that every event does its own work
// when the platform gives no dispatcher.
#include "events/CEventsCaller.h"

#include "entities/KrsAppendPlatformObject.h"
#include "entities/krsDbObject.h"
#include "kernel/KrsEventState.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDocumentManager.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "rotnctl_control.h"
#include "../entities/line_platform_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace krs::test {
namespace {

using Journal = std::vector<std::string>;

constexpr GUID kCloneMarkType{0x7C0FFEE3, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x67}};

// A platform entity that counts the times it heard that it was cloned from another object.
class CloneMark : public LinePlatformObject<IKrEntity, kCloneMarkType> {
public:
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new CloneMark);
        return S_OK;
    }
    HRESULT onSystemEvent(uint32_t event, int64_t argument) override {
        if (event == 0x800 && argument)
            ++clonedFromCalls;
        return S_OK;
    }
    static inline int clonedFromCalls = 0;
};

// Reads the deep-clone state while the translation runs (added after the host reactor, so it hears
// each event after it).
class DeepCloneProbe : public AcEditorReactor {
public:
    void beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus*) override {
        translating = gKrsEventState.deepCloneXlation;
        clonedIds = gKrsEventState.deepCloneIds;
    }
    bool translating = false;
    AcDbObjectIdArray clonedIds;
};

class HostReactorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        krplatform::reset();
        rotnctl::resetDispatcher();
        gKrsEventState.clear();
        krsDbObject::rxInit();
        gpKrObjManager->RegisterClass(kCloneMarkType, &CloneMark::create, L"Clone mark", -1, 0, 0);
        CloneMark::clonedFromCalls = 0;
    }
    void TearDown() override {
        gKrDocumentManager.releaseAll();
        db.reset(); // the entities let go of their objects while the platform still knows them
        gKrsEventState.clear();
        rotnctl::resetDispatcher();
        krplatform::reset();
        DbTest::TearDown();
    }
    AcDbObjectId appendMark(AcDbDatabase* database = nullptr) {
        auto* mark = new CloneMark;
        AcDbObjectId id;
        EXPECT_EQ(krsAppendPlatformObject(mark, database ? database : db.get(), &id), S_OK);
        mark->Release(); // the entity keeps its own reference
        return id;
    }
    static Journal dispatcherCalls() { return rotnctl::takeDispatcherJournal(); }
};

using HostReactor = HostReactorTest;

// The object manager's calls that start with `prefix` (its journal adds the answer).
long platformCalls(const std::string& prefix) {
    const Journal journal = krplatform::journal();
    return std::count_if(journal.begin(), journal.end(),
                         [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}

// The last object manager call that starts with `prefix`, empty when none.
std::string lastPlatformCall(const std::string& prefix) {
    const Journal journal = krplatform::journal();
    const auto last = std::find_if(journal.rbegin(), journal.rend(),
                                   [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    return last == journal.rend() ? std::string() : *last;
}

// Each step: a command starts or ends (by the host's name); the depth after it; the dispatcher's calls.
struct CommandStep {
    bool start;
    const wchar_t* name;
    int depth;
    Journal calls;
};

void runSteps(CEventsCaller& hub, const std::vector<CommandStep>& steps) {
    for (const CommandStep& step : steps) {
        SCOPED_TRACE((step.start ? "start " : "end ") + KrsWinToUtf8(step.name));
        if (step.start)
            hub.commandWillStart(step.name);
        else
            hub.commandEnded(step.name);
        EXPECT_EQ(hub.commandDepth(), step.depth);
        EXPECT_EQ(rotnctl::takeDispatcherJournal(), step.calls);
    }
}

TEST_F(HostReactor, NestedCommandsCountTheirDepthAndReachTheDispatcher) {
    CEventsCaller hub;
    runSteps(hub, {
                      {true, L"LINE", 1, {"onCommand(LINE, start)"}},
                      {true, L"krSAMPLE", 2, {"onCommand(krSAMPLE, start)"}},
                      {true, L"'ZOOM", 3, {"onCommand('ZOOM, start)"}},
                      {false, L"'ZOOM", 2, {"onCommand('ZOOM, end)"}},
                      {false, L"krSAMPLE", 1, {"onCommand(krSAMPLE, end)"}},
                      {false, L"LINE", 0, {"onCommand(LINE, end)"}},
                      {false, L"LINE", 0, {"onCommand(LINE, end)"}}, // never below 0
                  });
}

// Undo and redo are no commands to the platform: their start leaves the depth, their end lowers it
// all the same (as the host counts them), and the platform hears onUndone or onRedone only.
TEST_F(HostReactor, UndoAndRedoLowerTheDepthAtTheirEndOnly) {
    CEventsCaller hub;
    runSteps(hub, {
                      {true, L"ERASE", 1, {"onCommand(ERASE, start)"}},
                      {true, L"UNDO", 1, {}},
                      {false, L"UNDO", 0, {"onUndone()"}},
                      {false, L"ERASE", 0, {"onCommand(ERASE, end)", "onSelectionChanged(0 objects)"}},
                      {true, L"U", 0, {}},
                      {false, L"U", 0, {"onUndone()"}},
                      {true, L"MUNDO", 0, {}},
                      {false, L"MUNDO", 0, {"onUndone()"}},
                      {true, L"REDO", 0, {}},
                      {false, L"REDO", 0, {"onRedone()"}},
                      {true, L"MREDO", 0, {}},
                      {false, L"mredo", 0, {"onRedone()"}},
                  });
    // The object manager heard the undo state at each undo or redo start.
    EXPECT_EQ(platformCalls("OnCommandEnded(16)"), 5);
}

TEST_F(HostReactor, CommandKindsFollowTheCommandNames) {
    const struct {
        const wchar_t* name;
        int32_t kind; // during the command
    } rows[] = {{L"EXPLODE", 8},  {L"krExplodeAll", 8},  {L"ERASE", 4},        {L"COPY", 1},
                {L"CUTCLIP", 16}, {L"COPYCLIP", 2},      {L"TRIM", 32},        {L"EXTEND", 32},
                {L"STRETCH", 64}, {L"GRIP_STRETCH", 64}, {L"GRIP_POPUP", 128}, {L"LINE", 5},
                {L"PASTECLIP", 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(KrsWinToUtf8(row.name));
        CEventsCaller hub;
        CEventsCaller::setCommandKind(5); // another part's kind: names in no row leave it
        hub.commandWillStart(row.name);
        EXPECT_EQ(CEventsCaller::commandKind(), row.kind);
        hub.commandEnded(row.name);
        EXPECT_EQ(CEventsCaller::commandKind(), 0);
    }
    CEventsCaller hub;
    hub.commandWillStart(L"REFCLOSE");
    EXPECT_TRUE(gKrsEventState.refCloseRunning);
    hub.commandEnded(L"REFCLOSE");
    EXPECT_FALSE(gKrsEventState.refCloseRunning);
}

TEST_F(HostReactor, AModelessOperationCountsAsACommand) {
    CEventsCaller hub;
    hub.modelessOperationWillStart(L"ACAD_PROPERTY_PALETTE");
    EXPECT_EQ(hub.commandDepth(), 1);
    EXPECT_EQ(hub.commandName(), L"ACAD_PROPERTY_PALETTE");
    hub.modelessOperationEnded(L"ACAD_PROPERTY_PALETTE");
    EXPECT_EQ(hub.commandDepth(), 0);
    EXPECT_EQ(dispatcherCalls(),
              (Journal{"onCommand(ACAD_PROPERTY_PALETTE, start)", "onCommand(ACAD_PROPERTY_PALETTE, end)"}));
}

TEST_F(HostReactor, SavesSelectionsAndQuittingReachTheDispatcher) {
    CEventsCaller hub;
    hub.beginSave(db.get(), L"C:\\drawings\\a.dwg");
    EXPECT_TRUE(gSavingDrawing);
    hub.saveComplete(db.get(), L"C:\\drawings\\a.dwg");
    EXPECT_FALSE(gSavingDrawing);
    hub.beginSave(db.get(), L"C:\\drawings\\b.dwg");
    hub.abortSave(db.get());
    EXPECT_FALSE(gSavingDrawing);
    Journal calls = dispatcherCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("onBeginSave(", 0), 0u);
    EXPECT_NE(calls[0].find(", C:\\drawings\\a.dwg)"), std::string::npos);
    EXPECT_EQ(calls[1].rfind("onSaveComplete(", 0), 0u);

    // A cancelled pick still leaves its point.
    hub.endEntsel(Acad::eCancel, AcDbObjectId(), AcGePoint3d(3, 4, 0), nullptr);
    EXPECT_EQ(hub.m_pickPoint, AcGePoint3d(3, 4, 0));
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    krplatform::setObjectManagerState(0x200);
    hub.beginSSGet(nullptr, 0, nullptr);
    hub.endSSGet(Acad::eNormal, AcDbObjectIdArray{line});
    EXPECT_EQ(platformCalls("OnSelectionEnded(1)"), 1);

    hub.beginQuit();
    hub.quitAborted();
    hub.quitWillStart();
    EXPECT_EQ(dispatcherCalls(),
              (Journal{"onEvent(9, null, 0)", "onQuitEvent(0)", "onQuitEvent(1)", "onQuitEvent(2)"}));
}

TEST_F(HostReactor, DeepClonesOfPlatformObjectsWithinAndAcrossDrawings) {
    CEventsCaller hub;
    DeepCloneProbe probe;
    acedEditor()->addReactor(hub.editorFace());
    acedEditor()->addReactor(&probe);
    const AcDbObjectId mark = appendMark();
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));

    SCOPED_TRACE("within the drawing");
    {
        AcDbIdMapping map;
        ASSERT_EQ(db->deepCloneObjects(AcDbObjectIdArray{mark, line}, db->modelSpaceId(), map), Acad::eOk);
    }
    EXPECT_TRUE(probe.translating);
    EXPECT_EQ(probe.clonedIds, AcDbObjectIdArray{mark}); // the objects with a work id only
    EXPECT_FALSE(gKrsEventState.deepCloneXlation);
    EXPECT_TRUE(gKrsEventState.deepCloneIds.empty());
    EXPECT_EQ(dispatcherCalls(), (Journal{"onEvent(10, null, 0)", "onEvent(11, null, 0)"}));
    EXPECT_EQ(CloneMark::clonedFromCalls, 1);

    SCOPED_TRACE("into another drawing");
    probe = DeepCloneProbe();
    AcDbDatabase other(true, true);
    {
        AcDbIdMapping map;
        ASSERT_EQ(
            db->wblockCloneObjects(AcDbObjectIdArray{mark}, other.modelSpaceId(), map, AcDb::kDrcIgnore),
            Acad::eOk);
    }
    EXPECT_TRUE(probe.translating);
    EXPECT_EQ(probe.clonedIds, AcDbObjectIdArray{mark});
    EXPECT_FALSE(gKrsEventState.deepCloneXlation);
    EXPECT_EQ(dispatcherCalls(), (Journal{"onEvent(10, null, 0)", "onEvent(11, null, 0)"}));

    acedEditor()->removeReactor(&probe);
    acedEditor()->removeReactor(hub.editorFace());
    gKrDocumentManager.releaseAll(); // the other drawing's platform document goes before the drawing
}

// The database face tells the object manager about the user's entities: appended (block references,
// texts and images only), modified (7 for those, 1 for other entities) and erased (not unerased); the
// gate's own writing is not reported. Dimensions appended during a dimension command are watched
// until erased (while dimensions are scaled), and a paste collects every entity appended.
TEST_F(HostReactor, DatabaseEventsReachTheObjectManager) {
    CEventsCaller hub;
    db->addReactor(hub.databaseFace());
    const AcDbObjectId text = append(new AcDbText(AcGePoint3d(0, 0, 0), L"note"));
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_EQ(platformCalls("OnObjectAppended("), 1); // the text only
    {
        Opened<AcDbEntity> opened(text, AcDb::kForWrite);
        opened->setColorIndex(1);
    }
    EXPECT_EQ(platformCalls("OnObjectModified(null, "), 1);
    EXPECT_NE(lastPlatformCall("OnObjectModified(").find(", 7)"), std::string::npos);
    {
        Opened<AcDbEntity> opened(line, AcDb::kForWrite);
        opened->setColorIndex(1);
    }
    EXPECT_EQ(platformCalls("OnObjectModified("), 2);
    EXPECT_NE(lastPlatformCall("OnObjectModified(").find(", 1)"), std::string::npos);
    {
        Opened<AcDbEntity> opened(line, AcDb::kForWrite);
        opened->erase(true);
    }
    EXPECT_EQ(platformCalls("OnObjectErased("), 1);
    {
        Opened<AcDbEntity> opened(line, AcDb::kForWrite, true);
        opened->erase(false); // an unerase is not reported
    }
    EXPECT_EQ(platformCalls("OnObjectErased("), 1);

    gGateIsWriting = true;
    append(new AcDbText(AcGePoint3d(0, 5, 0), L"the gate's own"));
    gGateIsWriting = false;
    EXPECT_EQ(platformCalls("OnObjectAppended("), 1);

    AcDbObjectIdArray pasted;
    gPasteCollector = &pasted;
    const AcDbObjectId pastedLine = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)));
    gPasteCollector = nullptr;
    EXPECT_EQ(pasted, AcDbObjectIdArray{pastedLine});

    // Dimensions are watched while the drawing's dimensions are scaled (parameter 1035).
    ASSERT_EQ(krplatform::parameterManager()->AddGroup(L"events", L"", 0, 0, 0, 0), S_OK);
    KRSVariant on;
    on.setBool(true);
    ASSERT_EQ(krplatform::parameterManager()->AddParameter(1035, L"events", L"", 4, on, 1023, 0, -1, -1, 0),
              S_OK);
    hub.commandWillStart(L"DIMLINEAR");
    const AcDbObjectId dimension = append(new AcDbRotatedDimension(
        0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(5, 3, 0), L"", {}));
    EXPECT_EQ(hub.m_watchedDimensions, AcDbObjectIdArray{dimension});
    {
        Opened<AcDbEntity> opened(dimension, AcDb::kForWrite);
        opened->erase(true);
    }
    EXPECT_TRUE(hub.m_watchedDimensions.empty());
    hub.commandEnded(L"DIMLINEAR");
    db->removeReactor(hub.databaseFace());
}

// A layout about to go: the entities of its block that have a work id leave the object manager, and
// their bindings go at the end of the command.
TEST_F(HostReactor, ALayoutToBeRemovedTakesItsPlatformObjectsAlong) {
    AcDbLayoutManager* layouts = acdbLayoutManager();
    layouts->addReactor(gEventsCaller.layoutManagerFace());
    AcDbObjectId layout, block;
    ASSERT_EQ(layouts->createLayout(L"Sheet", layout, block, db.get()), Acad::eOk);
    AcDbObjectId text;
    {
        Opened<AcDbBlockTableRecord> record(block, AcDb::kForWrite);
        auto* entity = new AcDbText(AcGePoint3d(0, 0, 0), L"sheet note");
        ASSERT_EQ(record->appendAcDbEntity(text, entity), Acad::eOk);
        entity->close();
    }
    append(new AcDbText(AcGePoint3d(0, 0, 0), L"model note")); // no work id, not told
    const krsWorkID workId = gpIdsManager->getKrsIdByAcadId(text, true);
    ASSERT_EQ(layouts->deleteLayout(L"Sheet", db.get()), Acad::eOk);
    EXPECT_EQ(platformCalls("ObjectRemoved("), 1);
    EXPECT_EQ(gpIdsManager->getIdByKrsId(workId), text); // until the command ends
    gpIdsManager->flushPendingUnbinds();
    EXPECT_TRUE(gpIdsManager->getIdByKrsId(workId).isNull());
    layouts->removeReactor(gEventsCaller.layoutManagerFace());
}

// Without a dispatcher each event still does its own work: the command depth and kind, the save and
// deep-clone state, the pick point; a document destroyed without a file name is fine either way.
TEST_F(HostReactor, WithoutADispatcherEveryEventDoesItsOwnWork) {
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available ? "with a dispatcher" : "without one");
        rotnctl::setDispatcherAvailable(available);
        CEventsCaller hub;
        EXPECT_EQ(hub.m_pDispatcher != nullptr, available);
        hub.commandWillStart(L"COPY");
        EXPECT_EQ(hub.commandDepth(), 1);
        EXPECT_EQ(CEventsCaller::commandKind(), 1);
        hub.commandWillStart(L"UNDO");
        hub.commandEnded(L"UNDO");
        hub.commandEnded(L"COPY");
        EXPECT_EQ(hub.commandDepth(), 0);
        hub.beginSave(db.get(), L"a.dwg");
        EXPECT_TRUE(gSavingDrawing);
        hub.saveComplete(db.get(), L"a.dwg");
        EXPECT_FALSE(gSavingDrawing);
        AcDbIdMapping map;
        hub.beginDeepClone(db.get(), map);
        hub.beginDeepCloneXlation(map, nullptr);
        EXPECT_TRUE(gKrsEventState.deepCloneXlation);
        hub.abortDeepClone(map);
        EXPECT_FALSE(gKrsEventState.deepCloneXlation);
        hub.endEntsel(Acad::eNormal, AcDbObjectId(), AcGePoint3d(1, 2, 3), nullptr);
        EXPECT_EQ(hub.m_pickPoint, AcGePoint3d(1, 2, 3));
        hub.documentDestroyed(nullptr);
        hub.documentDestroyed(L"C:\\drawings\\gone.dwg");
        hub.beginQuit();
        hub.pickfirstModified();
        const Journal calls = dispatcherCalls();
        if (!available) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "onDocumentDestroyed(C:\\drawings\\gone.dwg)"), 1);
        EXPECT_EQ(
            std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.rfind("onDocumentDestroyed(", 0) == 0; }),
            1); // nothing for the document without a name
        EXPECT_EQ(calls.back(), "onSelectionChanged(0 objects)");
    }
}

} // namespace
} // namespace krs::test
