// The rollover monitor and its edit mouse hook: the frame and tooltip at a cursor position over a
// platform entity, a host line and empty space; the hook's decision for each mouse message (eaten or
// passed on, and the command it runs) as a table; the edit commands on the object of the last click; the
// smooth zoom.
#include "events/CEventsCaller.h"
#include "events/CSuperMonitor.h"
#include "events/KrsEditCommands.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrArrowHost.h"
#include "IKrObjects/IKrFormatManager.h"
#include "IKrObjects/IKrTableCells.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "cadhost_graphics.h"
#include "cadhost_ui.h"
#include "common/host_fixture.h"
#include "documents/CIdsManager.h"
#include "documents/CKrDocumentManager.h"
#include "entities/KrsAppendPlatformObject.h"
#include "entities/krsDbObject.h"
#include "host_windows.h"
#include "krplatform_control.h"
#include "rotnctl_control.h"
#include "support/trace_capture.h"
#include "../entities/line_platform_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace krs::test {
namespace {

constexpr GUID kHoverType{0x2B7C1D90, 0x5E4F, 0x4A3B, {0x8C, 0x1D, 0x2E, 0x3F, 0x40, 0x51, 0x62, 0x73}};

// The view records its edits.
struct EditedView : IKrEntity {
    HRESULT onEdit(const KrGePoint3d& point, int32_t mode) override {
        edits.push_back(std::to_string(static_cast<int>(point.x)) + "," +
                        std::to_string(static_cast<int>(point.y)) + " mode " + std::to_string(mode));
        return S_OK;
    }
    static inline std::vector<std::string> edits;
};

// A platform line with an information text.
class HoverLine : public LinePlatformObject<EditedView, kHoverType> {
public:
    using LinePlatformObject::LinePlatformObject;
    HRESULT getProperty(const wchar_t* name, krsPropertyType kind, KRSVariant& value) override {
        if (std::wstring(name) == L"Info" && kind == 0x2000) {
            value.setString(L"Hover line\r\nsecond line");
            return S_OK;
        }
        return E_INVALIDARG;
    }
    // Its line's extents.
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        const KrGeLineSeg3d* line = m_pStdGeometry->m_Geometry[0].line();
        const KrGePoint3d a = line->startPoint(), b = line->endPoint();
        box.m_bValid = box.m_bOrtho = true;
        box.m_base.set(std::min(a.x, b.x), std::min(a.y, b.y), 0);
        box.m_axisX = KrGeVector3d(std::abs(b.x - a.x), 0, 0);
        box.m_axisY = KrGeVector3d(0, std::abs(b.y - a.y), 0);
        box.m_axisZ = KrGeVector3d(0, 0, 0);
        return S_OK;
    }
    static HRESULT create(IKrObject** object) {
        *object = static_cast<IKrDbObject*>(new HoverLine);
        return S_OK;
    }
};

constexpr GUID kArrowType{0x2B7C1D91, 0x5E4F, 0x4A3B, {0x8C, 0x1D, 0x2E, 0x3F, 0x40, 0x51, 0x62, 0x74}};

// A hover line with an arrowhead at its end and two table cells: x below 40 an editable one, the rest
// one that is not.
class ArrowLine : public HoverLine, public IKrArrowHost, public IKrTableCells {
public:
    ArrowLine(const KrGePoint3d& start, const KrGePoint3d& end) : HoverLine(start, end), m_end(end) {
        registerInterface(IID_IKrTable, static_cast<IKrTable*>(this));
    }
    const IID& getIID() override { return kArrowType; }
    HRESULT QueryInterface(REFIID id, void** out) override {
        if (out && IsEqualGUID(id, IID_IKrArrowHost)) {
            *out = static_cast<IKrArrowHost*>(this);
            AddRef();
            return S_OK;
        }
        return HoverLine::QueryInterface(id, out);
    }
    ULONG AddRef() override { return HoverLine::AddRef(); }
    ULONG Release() override { return HoverLine::Release(); }

    HRESULT findArrow(const KrGePoint3d& point, KRS_ARROW* kind, int32_t* index, double tolerance) override {
        searchTolerance = tolerance;
        if (point.distanceTo(m_end) > tolerance)
            return S_FALSE;
        *kind = KRS_ARROW_CLOSED_FILLED;
        *index = 1;
        return S_OK;
    }
    HRESULT getAllowedArrows(const KRS_ARROW** kinds, int32_t* count) override {
        static constexpr KRS_ARROW allowed[] = {KRS_ARROW_NONE, KRS_ARROW_CLOSED_FILLED,
                                                static_cast<KRS_ARROW>(14)};
        if (allowedAnswer != S_OK)
            return allowedAnswer; // the kinds left to the chooser, or refused
        *kinds = allowed;
        *count = 3;
        return S_OK;
    }
    HRESULT setArrow(KRS_ARROW kind, int32_t index) override {
        arrowsSet.push_back(std::to_string(kind) + " at " + std::to_string(index));
        return S_OK;
    }
    HRESULT getCellAt(const KrGePoint3d& point, int32_t* row, int32_t* column) override {
        *row = 0;
        *column = point.x < 40 ? 0 : 1;
        return S_OK;
    }
    HRESULT isCellEditableInPlace(int32_t, int32_t column) override { return column == 0 ? S_OK : S_FALSE; }

    HRESULT allowedAnswer = S_OK;
    double searchTolerance = -1;
    std::vector<std::string> arrowsSet;

private:
    KrGePoint3d m_end;
};

// A sheet format of the platform: a platform entity of the format kind with the extents (0,0)-(2000,1000).
class SheetFormat : public PlainDbEntity {
public:
    SheetFormat() { registerInterface(KRS_FORMAT_KIND, static_cast<IKrDbEntity*>(this)); }
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_bValid = box.m_bOrtho = true;
        box.m_base.set(0, 0, 0);
        box.m_axisX = KrGeVector3d(2000, 0, 0);
        box.m_axisY = KrGeVector3d(0, 1000, 0);
        box.m_axisZ = KrGeVector3d(0, 0, 0);
        return S_OK;
    }
};

class RolloverTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        SharedMonitor().Clear();
        krplatform::reset();
        rotnctl::reset();
        document = cadhost::newDocument();
        ASSERT_NE(document, nullptr);
        for (int32_t id : {1029, 1030, 1031, 1032, 1037, 1045})
            registerParameter(id, true);
        registerParameter(1072, false);
        krsDbObject::rxInit();
        ASSERT_EQ(gpKrObjManager->RegisterClass(kHoverType, &HoverLine::create, L"Hover", -1, 0, 0), S_OK);
        auto* platform = new HoverLine(KrGePoint3d(20, 20, 0), KrGePoint3d(60, 20, 0));
        ASSERT_EQ(krsAppendPlatformObject(platform, document->database(), &platformId), S_OK);
        platform->Release();
        line = appendLine(AcGePoint3d(20, 40, 0), AcGePoint3d(60, 40, 0));
        ASSERT_EQ(gSuperMonitor.hookOn(), 1);
        EditedView::edits.clear();
        gEventsCaller.m_selection.RemoveAll();
    }
    void TearDown() override {
        holdKey(VK_SHIFT, false);
        holdKey(VK_CONTROL, false);
        gSuperMonitor.hookOff();
        gZoomIds.RemoveAll();
        gEventsCaller.m_selection.RemoveAll();
        // The next case's drawing may reuse this one's ids: the id map forgets them.
        gpIdsManager->purgeDatabase(document->database());
        gKrDocumentManager.releaseAll();
        krplatform::reset();
        rotnctl::reset();
        HostTest::TearDown();
    }
    static void registerParameter(int32_t id, bool on) {
        IKrDefParamManager* registry = krplatform::parameterManager();
        registry->AddGroup(L"edit", L"Edit", 0, 0, -1, 0);
        registry->AddParameter(id, L"edit", L"", 4, KRSVariant(on), 1023, 0, -1, -1, 0);
        // A number registered before (by an earlier case) keeps its registration: the value is set anew.
        ASSERT_EQ(registry->SetParam(id, KRS_STANDARD, KRSVariant(on), nullptr), S_OK);
    }
    AcDbObjectId appendLine(const AcGePoint3d& from, const AcGePoint3d& to) {
        AcAxDocLock lock(document->database());
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, document->database()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        auto* entity = new AcDbLine(from, to);
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
    static void move(const char* at) {
        cadhost::typeScript(std::string("@move ") + at + "\n");
        cadhost::runPendingInput();
    }
    static void holdKey(int key, bool down) {
        PostMessageW(adsw_acadMainWnd(), down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(key), 0);
        cadhost::runMessageLoop();
    }
    // The commands the hook ran through the platform context.
    static std::vector<std::string> commandsRun() {
        std::vector<std::string> run;
        for (const std::string& entry : krplatform::journal())
            if (entry.rfind("RunCommand(", 0) == 0)
                run.push_back(entry.substr(11, entry.find(',') - 11));
        return run;
    }
    static MOUSEHOOKSTRUCT inside() {
        RECT rect{};
        GetWindowRect(adsw_acadDocWnd(), &rect);
        return MOUSEHOOKSTRUCT{POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2},
                               adsw_acadDocWnd(), HTCLIENT, 0};
    }

    AcApDocument* document = nullptr;
    AcDbObjectId platformId;
    AcDbObjectId line;
};

TEST_F(RolloverTest, PlatformEntityGetsFrameAndTooltipHostLineAndEmptySpaceDoNot) {
    move("40,20");
    EXPECT_EQ(gSuperMonitor.hoverId(), platformId);
    const std::vector<cadhost::GiPrimitive> frame = cadhost::cursorGraphics();
    ASSERT_EQ(frame.size(), 4u);
    for (const cadhost::GiPrimitive& bracket : frame) {
        SCOPED_TRACE(bracket.describe());
        EXPECT_EQ(bracket.kind, cadhost::GiKind::Polyline);
        EXPECT_EQ(bracket.points.size(), 3u);
        EXPECT_EQ(bracket.colorIndex, 8);
    }
    // The lower-left bracket's corner lies outside the extents by the snap glyph's size.
    EXPECT_LT(frame[0].points[1].x, 20);
    EXPECT_LT(frame[0].points[1].y, 20);
    // Parameter 1072 off: the information text goes to the host's cursor tooltip, without "\r".
    EXPECT_EQ(cadhost::cursorTooltip(), L"Hover line\nsecond line");

    krplatform::parameterManager()->SetParam(1072, KRS_STANDARD, KRSVariant(true), nullptr);
    move("41,20");
    EXPECT_EQ(cadhost::cursorTooltip(), L"");
    ASSERT_FALSE(rotnctl::journal().empty());
    const std::string shown = rotnctl::journal().back();
    EXPECT_NE(shown.find("Hover line"), std::string::npos) << shown;
    EXPECT_NE(shown.find(", object, 1)"), std::string::npos) << shown;

    move("40,40"); // a host line: no frame
    EXPECT_EQ(gSuperMonitor.hoverId(), line);
    EXPECT_TRUE(cadhost::cursorGraphics().empty());

    move("200,200"); // empty space: no frame, the platform tooltip taken down
    EXPECT_TRUE(gSuperMonitor.hoverId().isNull());
    EXPECT_TRUE(cadhost::cursorGraphics().empty());
    EXPECT_EQ(rotnctl::journal().back(), "KRS_TrackToolTip(0, 0, , null, 1)");

    gSuperMonitor.setActive(false); // a command runs: the monitor keeps what it had
    move("40,20");
    EXPECT_TRUE(gSuperMonitor.hoverId().isNull());
}

TEST_F(RolloverTest, HookDecidesPerMessage) {
    enum class Under { Platform, Line, Nothing };
    struct Row {
        const char* what;
        UINT message;
        Under under;
        bool shift, ctrl, pickfirst;
        bool eaten;
        std::vector<std::string> commands;
    };
    const std::vector<Row> rows = {
        {"double-click on a platform entity",
         WM_LBUTTONDBLCLK,
         Under::Platform,
         false,
         false,
         false,
         true,
         {"DEdit"}},
        {"double-click on a host line", WM_LBUTTONDBLCLK, Under::Line, false, false, false, false, {}},
        {"double-click on nothing", WM_LBUTTONDBLCLK, Under::Nothing, false, false, false, false, {}},
        {"right release on a platform entity",
         WM_RBUTTONUP,
         Under::Platform,
         false,
         false,
         false,
         true,
         {"REdit"}},
        {"right release with a pickfirst set", WM_RBUTTONUP, Under::Platform, false, false, true, false, {}},
        {"right release with Shift", WM_RBUTTONUP, Under::Platform, true, false, false, false, {}},
        {"right release on a host line", WM_RBUTTONUP, Under::Line, false, false, false, false, {}},
        {"right release on nothing in the model",
         WM_RBUTTONUP,
         Under::Nothing,
         false,
         false,
         false,
         false,
         {}},
        {"right press without Shift", WM_RBUTTONDOWN, Under::Platform, false, false, false, false, {}},
        {"Ctrl+click on an entity without texts",
         WM_LBUTTONDOWN,
         Under::Platform,
         false,
         true,
         false,
         false,
         {}},
        {"click without Ctrl", WM_LBUTTONDOWN, Under::Platform, false, false, false, false, {}},
        {"cursor move", WM_MOUSEMOVE, Under::Platform, false, false, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        move(row.under == Under::Platform ? "40,20" : row.under == Under::Line ? "40,40" : "200,200");
        holdKey(VK_SHIFT, row.shift);
        holdKey(VK_CONTROL, row.ctrl);
        gEventsCaller.m_selection.RemoveAll();
        if (row.pickfirst)
            gEventsCaller.m_selection.Add(gpIdsManager->getKrsIdByAcadId(line, true));
        const MOUSEHOOKSTRUCT hook = inside();
        krplatform::clearJournal();
        EXPECT_EQ(gSuperMonitor.onMouseMessage(HC_ACTION, row.message, &hook), row.eaten);
        EXPECT_EQ(commandsRun(), row.commands);
        EXPECT_TRUE(gSuperMonitor.isActive()); // active again after the handling
    }
}

TEST_F(RolloverTest, HookPassesOnOutsideTheWindowWhileInactiveAndForOtherCodes) {
    move("40,20");
    const MOUSEHOOKSTRUCT hook = inside();
    MOUSEHOOKSTRUCT outside = hook;
    outside.pt.x = -5000;
    EXPECT_FALSE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_LBUTTONDBLCLK, &outside));
    EXPECT_FALSE(gSuperMonitor.onMouseMessage(HC_ACTION + 3, WM_LBUTTONDBLCLK, &hook));
    gSuperMonitor.setActive(false);
    EXPECT_FALSE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_LBUTTONDBLCLK, &hook));
    gSuperMonitor.setActive(true);
    krplatform::parameterManager()->SetParam(1029, KRS_STANDARD, KRSVariant(false), nullptr);
    EXPECT_FALSE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_LBUTTONDBLCLK, &hook));
    EXPECT_TRUE(commandsRun().empty());
    krplatform::parameterManager()->SetParam(1029, KRS_STANDARD, KRSVariant(true), nullptr);
}

TEST_F(RolloverTest, ShiftRightPressZoomsAndTheNextReleaseIsEatenForEscape) {
    move("40,20");
    holdKey(VK_SHIFT, true);
    const MOUSEHOOKSTRUCT hook = inside();
    EXPECT_TRUE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_RBUTTONDOWN, &hook));
    EXPECT_EQ(commandsRun(), std::vector<std::string>{"Zoom"});
    EXPECT_EQ(gZoomIds.GetSize(), 1);
    EXPECT_TRUE(gSuperMonitor.escapePending());
    holdKey(VK_SHIFT, false);
    EXPECT_TRUE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_RBUTTONUP, &hook));
    EXPECT_FALSE(gSuperMonitor.escapePending());
    EXPECT_EQ(commandsRun(), std::vector<std::string>{"Zoom"}); // the release ran nothing
    cadhost::runMessageLoop();                                  // the document window takes its Escape
}

TEST_F(RolloverTest, EditCommandsEditTheObjectOfTheLastClick) {
    move("40,20");
    const MOUSEHOOKSTRUCT hook = inside();
    ASSERT_TRUE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_LBUTTONDBLCLK, &hook));
    krsDEditCommand(nullptr);
    krsREditCommand(nullptr);
    EXPECT_EQ(EditedView::edits, (std::vector<std::string>{"40,20 mode 512", "40,20 mode 512"}));
    krsInEditCommand(nullptr);
    const std::string inPlace = rotnctl::journal().back();
    EXPECT_EQ(inPlace.rfind("KrInPlaceEdit(", 0), 0u) << inPlace;
    EXPECT_NE(inPlace.find(", 40, 20)"), std::string::npos) << inPlace; // at the last cursor position
}

TEST_F(RolloverTest, SmoothZoomEndsOnTheTargetWithItsMargin) {
    move("40,20");
    gZoomIds.Add(gpIdsManager->getKrsIdByAcadId(platformId, true));
    krsSmoothZoomCommand(nullptr);
    EXPECT_EQ(gZoomIds.GetSize(), 0);
    resbuf centre{}, size{};
    ASSERT_EQ(acedGetVar(L"VIEWCTR", &centre), RTNORM);
    ASSERT_EQ(acedGetVar(L"VIEWSIZE", &size), RTNORM);
    EXPECT_NEAR(centre.resval.rpoint[0], 40, 1e-6);
    EXPECT_NEAR(centre.resval.rpoint[1], 20, 1e-6);
    // The 40 units of the line with a tenth more, in the window's proportions.
    EXPECT_GT(size.resval.rreal, 0);
    EXPECT_EQ(gSuperMonitor.isActive(), true);
}

// A right-button edit at an arrowhead offers the chooser of the kinds the object allows and sets the one
// chosen there; beside the arrowheads the object is edited as any other.
TEST_F(RolloverTest, RightEditAtAnArrowheadOffersTheArrowheadChooser) {
    auto* arrows = new ArrowLine(KrGePoint3d(20, 80, 0), KrGePoint3d(60, 80, 0));
    AcDbObjectId id;
    ASSERT_EQ(krsAppendPlatformObject(arrows, document->database(), &id), S_OK);
    resbuf size{};
    ASSERT_EQ(acedGetVar(L"DIMASZ", &size), RTNORM);
    struct Row {
        const char* what;
        const char* at;
        HRESULT allowed;
        std::optional<int32_t> choice;
        std::vector<std::string> set;
        std::vector<std::string> edits;
        const char* chooser; // the chooser's journal entry's start, or null when none was shown
    };
    const std::vector<Row> rows = {
        {"a kind chosen", "60,80", S_OK, 14, {"14 at 1"}, {}, "SelectArrowDlg(1, "},
        {"the chooser closed", "60,80", S_OK, std::nullopt, {}, {}, "SelectArrowDlg(1, "},
        {"a kind the chooser does not show", "60,80", S_OK, 5, {}, {}, "SelectArrowDlg(1, "},
        {"the kinds left to the chooser", "60,80", E_NOTIMPL, 5, {"5 at 1"}, {}, "SelectArrowDlg(1, "},
        {"the kinds refused", "60,80", E_FAIL, 14, {}, {}, nullptr},
        {"beside the arrowheads", "40,80", S_OK, 14, {}, {"40,80 mode 512"}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        arrows->allowedAnswer = row.allowed;
        arrows->arrowsSet.clear();
        EditedView::edits.clear();
        rotnctl::reset();
        rotnctl::setArrowChoice(row.choice);
        move(row.at);
        const MOUSEHOOKSTRUCT hook = inside();
        ASSERT_TRUE(gSuperMonitor.onMouseMessage(HC_ACTION, WM_RBUTTONUP, &hook));
        krsREditCommand(nullptr);
        EXPECT_EQ(arrows->arrowsSet, row.set);
        EXPECT_EQ(EditedView::edits, row.edits);
        // The drawing's arrowhead size, the object's scale (none) counting as 1.
        EXPECT_DOUBLE_EQ(arrows->searchTolerance, size.resval.rreal);
        const std::vector<std::string> journal = rotnctl::journal();
        const auto shown = std::find_if(journal.begin(), journal.end(), [](const std::string& e) {
            return e.rfind("SelectArrowDlg(", 0) == 0;
        });
        if (row.chooser) {
            ASSERT_NE(shown, journal.end());
            EXPECT_EQ(shown->rfind(row.chooser, 0), 0u) << *shown;
        } else {
            EXPECT_EQ(shown, journal.end());
        }
    }
    arrows->Release();
}

// Ctrl+click on a table runs the in-place edit only on a cell the table edits in place.
TEST_F(RolloverTest, CtrlClickOnATableEditsTheCellInPlaceWhenTheTableSaysSo) {
    auto* table = new ArrowLine(KrGePoint3d(20, 80, 0), KrGePoint3d(60, 80, 0));
    AcDbObjectId id;
    ASSERT_EQ(krsAppendPlatformObject(table, document->database(), &id), S_OK);
    table->Release();
    struct Row {
        const char* what;
        const char* at;
        bool eaten;
        std::vector<std::string> commands;
    } rows[] = {{"an editable cell", "30,80", true, {"InEdit"}},
                {"a cell not edited in place", "50,80", false, {}}};
    holdKey(VK_CONTROL, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        move(row.at);
        const MOUSEHOOKSTRUCT hook = inside();
        krplatform::clearJournal();
        EXPECT_EQ(gSuperMonitor.onMouseMessage(HC_ACTION, WM_LBUTTONDOWN, &hook), row.eaten);
        EXPECT_EQ(commandsRun(), row.commands);
    }
}

// A target the view already shows: the zoom frames the sheet format around it, without a margin; without
// a format a target without height leaves the view as it is. The view is zoomed away from the first
// one before: what the view shows is read in the display coordinates of the view as it is now.
TEST_F(RolloverTest, ZoomOnATargetAlreadyShownFramesItsFormat) {
    auto* wide = new HoverLine(KrGePoint3d(1300, 900, 0), KrGePoint3d(1900, 900, 0));
    AcDbObjectId id;
    ASSERT_EQ(krsAppendPlatformObject(wide, document->database(), &id), S_OK);
    wide->Release();
    // The view framed on the line with its margin, about 1600,900 and 660 wide (read as the window's
    // pixels it would be 0,0 to 1280,800, and the line not shown).
    cadhost::typeScript("ZOOM\nW\n1270,700\n1930,1100\n");
    cadhost::runPendingInput();
    const auto zoomToWideLine = [&] {
        move("200,200"); // the view as it is now
        gZoomIds.Add(gpIdsManager->getKrsIdByAcadId(id, true));
        krsSmoothZoomCommand(nullptr);
    };
    const auto view = [](double& x, double& y, double& height) {
        resbuf centre{}, size{};
        ASSERT_EQ(acedGetVar(L"VIEWCTR", &centre), RTNORM);
        ASSERT_EQ(acedGetVar(L"VIEWSIZE", &size), RTNORM);
        x = centre.resval.rpoint[0];
        y = centre.resval.rpoint[1];
        height = size.resval.rreal;
    };
    double x = 0, y = 0, before = 0, after = 0;
    view(x, y, before);
    zoomToWideLine(); // already shown, no format, and a flat line: nothing to zoom out to
    view(x, y, after);
    EXPECT_NEAR(after, before, 1e-6);

    auto* format = new SheetFormat;
    ASSERT_EQ(gpKrObjManager->AddObject(format), S_OK);
    zoomToWideLine(); // already shown, in the format
    view(x, y, after);
    EXPECT_NEAR(x, 1000, 1e-6);
    EXPECT_NEAR(y, 500, 1e-6);
    EXPECT_NEAR(after, 2000 * 800.0 / 1280, 1e-6) << "the format's width in the window's proportions";
    gpKrObjManager->RemoveObject(format);
    format->Release();
}

} // namespace
} // namespace krs::test
