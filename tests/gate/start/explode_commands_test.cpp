// The gate's explode commands: "ExplodePseudo" on a drawing with three pseudo entities (the question,
// the progress steps and the count), cancelled, and with an entity that does not explode; "ex" on the
// pickfirst set.
#include "entities/krsPseudoEntities.h"
#include "start/KrsPlatformCommands.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrsProgress.h"
#include "KrTypGlobals.h"
#include "cadhost.h"
#include "common/host_fixture.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsGateOperation.h"
#include "krplatform_control.h"
#include "krs_win.h"
#include "gate/entities/pseudo_classes.h"
#include "support/plain_db_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace krs::test {
namespace {

// Runs the explode commands on a test drawing and reads back what they wrote, asked and left
// behind. The fixture registers the pseudo classes and the gate's commands, append() puts pseudo
// entities into model space, run() executes a command and returns its text, and
// modelSpaceClasses() lists the classes the drawing then holds. Progress goes through a factory
// into the fixture's own members, where the test can read it afterwards. The answer to a question
// has to be queued before run(), because the command asks while it executes.
constexpr GUID kTraceType{0x6B0E2F31, 0x0C5A, 0x4E67, {0x8D, 0x41, 0x27, 0x9F, 0x13, 0xA0, 0x5C, 0x62}};

// A platform entity that draws one line.
class TraceObject : public PlainDbEntity {
public:
    // The one segment from (0,0,0) to (2,2,0) decides the result of an explode: a pseudo circle or
    // arc carrying this object becomes a single AcDbLine as well.
    TraceObject() {
        auto* view = new IKrEntity;
        view->m_Geometry.Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(2, 2, 0))));
        m_pStdGeometry = view;
        // Gives up the reference held since new, which leaves the view to m_pStdGeometry.
        view->Release();
    }
    const IID& getIID() override { return kTraceType; }
};

// The progress the command reports.
class RecordingProgress final : public IKrsProgress {
public:
    // Both targets are references to the fixture's members, so what was reported can still be read
    // after the command has released this object.
    explicit RecordingProgress(std::vector<double>& positions, std::wstring& text)
        : positions_(positions), text_(text) {}
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The new count is kept in a local because refs_ no longer exists after delete this.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    bool setPos(double value) override {
        positions_.push_back(value);
        return true;
    }
    bool step(double) override { return true; }
    void setRange(double, double) override {}
    void setText(const wchar_t* text) override { text_ = text; }

private:
    // Private, so that the object can end only through Release() and cannot be placed on the
    // stack.
    ~RecordingProgress() = default;
    // Starts at 1 for whoever receives the new object; that one Release() deletes it.
    ULONG refs_ = 1;
    std::vector<double>& positions_;
    std::wstring& text_;
};

class ExplodeCommandsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        gCommandManager.Clear();
        registerPseudoClasses();
        // The document must exist before run() looks up a command for the current document. A
        // failure here skips the test body, while TearDown still runs.
        ASSERT_NE(cadhost::newDocument(), nullptr);
        krsRegisterGateCommands(KrsCommandStage::Main);
        // The lambda captures this and writes into the fixture's members, so it must not be called
        // once the fixture is gone.
        krplatform::setProgressFactory([this](int32_t, int32_t) -> IKrsProgress* {
            return new RecordingProgress(positions, progressText);
        });
    }
    void TearDown() override {
        // Drops the recorded boxes, so that a test counting them does not see those of the test
        // before it.
        KrsWinClearMessageBoxes();
        gCommandManager.Clear();
        cadhost::reset(); // the drawings go while their classes and the platform are there
        unregisterPseudoClasses();
        krplatform::reset();
        HostTest::TearDown();
    }
    static AcDbDatabase* database() { return acdbHostApplicationServices()->workingDatabase(); }
    // Appends the entity (carrying a platform object when asked) to the drawing's model space.
    static AcDbObjectId append(AcDbEntity* entity, bool carrying = true) {
        if (carrying) {
            auto* object = new TraceObject;
            // With carrying set, the entity has to derive from CKRSEntity2, since the result of
            // the cast is used directly.
            dynamic_cast<CKRSEntity2*>(entity)->attach(object);
            // Drops the creating reference; from here on the entity keeps the object alive.
            object->Release();
        }
        // The test runs outside a host command, so the document is locked before its model space
        // is opened for write.
        AcAxDocLock lock;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        // An appended entity stays open until it is closed, and the commands could not open it for
        // write before that. The id stays usable afterwards.
        entity->close();
        space->close();
        return id;
    }
    static std::vector<std::wstring> modelSpaceClasses() {
        std::vector<std::wstring> names;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, database()->modelSpaceId(), AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecordIterator* walk = nullptr;
        space->newIterator(walk);
        space->close();
        // The caller owns the iterator that newIterator() hands out, so the unique_ptr deletes it.
        std::unique_ptr<AcDbBlockTableRecordIterator> entities(walk);
        for (; !entities->done(); entities->step()) {
            AcDbEntity* entity = nullptr;
            // An entity that cannot be opened is left out, which shows up as a shorter list in the
            // comparison.
            if (acdbOpenObject(entity, entities->objectId(), AcDb::kForRead) == Acad::eOk) {
                names.emplace_back(entity->isA()->name());
                entity->close();
            }
        }
        return names;
    }
    static std::wstring run(const wchar_t* name) {
        krsCmd* command = gCommandManager.FindCommand(name, acDocManager->curDocument());
        EXPECT_NE(command, nullptr);
        // Cleared just before the command, so that the returned text is the command's own. An
        // unknown command fails the expectation above and gives an empty text.
        cadhost::clearTranscript();
        if (command) {
            AcAxDocLock lock;
            command->execute(nullptr);
        }
        return cadhost::transcript();
    }

    std::vector<double> positions;
    std::wstring progressText;
};

using ExplodeCommands = ExplodeCommandsTest;

TEST_F(ExplodeCommands, ExplodePseudoAsksThenConvertsEachPseudoEntityWithItsProgress) {
    append(new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    append(new krsPseudoCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 1));
    append(new krsPseudoArc(AcGePoint3d(9, 9, 0), AcGeVector3d::kZAxis, 1, 0, 1));
    KrsWinQueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(run(L"ExplodePseudo"), L"3 objects are exploded");
    const std::vector<KrsWinMessageBoxRecord> boxes = KrsWinMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"primitives in AutoCAD primitives?"), std::wstring::npos);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    // Progress is told before each entity as the whole percentage already done: 0 of 3 is 0, 1 of
    // 3 is 33, 2 of 3 is 66. No closing 100 is expected.
    EXPECT_EQ(positions, (std::vector<double>{0, 33, 66}));
    EXPECT_EQ(progressText, L"Objects conversion...");
    EXPECT_EQ(modelSpaceClasses(), (std::vector<std::wstring>{L"AcDbLine", L"AcDbLine", L"AcDbLine"}));
    // The operation marker has to be back at 0 when the command ends.
    EXPECT_EQ(gGateOperation, 0);
}

TEST_F(ExplodeCommands, ACancelledExplodePseudoChangesNothing) {
    append(new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    KrsWinQueueMessageBoxAnswer(IDCANCEL);
    // The empty text shows that not even a count of 0 is written after a cancel.
    EXPECT_EQ(run(L"ExplodePseudo"), L"");
    EXPECT_EQ(modelSpaceClasses(), (std::vector<std::wstring>{L"krsPseudoLine"}));
}

// A pseudo line without a platform object explodes as a host line, which does not explode: it stays
// and is not counted.
TEST_F(ExplodeCommands, APseudoEntityThatDoesNotExplodeIsNotCounted) {
    append(new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), false);
    append(new krsPseudoLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));
    KrsWinQueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(run(L"ExplodePseudo"), L"1 objects are exploded");
    EXPECT_EQ(modelSpaceClasses(), (std::vector<std::wstring>{L"krsPseudoLine", L"AcDbLine"}));
}

TEST_F(ExplodeCommands, ExOnThePickfirstSetExplodesItWithoutAsking) {
    const AcDbObjectId pseudo = append(new krsPseudoLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    append(new krsPseudoLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));
    ads_name name{};
    ASSERT_EQ(acdbGetAdsName(name, pseudo), Acad::eOk);
    ads_name set{};
    // A null set name makes acedSSAdd create a new set holding this one entity.
    ASSERT_EQ(acedSSAdd(name, nullptr, set), RTNORM);
    ASSERT_EQ(acedSSSetFirst(set, nullptr), RTNORM);
    // The command finds its entities through the pickfirst set, so this handle can go before it
    // runs.
    acedSSFree(set);
    EXPECT_EQ(run(L"ex"), L"");
    // The first entity was exploded, yet its line is listed last: the result is appended at the
    // end of model space, behind the untouched second pseudo line.
    EXPECT_EQ(modelSpaceClasses(), (std::vector<std::wstring>{L"krsPseudoLine", L"AcDbLine"}));
}

} // namespace
} // namespace krs::test
