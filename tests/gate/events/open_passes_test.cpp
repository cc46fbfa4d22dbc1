// What the host reactor does after a drawing opened: missing referenced files offered to the
// platform's dispatcher for a new path (product mode 1, the product module's gate wanting it), the
// new path taken and the drawing read in its place relinked in turn, each drawing and path once per
// pass; and the platform's Regen queued when the drawing just opened is activated.
#include "events/KrsOpenPasses.h"

#include "../documents/documents_fixture.h"
#include "IKrDefParamManager.h"
#include "IKrTvqGate.h"
#include "rotnctl_control.h"
#include "xref.h"

#include <algorithm>

namespace krs::test {
namespace {

using Journal = std::vector<std::string>;

class OpenPassesTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // As in the module: the documents of drawings that go (references among them) go with them.
        acedEditor()->addReactor(gEventsCaller.editorFace());
        rotnctl::resetDispatcher();
        krplatform::setProductId(1);
        cadhost::newDocument();
        database = acdbHostApplicationServices()->workingDatabase();
    }
    void TearDown() override {
        rotnctl::resetDispatcher();
        DocumentsTest::TearDown();
        acedEditor()->removeReactor(gEventsCaller.editorFace());
    }
    // A drawing file of one line, referring to the drawings named (attached before it is saved).
    std::wstring drawingFile(const std::string& name, const std::vector<std::wstring>& references = {}) {
        AcDbDatabase drawing(true, true);
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, drawing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
        line->setDatabaseDefaults(&drawing);
        EXPECT_EQ(space->appendAcDbEntity(line), Acad::eOk);
        line->close();
        space->close();
        int n = 0;
        for (const std::wstring& reference : references) {
            AcDbObjectId block;
            const std::wstring blockName = L"ref" + std::to_wstring(++n);
            EXPECT_EQ(acdbAttachXref(&drawing, reference.c_str(), blockName.c_str(), block), Acad::eOk);
        }
        const std::wstring file = pathOf(name);
        EXPECT_EQ(drawing.saveAs(file.c_str()), Acad::eOk);
        return file;
    }
    // The paths of the drawing's external references, in block order.
    static std::vector<std::wstring> referencePaths(AcDbDatabase* db) {
        std::vector<std::wstring> paths;
        AcDbBlockTable* table = nullptr;
        if (acdbOpenObject(table, db->blockTableId(), AcDb::kForRead) != Acad::eOk)
            return paths;
        AcDbSymbolTableIterator* it = nullptr;
        table->newIterator(it);
        for (; it && !it->done(); it->step()) {
            AcDbSymbolTableRecord* symbol = nullptr;
            if (it->getRecord(symbol, AcDb::kForRead) != Acad::eOk)
                continue;
            const ACHAR* path = nullptr;
            auto* record = AcDbBlockTableRecord::cast(symbol);
            if (record && record->isFromExternalReference() && record->pathName(path) == Acad::eOk && path)
                paths.emplace_back(path);
            symbol->close();
        }
        delete it;
        table->close();
        return paths;
    }
    static long offers(const Journal& journal) {
        return std::count_if(journal.begin(), journal.end(), [](const std::string& call) {
            return call.rfind("resolveMissingReference(", 0) == 0;
        });
    }

    AcDbDatabase* database = nullptr;
};

using RelinkMissingReferences = OpenPassesTest;

// Each row: the product mode, whether the product module's gate wants relinking, the platform flags,
// whether the referenced file is gone, what the dispatcher answers ("" keeps the path; "same" gives
// the old path back; else a file name), whether the dispatcher is asked, and the path afterwards.
struct RelinkRow {
    const char* name;
    int32_t product;
    bool wanted;
    uint32_t flags;
    bool gone;
    std::string answer;
    bool asked;
    const char* after;
};

TEST_F(RelinkMissingReferences, EachDrawingOfTheTableKeepsOrTakesThePathAsTheConditionsSay) {
    const RelinkRow rows[] = {
        {"missing and answered", 1, true, 0, true, "moved.dxf", true, "moved.dxf"},
        {"answered with the same path", 1, true, 0, true, "same", true, "part.dxf"},
        {"not answered", 1, true, 0, true, "", true, "part.dxf"},
        {"the file is there", 1, true, 0, false, "moved.dxf", false, "part.dxf"},
        {"product mode 2", 2, true, 0, true, "moved.dxf", false, "part.dxf"},
        {"relinking not wanted", 1, false, 0, true, "moved.dxf", false, "part.dxf"},
        {"host features off", 1, true, 0x1000000, true, "moved.dxf", false, "part.dxf"},
    };
    for (const RelinkRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring part = drawingFile("part.dxf");
        const std::wstring moved = drawingFile("moved.dxf");
        AcDbObjectId block;
        ASSERT_EQ(acdbAttachXref(database, part.c_str(), L"part", block), Acad::eOk);
        if (row.gone)
            std::filesystem::remove(folder / "part.dxf");
        krplatform::setProductId(row.product);
        krplatform::setFlags(row.flags);
        krplatform::setReferenceRelinkWanted(row.wanted);
        rotnctl::setResolvedReferencePath(row.answer == "same" ? part
                                          : row.answer.empty() ? std::wstring()
                                                               : pathOf(row.answer));
        rotnctl::takeDispatcherJournal();
        const int relinked = krsRelinkMissingReferences(GetNativeEventsDispatcher(), database);
        const Journal calls = rotnctl::takeDispatcherJournal();
        EXPECT_EQ(offers(calls), row.asked ? 1 : 0);
        EXPECT_EQ(referencePaths(database), std::vector<std::wstring>{pathOf(row.after)});
        EXPECT_EQ(relinked, std::string(row.after) == "part.dxf" ? 0 : 1);
        ASSERT_EQ(acedXrefDetach(L"part", true, database), Acad::eOk);
        krplatform::setFlags(0);
    }
}

// The platform keeps answering the same drawing, which refers to the missing file again: the pass
// relinks the drawing once, does not offer the path twice and ends.
TEST_F(RelinkMissingReferences, ACycleOfAnswersEndsAfterOneRound) {
    const std::wstring gone = drawingFile("gone.dxf");
    const std::wstring again = drawingFile("again.dxf", {gone}); // refers to gone.dxf as well
    AcDbObjectId block;
    ASSERT_EQ(acdbAttachXref(database, gone.c_str(), L"gone", block), Acad::eOk);
    std::filesystem::remove(folder / "gone.dxf");
    rotnctl::setResolvedReferencePath(again);
    rotnctl::takeDispatcherJournal();
    EXPECT_EQ(krsRelinkMissingReferences(GetNativeEventsDispatcher(), database), 1);
    EXPECT_EQ(offers(rotnctl::takeDispatcherJournal()), 1);
    EXPECT_EQ(referencePaths(database), std::vector<std::wstring>{again});
}

// A drawing whose missing reference the platform answers with the drawing itself: relinked once.
TEST_F(RelinkMissingReferences, ADrawingRelinkedToItselfEnds) {
    const std::wstring gone = drawingFile("gone.dxf");
    const std::wstring self = drawingFile("self.dxf", {gone});
    std::filesystem::remove(folder / "gone.dxf");
    AcDbObjectId block;
    ASSERT_EQ(acdbAttachXref(database, self.c_str(), L"self", block), Acad::eOk);
    rotnctl::setResolvedReferencePath(self);
    rotnctl::takeDispatcherJournal();
    krsRelinkMissingReferences(GetNativeEventsDispatcher(), database);
    EXPECT_LE(offers(rotnctl::takeDispatcherJournal()), 1);
}

TEST_F(RelinkMissingReferences, WithoutDispatcherOrDrawingNothingHappens) {
    EXPECT_EQ(krsRelinkMissingReferences(nullptr, database), 0);
    EXPECT_EQ(krsRelinkMissingReferences(GetNativeEventsDispatcher(), nullptr), 0);
}

using NewDrawing = OpenPassesTest;

// A drawing never saved loses the platform's data but its document id; one read from a file keeps it.
// The new-drawing pass and the gate's start both clean a drawing never saved and nothing else.
TEST_F(NewDrawing, OnlyADrawingNeverSavedIsCleaned) {
    const std::wstring saved = drawingFile("saved.dwg");
    const struct {
        const char* name;
        void (*clean)(AcApDocument*);
    } passes[] = {{"new-drawing pass", krsPrepareNewDrawing}, {"gate start", krsCleanNeverSavedDrawing}};
    AcApDocument* fromFile = cadhost::openDocument(saved);
    for (const auto& pass : passes)
        for (AcApDocument* document : {acDocManager->curDocument(), fromFile}) {
            ASSERT_NE(document, nullptr);
            const bool fresh = document->fileName() && !wcschr(document->fileName(), L'\\');
            SCOPED_TRACE(std::string(pass.name) + (fresh ? ", never saved" : ", read from a file"));
            DocumentPtr platform = gKrDocumentManager.getDocumentByApDocument(document);
            ASSERT_TRUE(platform);
            IKrsStream* data = streamWith("platform data");
            ASSERT_EQ(platform->writeStream(L"SAMPLE_DATA", data, true), S_OK);
            data->Release();
            pass.clean(document);
            KrsArray<KrsStringW> names;
            ASSERT_EQ(platform->getStreamNames(names, true), S_OK);
            EXPECT_EQ(names.GetSize(), fresh ? 0 : 1);
        }
}

using RegenAfterOpen = OpenPassesTest;

// Each row: the product mode, parameter 25006, the flags, whether the activated document is the one
// opened; whether the Regen expression is queued.
TEST_F(RegenAfterOpen, OnlyTheDrawingJustOpenedInProductMode2IsRegenerated) {
    struct Row {
        const char* name;
        int32_t product;
        bool param;
        uint32_t flags;
        bool same;
        bool queued;
    };
    const Row rows[] = {
        {"opened drawing", 2, true, 0, true, true},
        {"another drawing", 2, true, 0, false, false},
        {"product mode 1", 1, true, 0, true, false},
        {"parameter off", 2, false, 0, true, false},
        {"host features off", 2, true, 0x1000000, true, false},
    };
    IKrDefParamManager* params = krplatform::parameterManager();
    ASSERT_EQ(params->AddGroup(L"open", L"", 0, 0, 0, 0), S_OK);
    KRSVariant value;
    value.setBool(false);
    ASSERT_EQ(params->AddParameter(25006, L"open", L"", 4, value, 1023, 0, -1, -1, 0), S_OK);
    const krsWorkID opened = krsNewObjectWorkID();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        krplatform::setProductId(row.product);
        krplatform::setFlags(row.flags);
        value.setBool(row.param);
        ASSERT_EQ(params->SetParam(25006, KRS_STANDARD, value, nullptr), S_OK);
        cadhost::clearJournal();
        EXPECT_EQ(krsQueueRegenAfterOpen(row.same ? opened : krsNewObjectWorkID(), opened), row.queued);
        EXPECT_EQ(hostJournal({"ads_queueexpr"}).entries().size(), row.queued ? 1u : 0u);
    }
    EXPECT_FALSE(krsQueueRegenAfterOpen(krsWorkID(), krsWorkID())); // nothing remembered
}

} // namespace
} // namespace krs::test
