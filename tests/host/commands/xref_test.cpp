// External references: attach, reload, unload, bind (both kinds), detach, the editor reactors' events
// of each in the host's order, a missing file, and a drawing whose reference is missing when it opens.
#include "common/host_fixture.h"
#include "drawing_records.h"

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

using krs::test::DrawingRecords;
using krs::test::HostTest;

// Gives each test a part.dxf on disk and a new drawing to attach it to. Part.dxf has a layer, a
// block and an insert of that block, so a test can follow how each kind of record is renamed,
// merged or removed with its reference. `db` must be assigned again when a test opens another
// drawing.
class ExternalReferences : public HostTest, protected DrawingRecords {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id separates test processes running side by side; TearDown clears the folder
        // for the next test of the same process.
        folder_ = std::filesystem::temp_directory_path() / ("cadhost_xref_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        writePart(path("part.dxf"));
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
    }
    void TearDown() override {
        HostTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::wstring path(const char* name) const { return (folder_ / name).wstring(); }

    // A drawing with a line on the layer "Walls" and a reference to its block "Door".
    static void writePart(const std::wstring& file) {
        // Built with the default tables and model space and without a document, so writing the
        // file does not disturb the drawing under test.
        AcDbDatabase part(true, true);
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(part.getSymbolTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* walls = new AcDbLayerTableRecord;
        walls->setName(L"Walls");
        AcDbObjectId wallsId;
        ASSERT_EQ(layers->add(wallsId, walls), Acad::eOk);
        walls->close();
        layers->close();
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(part.getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
        auto* door = new AcDbBlockTableRecord;
        door->setName(L"Door");
        AcDbObjectId doorId;
        ASSERT_EQ(blocks->add(doorId, door), Acad::eOk);
        // Despite the variable's name this is a circle of radius 1 at the origin. It lies inside
        // "Door" and so does not count among the entities of the reference's own block.
        auto* arc = new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1);
        door->appendAcDbEntity(arc);
        arc->close();
        door->close();
        blocks->close();
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, part.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        line->setLayer(wallsId);
        // The line goes in before the block reference. The attach test relies on this order when
        // it takes the first entity id of the loaded block for the line.
        space->appendAcDbEntity(line);
        line->close();
        auto* reference = new AcDbBlockReference(AcGePoint3d(5, 5, 0), doorId);
        space->appendAcDbEntity(reference);
        reference->close();
        space->close();
        ASSERT_EQ(part.saveAs(file.c_str()), Acad::eOk);
    }

    std::filesystem::path folder_;
};

TEST_F(ExternalReferences, AttachLoadsTheFileWithItsRecordsDependentOnTheReference) {
    AcDbObjectId blockId, referenceId;
    cadhost::clearJournal();
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), nullptr, &blockId, &referenceId), Acad::eOk);
    // The subcommand's entries 0 and 1 enclose everything else. The clone that brings in the
    // records lies between beginAttach and otherAttach, so by otherAttach they are in the drawing.
    EXPECT_JOURNAL(hostJournal({"xrefSubcommand", "beginAttach", "otherAttach", "endAttach", "beginDeepClone",
                                "endDeepClone"}),
                   {"xrefSubcommandAttachItem(Drawing1.dwg, 0, " + folder_.string() + "/part.dxf)",
                    "beginAttach(Drawing1.dwg, " + folder_.string() + "/part.dxf)",
                    "beginDeepClone(Drawing1.dwg)", "beginDeepCloneXlation(8)", "endDeepClone(8)",
                    "otherAttach(Drawing1.dwg)", "endAttach(Drawing1.dwg)",
                    "xrefSubcommandAttachItem(Drawing1.dwg, 1, " + folder_.string() + "/part.dxf)"});
    AcDbBlockTableRecord* part = block(L"part");
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->isFromExternalReference());
    EXPECT_TRUE(part->isResolved());
    ASSERT_TRUE(part->xrefDatabase());
    EXPECT_EQ(part->xrefDatabase()->xrefBlockId(), blockId);
    // The line and the insert of "Door". The circle is counted in "part|Door", not here.
    EXPECT_EQ(liveCount(part), 2);
    // The layer arrives only under its prefixed name. A plain "Walls" would mean that it had been
    // merged into the drawing's own layers, which only an insert bind does.
    EXPECT_TRUE(hasLayer(L"part|Walls"));
    EXPECT_FALSE(hasLayer(L"Walls"));
    ASSERT_TRUE(block(L"part|Door"));
    EXPECT_TRUE(block(L"part|Door")->isDependent());
    EXPECT_TRUE(peek<AcDbLayerTableRecord>(layerId(L"part|Walls"))->isDependent());
    // The attach also places an insert of the new block and returns its id, separate from the id
    // of the block itself.
    auto* reference = peek<AcDbBlockReference>(referenceId);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->blockTableRecord(), blockId);
    // The line of the reference's block is on the dependent layer.
    auto* line = peek<AcDbLine>(part->entityIds()[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->layerId(), layerId(L"part|Walls"));
}

// Takes one reference through its states in turn. Each step starts from the state the last one
// left, so the order of the calls matters: the bind needs the reload before it, and after the bind
// there is no reference to act on.
TEST_F(ExternalReferences, ReloadUnloadBindAndDetachInTheHostsOrder) {
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), L"part"), Acad::eOk);
    cadhost::clearJournal();
    ASSERT_EQ(acedXrefReload(L"part"), Acad::eOk);
    // The handle is read after the reload and must equal the one in both subcommand entries, so
    // the block record outlives the reload.
    EXPECT_JOURNAL(hostJournal({"xrefSubcommand", "beginRestore", "endRestore"}),
                   {"xrefSubcommandReloadItem(Drawing1.dwg, 0, " +
                        std::to_string(block(L"part")->objectId().handle().value()) + ")",
                    "beginRestore(Drawing1.dwg, " + folder_.string() + "/part.dxf)",
                    "endRestore(Drawing1.dwg)",
                    "xrefSubcommandReloadItem(Drawing1.dwg, 1, " +
                        std::to_string(block(L"part")->objectId().handle().value()) + ")"});
    // Still 2 and not 4: a reload replaces the content of the block.
    EXPECT_EQ(liveCount(block(L"part")), 2);

    ASSERT_EQ(acedXrefUnload(L"part"), Acad::eOk);
    EXPECT_TRUE(block(L"part")->isUnloaded());
    EXPECT_FALSE(block(L"part")->xrefDatabase());
    EXPECT_EQ(liveCount(block(L"part")), 0);
    EXPECT_EQ(acedXrefBind(L"part"), Acad::eFileNotFound); // an unloaded reference cannot be bound
    // The unloaded block has kept its path, so its name is enough to load it again.
    ASSERT_EQ(acedXrefReload(L"part"), Acad::eOk);
    EXPECT_TRUE(block(L"part")->isResolved());

    // Bind: the block is the drawing's own, its records renamed "part$0$..."
    ASSERT_EQ(acedXrefBind(L"part"), Acad::eOk);
    EXPECT_FALSE(block(L"part")->isFromExternalReference());
    EXPECT_EQ(liveCount(block(L"part")), 2);
    EXPECT_TRUE(hasLayer(L"part$0$Walls"));
    EXPECT_FALSE(hasLayer(L"part|Walls"));
    EXPECT_TRUE(block(L"part$0$Door"));
    EXPECT_EQ(acedXrefReload(L"part"), Acad::eKeyNotFound); // no reference any more
}

TEST_F(ExternalReferences, InsertBindMergesTheRecordsAndDetachTakesEverythingAway) {
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), L"first"), Acad::eOk);
    // The true selects the insert kind of bind, where the records lose their prefix: "first|Walls"
    // becomes "Walls".
    ASSERT_EQ(acedXrefBind(L"first", true), Acad::eOk);
    EXPECT_TRUE(hasLayer(L"Walls"));
    EXPECT_TRUE(block(L"Door"));
    EXPECT_FALSE(hasLayer(L"first|Walls"));

    // Attached under another name, the same file gets records of its own, such as "second|Walls",
    // beside the "Walls" left by the bind. The detach must remove those, and the insert in model
    // space as well.
    AcDbObjectId referenceId;
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), L"second", nullptr, &referenceId), Acad::eOk);
    ASSERT_EQ(acedXrefDetach(L"second"), Acad::eOk);
    EXPECT_FALSE(block(L"second"));
    EXPECT_FALSE(hasLayer(L"second|Walls"));
    EXPECT_FALSE(block(L"second|Door"));
    EXPECT_TRUE(referenceId.isErased());
}

TEST_F(ExternalReferences, RefusalsSayWhy) {
    struct Row {
        const char* name;
        Acad::ErrorStatus expected;
        // The calls are stored and made only in the loop, so a failure is reported with the name
        // of its row. The first row captures because path() needs the fixture; the others need
        // nothing from it.
        std::function<Acad::ErrorStatus()> call;
    };
    const Row rows[] = {
        {"missing file", Acad::eFileNotFound,
         [&] { return acedXrefAttach(path("missing.dxf").c_str(), nullptr); }},
        {"no path", Acad::eInvalidInput, [] { return acedXrefAttach(L"", nullptr); }},
        {"unknown reload", Acad::eKeyNotFound, [] { return acedXrefReload(L"nothing"); }},
        {"unknown detach", Acad::eKeyNotFound, [] { return acedXrefDetach(L"nothing"); }},
        {"a block is no reference", Acad::eKeyNotFound, [] { return acedXrefBind(L"*Model_Space"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(), row.expected);
    }
    EXPECT_FALSE(block(L"missing")); // a failed attach leaves no block
    // A file lock keeps a reference from being loaded again.
    AcDbObjectId blockId;
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), nullptr, &blockId), Acad::eOk);
    {
        // The lock lasts as long as this inner block. The reload inside fails with eFileAccessErr,
        // and the same reload after the closing brace succeeds.
        AcEdXrefFileLock lock;
        int status = -1;
        ASSERT_EQ(lock.lockFile(status, blockId), Acad::eOk);
        EXPECT_EQ(acedXrefReload(L"part"), Acad::eFileAccessErr);
        // Only the block of an external reference can be locked; model space is a block too, but
        // not one of those.
        EXPECT_EQ(lock.lockFile(status, db->modelSpaceId()), Acad::eNotAnXref);
    }
    EXPECT_EQ(acedXrefReload(L"part"), Acad::eOk);
}

TEST_F(ExternalReferences, ADrawingWhoseReferenceIsMissingOpensWithItUnresolved) {
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), nullptr), Acad::eOk);
    ASSERT_EQ(db->saveAs(path("host.dxf").c_str()), Acad::eOk);
    // First the case with the file present, so that the failure below can be put down to the
    // removal alone.
    ASSERT_TRUE(cadhost::openDrawing(path("host.dxf")));
    db = acdbHostApplicationServices()->workingDatabase();
    EXPECT_TRUE(block(L"part")->isResolved()); // loaded again from its file
    EXPECT_EQ(liveCount(block(L"part")), 2);

    // host.dxf itself stays as saved; only the file it refers to is gone when it is opened again.
    std::filesystem::remove(folder_ / "part.dxf");
    cadhost::clearTranscript();
    ASSERT_TRUE(cadhost::openDrawing(path("host.dxf")));
    db = acdbHostApplicationServices()->workingDatabase();
    ASSERT_TRUE(block(L"part"));
    // The drawing opens all the same. The block stays in it, empty and with the status that tells
    // why, so the reference is not lost.
    EXPECT_EQ(block(L"part")->xrefStatus(), AcDb::kXrfFileNotFound);
    EXPECT_EQ(liveCount(block(L"part")), 0);
    EXPECT_NE(cadhost::transcript().find(L"was not found; the reference is unresolved"), std::wstring::npos);
}

TEST_F(ExternalReferences, TheHostsDwgKeepsTheReferencesPath) {
    ASSERT_EQ(acedXrefAttach(path("part.dxf").c_str(), nullptr), Acad::eOk);
    ASSERT_EQ(db->saveAs(path("host.dwg").c_str()), Acad::eOk);
    ASSERT_TRUE(cadhost::openDrawing(path("host.dwg")));
    db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* part = block(L"part");
    ASSERT_TRUE(part);
    // Starts out empty so that a pathName call that set nothing would fail the comparison. The
    // check at the end does the reverse: it starts from "x" and must come back empty.
    const ACHAR* kept = L"";
    part->pathName(kept);
    EXPECT_EQ(std::wstring(kept), path("part.dxf"));
    EXPECT_TRUE(part->isResolved());
    EXPECT_EQ(liveCount(part), 2); // the saved copy replaced by the file's
    // The layer must come back from the DWG as a dependent one, not as an ordinary layer with a
    // bar in its name.
    EXPECT_TRUE(peek<AcDbLayerTableRecord>(layerId(L"part|Walls"))->isDependent());
    const ACHAR* none = L"x"; // a block without a path reads as before
    block(L"*Model_Space")->pathName(none);
    EXPECT_EQ(std::wstring(none), L"");
}

} // namespace
