// The native gate's toolbar and tab slots: the button command line of slot 59 with its quoting and
// refusals, slot 54's answer, and slot 6 with "EditFromTab" editing the object chosen on the tab.
#include "documents/CKrDbEntity.h"
#include "documents/KrsWrapperFactories.h"
#include "native/CKrNativeGate.h"
#include "start/KrsToolbarCommands.h"
#include "ui/KrsTabManagerServices.h"

#include "../documents/documents_fixture.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrTabEditor.h"

namespace krs::test {
namespace {

class NativeToolbars : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
    }
    // The text the slot sent to the host's command line, or "" when it sent none.
    static std::string sent() {
        const CallJournal journal = hostJournal({"sendStringToExecute"});
        if (journal.entries().empty())
            return "";
        const std::string& entry = journal.entries().back();
        const size_t first = entry.find('"');
        const size_t last = entry.rfind('"');
        return first == std::string::npos ? entry : entry.substr(first + 1, last - first - 1);
    }

    AcApDocument* document = nullptr;
};

TEST_F(NativeToolbars, AButtonLineQuotesItsPartsAndRefusesLineBreaks) {
    struct Row {
        const char* what;
        int32_t product;
        const wchar_t* button;
        const wchar_t* command;
        bool prefix;
        const wchar_t* toolbar;
        HRESULT result;
        const char* line;
    };
    const Row rows[] = {
        {"custom toolbar, prefixed", 0, L"My \"big\" button", L"Toolbar", true, nullptr, S_OK,
         "_vqAddToolbarButton \"Custom toolbar\" \"My 'big' button\" ^C^C_.krToolbar rotana_menu "},
        {"named toolbar, quotes in the command", 2, L"B", L"say \"hi\"", false, L"Tools \"X\"", S_OK,
         "_vqAddToolbarButton \"Tools 'X'\" B \"^C^Csay 'hi'\" oska_menu "},
        {"no button name", 0, nullptr, L"Toolbar", true, nullptr, E_INVALIDARG, ""},
        {"no command", 0, L"B", nullptr, true, nullptr, E_INVALIDARG, ""},
        {"line break in the command", 0, L"B", L"Toolbar\nERASE", true, nullptr, E_INVALIDARG, ""},
        {"line break in the button", 0, L"B\r", L"Toolbar", true, nullptr, E_INVALIDARG, ""},
        {"line break in the toolbar", 0, L"B", L"Toolbar", true, L"T\n", E_INVALIDARG, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cadhost::clearJournal();
        krplatform::setProductId(row.product);
        EXPECT_EQ(gKrNativeGate.AddToolbarButton(row.button, row.command, row.prefix, row.toolbar),
                  row.result);
        EXPECT_EQ(sent(), row.line);
    }
}

TEST_F(NativeToolbars, ShowingAToolbarAnswersAsTheHostMenusDo) {
    // No product toolbar is loaded: none matches.
    EXPECT_EQ(gKrNativeGate.ShowToolbar(L"Draw", true, true, false), E_INVALIDARG);
}

// A platform entity that records its edits.
class EditedEntity : public IKrEntity {
public:
    const krsWorkID& getWorkID() override { return id; }
    krsWorkID id = krsNewObjectWorkID();
    HRESULT onEdit(const KrGePoint3d& point, int32_t mode) override {
        edits.emplace_back(point, mode);
        return S_OK;
    }
    std::vector<std::pair<KrGePoint3d, int32_t>> edits;
};

TEST_F(NativeToolbars, DirectEditChoosesTheObjectAndEditFromTabEditsIt) {
    auto* entity = new EditedEntity;
    ASSERT_EQ(gpKrObjManager->AddObject(entity), S_OK);
    const krsWorkID id = entity->getWorkID();
    EXPECT_EQ(gKrNativeGate.DirectEdit(id, KrGePoint3d(1, 2, 0)), S_OK);
    EXPECT_EQ(krsTabChosenObject(), id);
    EXPECT_NE(sent().find("EditFromTab"), std::string::npos) << sent();
    krsEditFromTabCommand(nullptr);
    // No point chosen: the tab's editor is asked first (no editor type is registered here), then the
    // entity edits itself in mode 0.
    krsSetTabChoice(id, KrGePoint3d(KRS_NO_TAB_POINT, 0, 0));
    krsEditFromTabCommand(nullptr);
    ASSERT_EQ(entity->edits.size(), 2u);
    EXPECT_EQ(entity->edits[0].first, KrGePoint3d(1, 2, 0));
    EXPECT_EQ(entity->edits[0].second, 512);
    EXPECT_EQ(entity->edits[1].second, 0);
    // An object the platform does not know: nothing.
    krsSetTabChoice(krsWorkID(GUID{5, 0, 0, {}}, 9), KrGePoint3d(1, 2, 0));
    krsEditFromTabCommand(nullptr);
    EXPECT_EQ(entity->edits.size(), 2u);
    gpKrObjManager->EraseObject(id);
    entity->Release();
}

// A database object chosen on the tab is edited through its view, as an edit click edits it.
TEST_F(NativeToolbars, EditFromTabEditsADatabaseObjectThroughItsView) {
    IKrObject* created = nullptr;
    ASSERT_EQ(krsCreateDbEntityWrapper(&created), S_OK);
    MComQIPtr<CKrDbEntity> object(created);
    created->Release();
    auto* view = new EditedEntity;
    object->m_pStdGeometry = static_cast<IKrEntity*>(view);
    static_cast<IKrEntity*>(view)->Release();
    ASSERT_EQ(gpKrObjManager->AddObject(static_cast<IKrDbEntity*>(object.p)), S_OK);
    krsSetTabChoice(object->getWorkID(), KrGePoint3d(1, 2, 0));
    krsEditFromTabCommand(nullptr);
    ASSERT_EQ(view->edits.size(), 1u);
    EXPECT_EQ(view->edits[0].second, 512);
    gpKrObjManager->EraseObject(object->getWorkID());
}

// The tab's editor: the platform module's type, made afresh for each object chosen on the tab without a
// point. It is offered the entity with flags 0; when it takes it (a non-negative answer) the entity
// does not edit itself, when it leaves it (a failure) the entity edits itself in mode 0.
struct OfferedEditor : IKrTabEditor {
    static inline HRESULT answer = S_OK;
    static inline std::vector<std::pair<IKrEntity*, int32_t>> offers;
    static inline int made = 0;
    HRESULT editEntity(IKrEntity* entity, int32_t flags) override {
        offers.emplace_back(entity, flags);
        return answer;
    }
    static HRESULT create(IKrObject** object) {
        ++made;
        *object = new OfferedEditor;
        return S_OK;
    }
};

TEST_F(NativeToolbars, TheTabsEditorTakesAnObjectBeforeItEditsItself) {
    ASSERT_EQ(gpKrObjManager->RegisterClass(CLSID_KrTabEditor, OfferedEditor::create, L"editor", -1, 0, 0),
              S_OK);
    auto* entity = new EditedEntity;
    ASSERT_EQ(gpKrObjManager->AddObject(entity), S_OK);
    const struct {
        const char* what;
        HRESULT answer;
        KrGePoint3d point;
        size_t offers;  // offers made so far
        int32_t edited; // the mode the entity edited itself in, -1 when it did not
    } rows[] = {
        {"taken", S_FALSE, KrGePoint3d(KRS_NO_TAB_POINT, 0, 0), 1, -1},
        {"left", E_FAIL, KrGePoint3d(KRS_NO_TAB_POINT - 1, 0, 0), 2, 0},
        {"a point chosen: no editor asked", S_OK, KrGePoint3d(3, 4, 0), 2, 512},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        OfferedEditor::answer = row.answer;
        entity->edits.clear();
        krsSetTabChoice(entity->getWorkID(), row.point);
        krsEditFromTabCommand(nullptr);
        ASSERT_EQ(OfferedEditor::offers.size(), row.offers);
        EXPECT_EQ(OfferedEditor::offers.back().first, static_cast<IKrEntity*>(entity));
        EXPECT_EQ(OfferedEditor::offers.back().second, 0);
        if (row.edited < 0) {
            EXPECT_TRUE(entity->edits.empty());
        } else {
            ASSERT_EQ(entity->edits.size(), 1u);
            EXPECT_EQ(entity->edits[0].second, row.edited);
        }
    }
    EXPECT_EQ(OfferedEditor::made, 2);
    // No entity: the editor is not asked.
    EXPECT_FALSE(krsTabEditorAccepts(nullptr));
    EXPECT_EQ(OfferedEditor::made, 2);
    gpKrObjManager->UnregisterClass(CLSID_KrTabEditor);
    gpKrObjManager->EraseObject(entity->getWorkID());
    entity->Release();
}

} // namespace
} // namespace krs::test
