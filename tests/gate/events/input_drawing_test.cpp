// What the input service draws and takes from the dragged object while a point prompt runs: the
// highlighted geometry under the cursor with the platform painter's hand drawing, the client's dynamic
// input and the keys typed into it, and the platform object manager's own pick.
#include "input_fixture.h"

#include "events/KrsInputState.h"

#include "IKrPainter.h"
#include "documents/CIdsManager.h"
#include "kernel/KrsGateSwitches.h"
#include "krplatform_control.h"

#include <gtest/gtest.h>

#include <string>

namespace krs::test {
namespace {

// A dynamic input with two fields, the first skipped: it takes digits and "."; the answer of
// convertCharacter and what it fills in are set by the test.
class TestDynInput : public IKrDynInput {
public:
    // Index 1 has to stay the field that takes input: the key test rewrites the flags of
    // m_fields[1] to build its "every field skipped" row and relies on index 0 being skipped
    // already.
    TestDynInput() {
        KrDynInputField skipped;
        skipped.m_nNumber = 1;
        skipped.m_nFlags = KrDynInputField::kSkip;
        KrDynInputField length;
        length.m_nNumber = 2;
        length.m_nFlags = KrDynInputField::kHighlighted;
        m_fields.Add(skipped);
        m_fields.Add(length);
    }
    bool keepDrawing() override { return keep; }
    const KrDynInputFieldArray* getFields() override { return noFields ? nullptr : &m_fields; }
    int32_t convertCharacter(wchar_t character, HWND, KrsArray<int>& numbers,
                             KrsArray<double>& values) override {
        // The character is recorded before the answer is looked at, so a refused key shows up in
        // `typed` too. This lets the key test tell "refused by the input" (typed is "5") from
        // "never offered to it" (typed is empty).
        typed += character;
        // An answer of 0 fills in a field only when `completes` is set. The value is parsed from
        // all the text collected so far: after "8" this adds field number 2 with the value 8.0.
        if (answer == 0 && completes) {
            numbers.Add(2);
            values.Add(std::wcstod(typed.c_str(), nullptr));
        }
        return answer;
    }
    // The same unit line for whichever field is asked for, so that the input has something to
    // draw; the tests look at the item's kind, not at this geometry.
    HRESULT getFieldGeometry(int32_t, krsGeomEntArray& geometry) override {
        KrsEntityGeometry line;
        line.setLine(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0)));
        geometry.Add(line);
        return S_OK;
    }

    KrDynInputFieldArray m_fields;
    std::wstring typed;
    // The key test uses three answers: 1 takes the character and waits for more, 0 ends the input,
    // and -1 refuses the character, which then goes to the host.
    int32_t answer = 1;
    bool completes = false, keep = false, noFields = false;
};

// The client: reports what it hears, drags the test dynamic input.
struct DragSink : IUniEntMonitorSink {
    // The flag is lowered here but never raised, so with highlightOn set the monitor's own choice
    // stands.
    void onPicked(const KrsPickedGeometry& pick, bool* highlight) override {
        last = pick;
        ++picks;
        if (!highlightOn)
            *highlight = false;
    }
    // No reference is added for the caller here. The object lives on the reference the fixture got
    // from `new` and gives up in TearDown.
    IUnknown* getDragObject() override {
        if (!dynInput)
            return nullptr;
        IKrDynInput* input = dynInput;
        return input;
    }
    // Writes down the first field and value as text, for example "2=8.000000", and "none" for a
    // call without fields, so an empty `applied` means that no call came. The text is set before
    // the answer is returned, so a refused input leaves its trace as well.
    HRESULT applyDynamicInput(const int* fields, const double* values, int count) override {
        applied = count > 0 ? std::to_string(fields[0]) + "=" + std::to_string(values[0]) : "none";
        return applyAnswer;
    }
    void onTab() override { ++tabs; }

    KrsPickedGeometry last;
    int picks = 0, tabs = 0;
    bool highlightOn = true;
    TestDynInput* dynInput = nullptr;
    std::string applied;
    HRESULT applyAnswer = S_OK;
};

// Adds a client with a dynamic input to the input service fixture. The sink is only prepared in
// SetUp; each test hands it to the monitor with SetSink, and the dynamic input is then taken from
// it during a cursor move.
class InputDrawingTest : public InputServiceTest {
protected:
    void SetUp() override {
        InputServiceTest::SetUp();
        dynInput = new TestDynInput;
        sink.dynInput = dynInput;
    }
    void TearDown() override {
        // The base fixture is torn down first, while the dynamic input still exists; the reference
        // held since SetUp is dropped last.
        InputServiceTest::TearDown();
        static_cast<IKrDynInput*>(dynInput)->Release();
    }
    // A cursor move over the line (snapped with `osnapMask`) or over empty space.
    void move(bool overLine, int osnapMask = 0x200) {
        AcDbObjectIdArray path;
        if (overLine)
            path.append(line);
        // The cursor stays at (4, 0, 0) in each call, on the line or not. The snapped-circle row
        // depends on this, as it expects its circle's center at that point.
        const AcGePoint3d at(4, 0, 0);
        monitor->analyseInputPoint(document, true, overLine ? krs_history::kOsnapped : 0, AcGePoint3d(), at,
                                   at, osnapMask, path, path, at);
    }
    // The content of a graphics item of the drawing containers; null when no container holds it.
    static bool drawnItem(int32_t id, KrsGraphicsContainerItem& item) {
        for (int i = 0; i < gKrsGraphicsManager.entries().GetSize(); ++i) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenAcDbEntity(entity, gKrsGraphicsManager.entries()[i].m_container, AcDb::kForRead) !=
                Acad::eOk)
                continue;
            // An entity that is no graphics container gives a null cast and index -1, so the
            // search goes on with the next entry. The item is copied out before close(), since the
            // container may be read only while it is open.
            const auto* container = KrDbGraphicsContainer::cast(entity);
            const int index = container ? container->items().FindById(id) : -1;
            if (index >= 0)
                item = container->items()[index];
            entity->close();
            if (index >= 0)
                return true;
        }
        return false;
    }

    TestDynInput* dynInput = nullptr;
    DragSink sink;
};

// ---- drawing at the cursor -------------------------------------------------------------------------

TEST_F(InputDrawingTest, CursorMoveDrawsHighlightAndHandDrawingAsOneItem) {
    struct Row {
        const char* what;
        bool overLine;
        int osnapMask;
        bool handDrawing, valueMode, clientHighlight, highlightOption;
        int expectedCount;
        uint32_t expectedKind; // of the last drawn geometry
        bool highlighted;
    };
    // The count covers the hand drawing and the highlight together, while kind and color are
    // checked on the last geometry. The third row thus also fixes the order: two geometries, with
    // the highlighted line after the hand-drawn one.
    const Row rows[] = {
        {"a line under the cursor is highlighted", true, 0x200, false, false, true, true, 1, 0x100, true},
        {"hand drawing over empty space", false, 0, true, false, true, true, 1, 0x100, false},
        {"hand drawing and the highlighted line", true, 0x200, true, false, true, true, 2, 0x100, true},
        {"a snapped point is a circle around it", true, 0x1, false, false, true, true, 1, 0x200, true},
        {"distance mode highlights nothing", true, 0x200, false, true, true, true, 0, 0, false},
        {"the client turns the highlight off", true, 0x200, false, false, false, true, 0, 0, false},
        {"the highlight option is off", true, 0x200, false, false, true, false, 0, 0, false},
    };
    IKrPainter* painter = KrGetPainter();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KrEntityMonitorOptions options;
        options.m_bMarkSnappedGeometry = row.highlightOption;
        options.m_bPointToGeometry = false; // a snap other than nearest reports the snapped point
        sink.highlightOn = row.clientHighlight;
        monitor->SetSink(&sink, &options);
        int32_t* flags = nullptr;
        // The prompt flags are written straight into the monitor's settings through this pointer.
        // They are set anew for each row, so the distance mode of the fifth row does not carry
        // over into the sixth.
        monitor->GetSettingsPointers(nullptr, &flags);
        *flags = row.valueMode ? krs_prompt::kDistance : 0;
        // Manual drawing is started in the rows without hand drawing too; an empty one must add no
        // geometry, so the first row still counts 1. The move has to come before endManualDraw()
        // for the pass to pick up what was drawn by hand.
        painter->beginManualDraw(nullptr);
        if (row.handDrawing) {
            KrsEntityGeometry hand;
            hand.setLine(KrGeLineSeg3d(KrGePoint3d(0, 5, 0), KrGePoint3d(1, 5, 0)));
            // This color must differ from gKrsCursorColor, because the color comparison below is
            // what tells a hand-drawn line from a highlighted one.
            hand.m_color = 0x123456;
            ASSERT_EQ(painter->drawByHand(hand), S_OK);
        }
        move(row.overLine, row.osnapMask);
        painter->endManualDraw();

        KrsGraphicsContainerItem item;
        // Item number 0 means that nothing was drawn, and then the containers are not searched. A
        // number that no container holds also ends up as count 0.
        const bool drawn = monitor->drawnGeometryItem() != 0 && drawnItem(monitor->drawnGeometryItem(), item);
        const int count = drawn ? item.m_geometry.GetSize() : 0;
        ASSERT_EQ(count, row.expectedCount);
        if (count > 0) {
            const KrsEntityGeometry& last = item.m_geometry[count - 1];
            EXPECT_EQ(static_cast<uint32_t>(last.geometryType()), row.expectedKind);
            EXPECT_EQ(last.m_color == gKrsCursorColor, row.highlighted);
            if (row.expectedKind == 0x200) {
                ASSERT_NE(last.circArc(), nullptr);
                EXPECT_EQ(last.circArc()->center(), KrGePoint3d(4, 0, 0));
                EXPECT_GT(last.circArc()->radius(), 0);
            }
        }
        // Ends the pass, so that the next row starts without an item and its count cannot include
        // geometry from this one.
        monitor->removePassDrawing();
        EXPECT_EQ(monitor->drawnGeometryItem(), 0);
        EXPECT_FALSE(painter->isManualDrawing());
    }
}

TEST_F(InputDrawingTest, DynamicInputIsDrawnAndGoesAtPassEndUnlessItKeepsDrawing) {
    monitor->SetSink(&sink, nullptr);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keeps drawing" : "goes with the pass");
        dynInput->keep = keep;
        move(true);
        ASSERT_EQ(monitor->dynamicInput(), static_cast<IKrDynInput*>(dynInput));
        // The number is kept in a local variable because the monitor forgets it when the drawing
        // goes. The last check can then look for the item in the containers themselves and not
        // just trust the monitor's own note.
        const int32_t item = monitor->drawnDynamicInputItem();
        ASSERT_NE(item, 0);
        KrsGraphicsContainerItem drawn;
        ASSERT_TRUE(drawnItem(item, drawn));
        EXPECT_EQ(drawn.m_nKind, KrsGraphicsContainerItem::kDynInput);
        monitor->removePassDrawing();
        EXPECT_EQ(monitor->drawnDynamicInputItem() != 0, keep);
        EXPECT_EQ(drawnItem(item, drawn), keep);
    }
}

// ---- keys typed into the dynamic input -------------------------------------------------------------

TEST_F(InputDrawingTest, KeysGoIntoTheDynamicInputFields) {
    struct Row {
        const char* what;
        WPARAM key;
        int32_t answer;
        bool completes, noFields, allSkipped;
        HRESULT applyAnswer;
        bool consumed;
        std::wstring typed;
        std::string applied;
        bool enterPosted;
    };
    // The keys are Windows virtual-key codes, not characters: 0x67 has to become "7" and both 0xBE
    // and 0x6E "." before they reach convertCharacter. A key counts as consumed even when the
    // client refuses the completed input; only the Enter is then held back.
    const Row rows[] = {
        {"a digit is typed into a field", '5', 1, false, false, false, S_OK, true, L"5", "", false},
        {"a numeric-pad digit", 0x67, 1, false, false, false, S_OK, true, L"7", "", false},
        {"the decimal point", 0xBE, 1, false, false, false, S_OK, true, L".", "", false},
        {"the numeric-pad decimal key", 0x6E, 1, false, false, false, S_OK, true, L".", "", false},
        {"a letter goes to the host", 'A', 1, false, false, false, S_OK, false, L"", "", false},
        {"a refused character goes to the host", '5', -1, false, false, false, S_OK, false, L"5", "", false},
        {"no field list", '5', 1, false, true, false, S_OK, false, L"", "", false},
        {"every field skipped", '5', 1, false, false, true, S_OK, false, L"", "", false},
        {"a completed input is applied and ends with Enter", '8', 0, true, false, false, S_OK, true, L"8",
         "2=8.000000", true},
        {"an input the client refuses stays", '8', 0, true, false, false, E_FAIL, true, L"8", "2=8.000000",
         false},
        {"0 without fields applies nothing", '8', 0, false, false, false, S_OK, true, L"8", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        monitor->SetSink(&sink, nullptr);
        move(true); // the dynamic input is taken from the client
        dynInput->typed.clear();
        dynInput->answer = row.answer;
        dynInput->completes = row.completes;
        // Changed after the move, so the monitor has already taken up the dynamic input when its
        // field list disappears; the key handling itself has to cope with the null list.
        dynInput->noFields = row.noFields;
        dynInput->m_fields[1].m_nFlags = row.allSkipped ? KrDynInputField::kSkip : 0;
        sink.applied.clear();
        sink.applyAnswer = row.applyAnswer;
        EXPECT_EQ(monitor->OnDynamicInputKey(row.key), row.consumed);
        EXPECT_EQ(dynInput->typed, row.typed);
        EXPECT_EQ(sink.applied, row.applied);
        EXPECT_EQ(monitor->enterPosted(), row.enterPosted);
        monitor->removePassDrawing();
        // A fresh monitor for the next row: the enter-posted flag belongs to one prompt.
        monitor->SetSink(nullptr, nullptr);
        // The member must point to a new monitor straight after the release, since the next row
        // and the fixture go on using it. The new one has neither sink nor dynamic input, hence
        // SetSink and move at the start of each row.
        monitor->Release();
        monitor = static_cast<CUniEntityMonitor*>(NewEntityMonitor());
    }
    // TAB moves the client's dynamic input on and goes on to the host.
    monitor->SetSink(&sink, nullptr);
    move(true);
    // False although the client was told: the tab count shows that the key was noticed, the return
    // value that the host still gets it.
    EXPECT_FALSE(monitor->OnDynamicInputKey(0x09));
    EXPECT_EQ(sink.tabs, 1);
}

// A digit typed while a point prompt runs goes through the keyboard hook into the dynamic input; its
// completed input ends the prompt as the dynamic input's Enter.
TEST_F(InputDrawingTest, TypedDigitCompletesAPointPrompt) {
    dynInput->answer = 0;
    dynInput->completes = true;
    monitor->SetSink(&sink, nullptr);
    // The script has to be queued before GetEntity, which runs the prompt that reads it. The move
    // comes before the key because it makes the monitor take up the dynamic input that the "6" is
    // typed into.
    cadhost::typeScript("@move 4,0\n@key 6\n\n");
    KrsPickedGeometry pick;
    EXPECT_EQ(monitor->GetEntity(L"Length", 0, &pick, 0, nullptr), KRS_S_INPUT_COMPLETE);
    EXPECT_EQ(dynInput->typed, L"6");
    EXPECT_EQ(sink.applied, "2=6.000000");
    EXPECT_EQ(monitor->drawnGeometryItem(), 0) << "the pass's drawing is gone";
}

// ---- the platform's own pick -----------------------------------------------------------------------

TEST_F(InputDrawingTest, OwnPickAnswersWithThePlatformsPick) {
    const GUID picked{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
    KrsEntityGeometry onLine;
    onLine.setLine(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(10, 0, 0)));
    KrsEntityGeometry arc;
    arc.setCircArc(
        KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d(0, 0, 1), KrGeVector3d(1, 0, 0), 1, 0, 1));
    struct Row {
        const char* what;
        HRESULT managerAnswer;
        bool withIds;
        const KrsEntityGeometry* geometry;
        uint32_t mask;
        HRESULT expected;
    };
    // A pick needs S_OK from the manager, at least one id and a geometry that fits the mask, where
    // 0 accepts any kind. S_FALSE is passed on even when ids are present, while S_OK without ids
    // turns into E_FAIL.
    const Row rows[] = {
        {"a line picked for lines", S_OK, true, &onLine, 0x100, S_OK},
        {"a line picked for any kind", S_OK, true, &onLine, 0, S_OK},
        {"an arc picked for lines", S_OK, true, &arc, 0x100, E_FAIL},
        {"nothing picked", S_FALSE, false, &onLine, 0x100, S_FALSE},
        {"nothing picked, with ids", S_FALSE, true, &onLine, 0x100, S_FALSE},
        {"no ids", S_OK, false, &onLine, 0x100, E_FAIL},
        {"the manager fails", E_FAIL, true, &onLine, 0x100, E_FAIL},
    };
    KrEntityMonitorOptions options;
    options.m_nFlags = KrEntityMonitorOptions::kSelectWhenSnapOff;
    SetShortVariable(L"OSMODE", 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        krplatform::setAnswer("SelectObjects", row.managerAnswer);
        krplatform::setSelection(row.withIds ? std::vector<GUID>{picked} : std::vector<GUID>{});
        // The pick lies 3 above the line along the x axis, so the two points in the result differ:
        // the pick point stays (4, 3, 0) and the snap point drops onto the line at (4, 0, 0).
        krplatform::setSelectionPick(4, 3, 0, *row.geometry);
        sink.picks = 0;
        monitor->SetSink(&sink, &options);
        KrsPickedGeometry result;
        EXPECT_EQ(monitor->GetEntity(L"Pick", row.mask, &result, 0, nullptr), row.expected);
        if (row.expected == S_OK) {
            EXPECT_EQ(result.m_snapPoint, KrGePoint3d(4, 0, 0)) << "the line's point nearest the pick";
            EXPECT_EQ(result.m_pickPoint, KrGePoint3d(4, 3, 0));
            EXPECT_EQ(result.m_objectId, krsWorkID(picked));
            EXPECT_EQ(result.m_nKind, 0x100);
            EXPECT_EQ(sink.picks, 1);
        } else if (row.expected == S_FALSE) {
            // With nothing picked the result still has defined contents: a zero snap point, a null
            // id and kind 0x1. After a failure the rows check nothing but the answer.
            EXPECT_EQ(result.m_snapPoint, KrGePoint3d(0, 0, 0));
            EXPECT_TRUE(result.m_objectId.isNull());
            EXPECT_EQ(result.m_nKind, 0x1);
        }
    }
    // A running snap (OSMODE not suspended) or a prompt for points only keeps the host's prompt.
    SetShortVariable(L"OSMODE", 0x200);
    // The last row left the manager failing and the selection may differ, so a good pick is set up
    // again. An E_FAIL below then comes from the host's prompt, cancelled by the scripted Esc, and
    // not from the manager.
    krplatform::setAnswer("SelectObjects", S_OK);
    krplatform::setSelection({picked});
    krplatform::setSelectionPick(4, 3, 0, onLine);
    cadhost::typeScript("@key Esc\n");
    KrsPickedGeometry result;
    EXPECT_EQ(monitor->GetEntity(L"Pick", 0x100, &result, 0, nullptr), E_FAIL);
    // 0x4200 is the running snap 0x200 plus 0x4000, the OSMODE bit that suspends running snaps. No
    // Esc is scripted for this call, as the platform's own pick answers it without the host's
    // prompt.
    SetShortVariable(L"OSMODE", 0x4200);
    EXPECT_EQ(monitor->GetEntity(L"Pick", 0x100, &result, 0, nullptr), S_OK) << "running snaps suspended";
    SetShortVariable(L"OSMODE", 0);
    // A new Esc is needed for the second host prompt. OSMODE is back at 0 here, so the mask of 1
    // alone is what rules out the platform's own pick.
    cadhost::typeScript("@key Esc\n");
    EXPECT_EQ(monitor->GetEntity(L"Pick", 1, &result, 0, nullptr), E_FAIL) << "points only";
}

} // namespace
} // namespace krs::test
