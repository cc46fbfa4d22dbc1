// Nested external references: a drawing "B" that attaches "C" loads "C" with it into the block
// "B|C"; the xref graph shows the tree; reloading, unloading, detaching and binding the parent take
// the nested reference along; overlays of a referenced drawing, missing nested files and circular
// references are not loaded.
#include "common/host_fixture.h"
#include "drawing_records.h"
#include "db_xref_overlay.h"
#include "xref_graph.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using krs::test::DrawingRecords;
using krs::test::HostTest;

// One reference that writeDrawing puts into a file: `name` becomes the name of the block and
// `path` is stored in it unchanged, so a bare "C.dxf" stays relative to the drawing that holds it.
// `overlay` defaults to false, so the two-value form {L"C", L"C.dxf"} makes an attachment and only
// a third value of true makes an overlay.
struct NestedRef {
    const wchar_t* name;
    std::wstring path;
    bool overlay = false;
};

// Gives each test three files on disk (B, and the C and O it refers to) and a new drawing to
// attach them to. `db` holds the working database of the moment, so a test that makes or opens
// another drawing has to assign it again before using it.
class NestedReferences : public HostTest, protected DrawingRecords {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        // Tests of one process share the name, which works because TearDown removes the folder
        // after each.
        folder_ =
            std::filesystem::temp_directory_path() / ("cadhost_xref_nested_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        writeDrawing(path("C.dxf"), 1, {});
        // B attaches C by a path relative to its own folder and overlays O (not loaded nested).
        writeDrawing(path("O.dxf"), 1, {});
        writeDrawing(path("B.dxf"), 1, {{L"C", L"C.dxf"}, {L"O", L"O.dxf", true}});
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
    }
    void TearDown() override {
        // The files go only after the base fixture has finished its own teardown, so nothing done
        // there finds them missing.
        HostTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::wstring path(const char* name) const { return (folder_ / name).wstring(); }

    // A drawing with `lines` lines on the layer "Pipes" and a reference to each of `refs`.
    static void writeDrawing(const std::wstring& file, int lines, const std::vector<NestedRef>& refs) {
        // The first true builds the default tables and the model space that are opened below; the
        // second keeps the database apart from any document. A failed ASSERT in this function ends
        // only the function: the failure is recorded, but the calling test runs on.
        AcDbDatabase drawing(true, true);
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(drawing.getSymbolTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* pipes = new AcDbLayerTableRecord;
        pipes->setName(L"Pipes");
        AcDbObjectId pipesId;
        // Once added, the record belongs to the database: it is closed, never deleted. Its id is
        // kept because the lines below are put on the layer by id.
        ASSERT_EQ(layers->add(pipesId, pipes), Acad::eOk);
        pipes->close();
        layers->close();
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(drawing.getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
        // The ids are collected now because the block references that need them go into model
        // space later, when the block table is closed again.
        std::vector<AcDbObjectId> refBlocks;
        for (const NestedRef& ref : refs) {
            auto* record = new AcDbBlockTableRecord;
            record->setName(ref.name);
            // The record gets a path and the overlay flag but no entities, so whatever a test
            // finds in such a block after an attach was loaded from the referenced file.
            record->setPathName(ref.path.c_str());
            acdbSetOverlaidXref(record, ref.overlay);
            AcDbObjectId id;
            ASSERT_EQ(blocks->add(id, record), Acad::eOk);
            record->close();
            refBlocks.push_back(id);
        }
        blocks->close();
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, drawing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // Line i runs from (0, i) to (10, i). The number of lines is how the tests tell one
        // version of a file from the next: after a rewrite with 2 instead of 1, a block with two
        // lines must come from the new file.
        for (int i = 0; i < lines; ++i) {
            auto* line = new AcDbLine(AcGePoint3d(0, i, 0), AcGePoint3d(10, i, 0));
            line->setLayer(pipesId);
            space->appendAcDbEntity(line);
            line->close();
        }
        // Each reference is also inserted once, overlays included. B.dxf therefore holds three
        // entities in model space: its line, the insert of C and the insert of O.
        for (const AcDbObjectId& id : refBlocks) {
            auto* reference = new AcDbBlockReference(AcGePoint3d(20, 0, 0), id);
            space->appendAcDbEntity(reference);
            reference->close();
        }
        space->close();
        ASSERT_EQ(drawing.saveAs(file.c_str()), Acad::eOk);
    }

    // Whether `owner` shows a reference to the block `target`.
    static bool refersTo(const AcDbBlockTableRecord* owner, const AcDbBlockTableRecord* target) {
        // The first match is enough. Entities that are no block references, such as the lines,
        // fail the null test and are passed over.
        for (const AcDbObjectId& id : liveEntities(owner))
            if (auto* reference = peek<AcDbBlockReference>(id);
                reference && reference->blockTableRecord() == target->objectId())
                return true;
        return false;
    }
    // The journal writes a block's handle as a decimal number, so the expected entries are built
    // the same way. The block must exist, since its pointer is used without a check.
    std::string handleOf(const wchar_t* name) const {
        return std::to_string(block(name)->objectId().handle().value());
    }

    std::filesystem::path folder_;
};

TEST_F(NestedReferences, AttachLoadsTheReferencesOfTheReferenceInsideItsBlock) {
    cadhost::clearJournal();
    // With no block name given, the name comes from the file: "B.dxf" becomes block "B". The
    // nested block then takes its parent's name in front, "B|C".
    ASSERT_EQ(acedXrefAttach(path("B.dxf").c_str(), nullptr), Acad::eOk);
    // The nested attach is told within its parent's, after the parent's clone.
    EXPECT_JOURNAL(hostJournal({"beginAttach", "otherAttach", "endAttach"}),
                   {"beginAttach(Drawing1.dwg, " + folder_.string() + "/B.dxf)",
                    "beginAttach(Drawing1.dwg, C.dxf)", "otherAttach(Drawing1.dwg)",
                    "endAttach(Drawing1.dwg)", "otherAttach(Drawing1.dwg)", "endAttach(Drawing1.dwg)"});
    AcDbBlockTableRecord* parent = block(L"B");
    AcDbBlockTableRecord* nested = block(L"B|C");
    ASSERT_TRUE(parent);
    ASSERT_TRUE(nested);
    EXPECT_TRUE(parent->isResolved());
    EXPECT_TRUE(nested->isResolved());
    EXPECT_TRUE(nested->isDependent());
    EXPECT_TRUE(nested->isFromExternalReference());
    ASSERT_TRUE(nested->xrefDatabase());
    // The link holds in both directions: the block knows the database loaded for it, and that
    // database names the block in the host drawing that stands for it.
    EXPECT_EQ(nested->xrefDatabase()->xrefBlockId(), nested->objectId());
    EXPECT_TRUE(refersTo(parent, nested));
    // C's line is on C's layer, named for C (not for the path through B).
    ASSERT_EQ(liveEntities(nested).size(), 1u);
    auto* line = peek<AcDbLine>(liveEntities(nested)[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->layerId(), recordId<AcDbLayerTable>(L"C|Pipes"));
    // B and C each have a layer "Pipes". The prefixes keep them apart in the host drawing as
    // "B|Pipes" and "C|Pipes".
    EXPECT_TRUE(hasLayer(L"B|Pipes"));
    // B's overlay is not loaded here: no block, no reference to it.
    EXPECT_FALSE(block(L"B|O"));
    EXPECT_EQ(liveEntities(parent).size(), 2u); // B's line and its reference to C
}

TEST_F(NestedReferences, TheGraphShowsTheTree) {
    ASSERT_EQ(acedXrefAttach(path("B.dxf").c_str(), nullptr), Acad::eOk);
    AcDbXrefGraph graph;
    ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
    // The host drawing, B and B|C make three nodes. The overlay O adds none, as it was not loaded.
    ASSERT_EQ(graph.numNodes(), 3);
    AcDbXrefGraphNode* root = graph.hostDwg();
    // The block is named "B"; asking for "b" shows that the lookup by name ignores case. The next
    // line finds its node by block id instead, and further down one is found by database.
    AcDbXrefGraphNode* parent = graph.xrefNode(L"b");
    AcDbXrefGraphNode* nested = graph.xrefNode(block(L"B|C")->objectId());
    ASSERT_TRUE(root && parent && nested);
    EXPECT_STREQ(root->name(), L"Drawing1.dwg");
    EXPECT_EQ(root->database(), db);
    EXPECT_EQ(root->numIn(), 0);
    ASSERT_EQ(root->numOut(), 1);
    EXPECT_EQ(root->out(0), parent);
    ASSERT_EQ(parent->numIn(), 1);
    EXPECT_EQ(parent->in(0), root);
    ASSERT_EQ(parent->numOut(), 1);
    EXPECT_EQ(parent->out(0), nested);
    EXPECT_EQ(nested->numOut(), 0);
    // B hangs directly on the host drawing and so is not nested; C is reached only through B and
    // is.
    EXPECT_FALSE(parent->isNested());
    EXPECT_TRUE(nested->isNested());
    EXPECT_EQ(nested->xrefStatus(), AcDb::kXrfResolved);
    EXPECT_EQ(graph.xrefNode(nested->database()), nested);
    EXPECT_EQ(nested->owner(), &graph);
    EXPECT_FALSE(graph.findCycles());
    EXPECT_FALSE(graph.markUnresolvedTrees());

    AcDbXrefGraph current;
    ASSERT_EQ(acedGetCurDwgXrefGraph(current), Acad::eOk);
    EXPECT_EQ(current.numNodes(), 3);
    // A null database is refused, and the graph passed in does not keep its old content: `current`
    // had three nodes and is empty afterwards.
    EXPECT_EQ(acdbGetHostDwgXrefGraph(nullptr, current), Acad::eNoDatabase);
    EXPECT_TRUE(current.isEmpty());
}

// Exercises the graph alone, on nodes that stand for no drawing, so that a real cycle can be
// built. The nodes are not deleted here once the graph has them.
TEST_F(NestedReferences, TheGraphsEdgesAndCycles) {
    AcDbGraph graph;
    auto* a = new AcDbGraphNode;
    auto* b = new AcDbGraphNode;
    auto* c = new AcDbGraphNode;
    ASSERT_EQ(graph.addNode(a), Acad::eOk);
    ASSERT_EQ(graph.addNode(b), Acad::eOk);
    ASSERT_EQ(graph.addNode(c), Acad::eOk);
    // Adding a node twice, adding null, and repeating an edge a few lines below each get a status
    // of their own.
    EXPECT_EQ(graph.addNode(a), Acad::eAlreadyInDb);
    EXPECT_EQ(graph.addNode(nullptr), Acad::eInvalidInput);
    ASSERT_EQ(graph.addEdge(a, b), Acad::eOk);
    ASSERT_EQ(graph.addEdge(a, c), Acad::eOk);
    EXPECT_EQ(graph.addEdge(a, b), Acad::eDuplicateKey);
    // Two edges leaving the same node are no cycle; there has to be a way back to it.
    EXPECT_FALSE(graph.findCycles());
    ASSERT_EQ(graph.addEdge(b, a), Acad::eOk); // a -> b -> a
    EXPECT_TRUE(graph.findCycles());
    // findCycles leaves its result as marks on the nodes. a and b lie on the circle and are
    // marked; c is reached from a but leads nowhere, so it is not.
    EXPECT_TRUE(a->isMarkedAs(AcDbGraphNode::kInList));
    EXPECT_TRUE(b->isMarkedAs(AcDbGraphNode::kInList));
    EXPECT_FALSE(c->isMarkedAs(AcDbGraphNode::kInList));
    // Removing the edge from b's side must also take it off a's incoming list, or a would still
    // count one edge in and the cycle would still be found.
    ASSERT_EQ(b->removeRefTo(a), Acad::eOk);
    EXPECT_EQ(a->numIn(), 0);
    EXPECT_FALSE(graph.findCycles());
    EXPECT_EQ(graph.rootNode(), a);
    // Three nodes have the indexes 0 to 2, so 3 is the first one past the end and yields null.
    EXPECT_EQ(graph.node(3), nullptr);
}

// Each step rewrites a file on disk and then reloads. The line count, going from 1 to 2 to 3,
// shows that the new file was read, and that the old content was replaced rather than added to.
TEST_F(NestedReferences, ReloadingTheNestedOrTheParentReloadsItAndItsChildren) {
    ASSERT_EQ(acedXrefAttach(path("B.dxf").c_str(), nullptr), Acad::eOk);
    writeDrawing(path("C.dxf"), 2, {});
    cadhost::clearJournal();
    // A nested reference can be reloaded by itself, although it cannot be unloaded, detached or
    // bound without its parent.
    ASSERT_EQ(acedXrefReload(L"B|C"), Acad::eOk);
    // The handles are read after the reload, yet they must match the journal's entry from before
    // the work (0) as well as the one after it (1). The reload therefore has to keep the block's
    // record and exchange only its content.
    const std::string nested = handleOf(L"B|C");
    const std::string parent = handleOf(L"B");
    EXPECT_JOURNAL(hostJournal({"xrefSubcommand", "beginRestore", "endRestore"}),
                   {"xrefSubcommandReloadItem(Drawing1.dwg, 0, " + nested + ")",
                    "beginRestore(Drawing1.dwg, C.dxf)", "endRestore(Drawing1.dwg)",
                    "xrefSubcommandReloadItem(Drawing1.dwg, 1, " + nested + ")"});
    EXPECT_EQ(liveEntities(block(L"B|C")).size(), 2u);

    writeDrawing(path("C.dxf"), 3, {});
    cadhost::clearJournal();
    // Only the block asked for gets the subcommand entries. C's restore lies inside B's, between
    // B's beginRestore and endRestore, and carries the relative path stored in B.
    ASSERT_EQ(acedXrefReload(L"B"), Acad::eOk);
    EXPECT_JOURNAL(hostJournal({"xrefSubcommand", "beginRestore", "endRestore"}),
                   {"xrefSubcommandReloadItem(Drawing1.dwg, 0, " + parent + ")",
                    "beginRestore(Drawing1.dwg, " + folder_.string() + "/B.dxf)",
                    "beginRestore(Drawing1.dwg, C.dxf)", "endRestore(Drawing1.dwg)",
                    "endRestore(Drawing1.dwg)", "xrefSubcommandReloadItem(Drawing1.dwg, 1, " + parent + ")"});
    EXPECT_EQ(liveEntities(block(L"B|C")).size(), 3u);
    EXPECT_TRUE(refersTo(block(L"B"), block(L"B|C")));

    // B no longer refers to C: reloaded, C goes with the records it brought.
    writeDrawing(path("B.dxf"), 1, {});
    ASSERT_EQ(acedXrefReload(L"B"), Acad::eOk);
    EXPECT_FALSE(block(L"B|C"));
    EXPECT_FALSE(hasLayer(L"C|Pipes"));
    // B's block held two entities, its line and its reference to C; only the line is left.
    EXPECT_EQ(liveEntities(block(L"B")).size(), 1u);
}

TEST_F(NestedReferences, UnloadAndDetachOfTheParentTakeTheNestedAlong) {
    ASSERT_EQ(acedXrefAttach(path("B.dxf").c_str(), nullptr), Acad::eOk);
    // A nested reference goes with its parent only.
    EXPECT_EQ(acedXrefUnload(L"B|C"), Acad::eNotApplicable);
    EXPECT_EQ(acedXrefDetach(L"B|C"), Acad::eNotApplicable);
    EXPECT_EQ(acedXrefBind(L"B|C"), Acad::eNotApplicable);
    // The three refusals above must not have changed anything: the nested reference is still
    // loaded.
    EXPECT_TRUE(block(L"B|C")->isResolved());

    // Unloading empties the blocks and lets go of their databases but keeps the block records,
    // which is what the later reload by name relies on.
    ASSERT_EQ(acedXrefUnload(L"B"), Acad::eOk);
    EXPECT_TRUE(block(L"B|C")->isUnloaded());
    EXPECT_TRUE(liveEntities(block(L"B|C")).empty());
    EXPECT_FALSE(block(L"B|C")->xrefDatabase());
    AcDbXrefGraph graph;
    ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
    EXPECT_EQ(graph.xrefNode(L"B|C")->xrefStatus(), AcDb::kXrfUnloaded);
    EXPECT_TRUE(graph.xrefNode(L"B|C")->isNested());
    // The same call returned false for the fully loaded tree. It now returns true and marks the
    // nodes concerned, here B|C.
    EXPECT_TRUE(graph.markUnresolvedTrees());
    EXPECT_TRUE(graph.xrefNode(L"B|C")->isMarkedAs(AcDbGraphNode::kUnresTree));

    ASSERT_EQ(acedXrefReload(L"B"), Acad::eOk);
    EXPECT_TRUE(block(L"B|C")->isResolved());
    EXPECT_EQ(liveEntities(block(L"B|C")).size(), 1u);

    ASSERT_EQ(acedXrefDetach(L"B"), Acad::eOk);
    EXPECT_FALSE(block(L"B"));
    EXPECT_FALSE(block(L"B|C"));
    EXPECT_FALSE(hasLayer(L"C|Pipes"));
    EXPECT_FALSE(hasLayer(L"B|Pipes"));
    // `graph` is filled a second time. The count of 1, the host drawing alone, shows that the call
    // replaces the earlier nodes instead of adding to them.
    ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
    EXPECT_EQ(graph.numNodes(), 1);
}

TEST_F(NestedReferences, BindingTheParentBindsTheNestedAsEachModeNamesIt) {
    struct Row {
        bool insert;
        const wchar_t* nestedBlock;
        const wchar_t* nestedLayer;
        const wchar_t* parentLayer;
    };
    // A plain bind turns "|" into "$0$", so "B|C" becomes "B$0$C" and "C|Pipes" becomes
    // "C$0$Pipes". An insert bind drops the prefix, so the layers of B and C both end up as the
    // one layer "Pipes".
    const Row rows[] = {{false, L"B$0$C", L"C$0$Pipes", L"B$0$Pipes"}, {true, L"C", L"Pipes", L"Pipes"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.insert ? "insert" : "bind");
        // Each mode needs a new drawing, because the first round leaves a block "B" and bound
        // layers behind. `db` has to follow, as the working database changes with it.
        cadhost::newDocument();
        db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_EQ(acedXrefAttach(path("B.dxf").c_str(), nullptr), Acad::eOk);
        // Cleared after the attach, which makes deep clones of its own that would spoil the count
        // below.
        cadhost::clearJournal();
        ASSERT_EQ(acedXrefBind(L"B", row.insert), Acad::eOk);
        // One bind told, with a deep clone for the nested reference and one for its parent.
        EXPECT_EQ(hostJournal({"xrefSubcommandBindItem"}).entries().size(), 2u);
        // The opening parenthesis in the filter keeps the beginDeepCloneXlation entries out, which
        // start with the same word.
        EXPECT_EQ(hostJournal({"beginDeepClone("}).entries().size(), 2u);
        AcDbBlockTableRecord* parent = block(L"B");
        AcDbBlockTableRecord* nested = block(row.nestedBlock);
        ASSERT_TRUE(parent);
        ASSERT_TRUE(nested);
        EXPECT_FALSE(parent->isFromExternalReference());
        EXPECT_FALSE(nested->isFromExternalReference());
        EXPECT_FALSE(nested->isDependent());
        EXPECT_FALSE(block(L"B|C"));
        EXPECT_TRUE(refersTo(parent, nested));
        ASSERT_EQ(liveEntities(nested).size(), 1u);
        // The line must have moved to the layer under its new name. In insert mode that is the
        // layer it shares with B's line.
        EXPECT_EQ(peek<AcDbLine>(liveEntities(nested)[0])->layerId(),
                  recordId<AcDbLayerTable>(row.nestedLayer));
        EXPECT_TRUE(hasLayer(row.parentLayer));
        EXPECT_FALSE(hasLayer(L"C|Pipes"));
        EXPECT_FALSE(hasLayer(L"B|Pipes"));
        AcDbXrefGraph graph;
        ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
        // Only the host drawing is left: bound blocks are ordinary blocks and have no node.
        EXPECT_EQ(graph.numNodes(), 1);
    }
}

TEST_F(NestedReferences, AMissingNestedFileLeavesThatNodeUnresolved) {
    // Z.dxf is never written, and saving M does not need it, since only the path is stored.
    writeDrawing(path("M.dxf"), 1, {{L"Z", L"Z.dxf"}});
    cadhost::clearTranscript();
    // The last argument turns quiet mode off, so that the reason is written to the transcript read
    // below. The nulls before it leave out the block name, the returned ids and the placement.
    ASSERT_EQ(
        acedXrefAttach(path("M.dxf").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false),
        Acad::eOk);
    // A missing child fails neither the attach nor its parent. The child still gets its block and
    // its graph node below M, both with the status of a file not found.
    EXPECT_TRUE(block(L"M")->isResolved());
    ASSERT_TRUE(block(L"M|Z"));
    EXPECT_EQ(block(L"M|Z")->xrefStatus(), AcDb::kXrfFileNotFound);
    EXPECT_NE(cadhost::transcript().find(L"Reference \"M|Z\": the file Z.dxf was not found; the reference is "
                                         L"unresolved."),
              std::wstring::npos);
    AcDbXrefGraph graph;
    ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
    EXPECT_EQ(graph.xrefNode(L"M|Z")->xrefStatus(), AcDb::kXrfFileNotFound);
    EXPECT_EQ(graph.xrefNode(L"M|Z")->in(0), graph.xrefNode(L"M"));
    // Binding the parent needs every nested reference loaded.
    EXPECT_EQ(acedXrefBind(L"M"), Acad::eNotApplicable);
    // The refused bind must leave M as it was, not half bound.
    EXPECT_TRUE(block(L"M")->isFromExternalReference());
}

TEST_F(NestedReferences, CircularReferencesAreRefusedAndNeverLoop) {
    // Saving gives the drawing a file of its own, by which a reference back to it can be
    // recognized.
    ASSERT_EQ(db->saveAs(path("A.dxf").c_str()), Acad::eOk);
    cadhost::clearTranscript();
    // A -> A: the drawing's own file.
    EXPECT_EQ(
        acedXrefAttach(path("A.dxf").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false),
        Acad::eInvalidInput);
    EXPECT_FALSE(block(L"A"));
    EXPECT_NE(cadhost::transcript().find(L"a drawing cannot refer to itself"), std::wstring::npos);

    // A -> R -> A: R loads, its reference back to A does not.
    writeDrawing(path("R.dxf"), 1, {{L"A", path("A.dxf")}});
    ASSERT_EQ(
        acedXrefAttach(path("R.dxf").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false),
        Acad::eOk);
    EXPECT_TRUE(block(L"R")->isResolved());
    // The block exists but stays unresolved. Its status differs from that of a missing file
    // because A.dxf is there and is refused only for leading back.
    ASSERT_TRUE(block(L"R|A"));
    EXPECT_EQ(block(L"R|A")->xrefStatus(), AcDb::kXrfUnresolved);
    EXPECT_NE(
        cadhost::transcript().find(L"Reference \"R|A\": the file " + path("A.dxf") +
                                   L" refers back to a drawing on the way to it (a circular reference)"),
        std::wstring::npos);

    // P -> Q -> P, attached to a third drawing: P and P|Q load, Q|P is the circle's end.
    writeDrawing(path("P.dxf"), 1, {{L"Q", L"Q.dxf"}});
    writeDrawing(path("Q.dxf"), 1, {{L"P", L"P.dxf"}});
    // Loading goes P, then P|Q, and ends at Q's reference to P. That block is called "Q|P", after
    // its direct parent and not after the whole path.
    ASSERT_EQ(acedXrefAttach(path("P.dxf").c_str(), nullptr), Acad::eOk);
    EXPECT_TRUE(block(L"P|Q")->isResolved());
    EXPECT_EQ(block(L"Q|P")->xrefStatus(), AcDb::kXrfUnresolved);
    AcDbXrefGraph graph;
    ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
    // The circle of files does not become a circle in the graph: Q|P is a node of its own below
    // P|Q, not an edge back to P.
    EXPECT_FALSE(graph.findCycles());
    EXPECT_EQ(graph.xrefNode(L"Q|P")->in(0), graph.xrefNode(L"P|Q"));
}

TEST_F(NestedReferences, AReopenedDrawingLoadsItsNestedReferencesThroughTheirParent) {
    ASSERT_EQ(acedXrefAttach(path("B.dxf").c_str(), nullptr), Acad::eOk);
    // The second round saves the drawing opened from host.dwg, so the DXF pass also shows that a
    // drawing read from a DWG can be saved with its references and read again.
    for (const char* name : {"host.dwg", "host.dxf"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(db->saveAs(path(name).c_str()), Acad::eOk);
        ASSERT_TRUE(cadhost::openDrawing(path(name)));
        // The opened drawing is now the working one; the pointer from before must not be used for
        // it.
        db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_TRUE(block(L"B|C"));
        EXPECT_TRUE(block(L"B|C")->isResolved());
        // One line, not two: loading from the file replaces whatever was saved for the block.
        EXPECT_EQ(liveEntities(block(L"B|C")).size(), 1u);
        AcDbXrefGraph graph;
        ASSERT_EQ(acdbGetHostDwgXrefGraph(db, graph), Acad::eOk);
        ASSERT_TRUE(graph.xrefNode(L"B|C"));
        EXPECT_TRUE(graph.xrefNode(L"B|C")->isNested());
    }
}

} // namespace
