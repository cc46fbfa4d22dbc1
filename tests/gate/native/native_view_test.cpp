// The native view of the active drawing: world and window pixels both ways, framing a box or objects
// through the host's ZOOM (at once inside a platform command, else through the "zoom" command), zoom
// by a factor, the numbers of its command lines in the C locale, the host settings it switches off
// for the zoom and the background's contrast colour.
#include "kernel/CKrsCommandManager.h"
#include "kernel/CKrsNativeView.h"

#include "../documents/documents_fixture.h"
#include "views.h"

#include <clocale>

namespace krs::test {
namespace {

class NativeView : public DocumentsTest {
protected:
    // Gives both host settings known values, so that expectSettingsBack can tell whether a zoom
    // put them back.
    void SetUp() override {
        DocumentsTest::SetUp();
        document = cadhost::newDocument();
        view = krsNewNativeView();
        SetShortVariable(L"CMDECHO", 1);
        SetShortVariable(L"AUTOSNAP", 63);
    }
    void TearDown() override {
        krsZoomCommand(nullptr); // nothing pending is left for the next test
        // Some tests mark a platform command as running and never clear the mark themselves. It is
        // removed here, before the base class tears down.
        gCommandManager.RemoveCommandMark(document);
        if (view)
            view->Release();
        DocumentsTest::TearDown();
    }
    // The base is a corner and the axes carry the full width and height, so the centre lies half
    // of each axis away: box(0, 0, 10, 4) is centred on (5, 2).
    static _krsBoundBlock box(double x, double y, double width, double height) {
        _krsBoundBlock block;
        block.m_bValid = true;
        block.m_bOrtho = true;
        block.m_base = KrGePoint3d(x, y, 0);
        block.m_axisX = KrGeVector3d(width, 0, 0);
        block.m_axisY = KrGeVector3d(0, height, 0);
        return block;
    }
    static int variable(const wchar_t* name) {
        // Starts zeroed, so a call that leaves it untouched yields 0, which neither value in
        // expectSettingsBack accepts.
        resbuf value{};
        acedGetVar(name, &value);
        return value.resval.rint;
    }
    void expectSettingsBack() {
        EXPECT_EQ(variable(L"CMDECHO"), 1);
        EXPECT_EQ(variable(L"AUTOSNAP"), 63);
    }

    AcApDocument* document = nullptr;
    IKrsNativeView* view = nullptr;
};

// Takes the host's own pixel-to-world conversion as the reference for the view, then checks that a
// pixel survives the trip to world and back, and that the two matrices are each other's inverse.
TEST_F(NativeView, WorldPointsAndWindowPixelsConvertBothWays) {
    ads_point w0 = {};
    ads_point w100 = {};
    ASSERT_TRUE(acedCoordFromPixelToWorld(0, POINT{0, 0}, w0));
    ASSERT_TRUE(acedCoordFromPixelToWorld(0, POINT{100, 100}, w100));
    int pixel[2] = {};
    ASSERT_EQ(view->tfmW2DC(KrGePoint3d(w0[0], w0[1], 0), pixel), S_OK);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    // Down the window is down the drawing: the y axis is flipped.
    ASSERT_EQ(view->tfmW2DC(KrGePoint3d(w0[0], w100[1], 0), pixel), S_OK);
    EXPECT_EQ(pixel[1], 100);
    const int there[2] = {40, 70};
    KrGePoint3d world;
    ASSERT_EQ(view->tfmDC2W(there, world), S_OK);
    ASSERT_EQ(view->tfmW2DC(world, pixel), S_OK);
    EXPECT_EQ(pixel[0], 40);
    EXPECT_EQ(pixel[1], 70);
    KrGeMatrix3d toWindow, toWorld;
    ASSERT_EQ(view->getWorldToDC(toWindow), S_OK);
    ASSERT_EQ(view->getDCToWorld(toWorld), S_OK);
    EXPECT_TRUE((toWindow * toWorld).isEqualTo(KrGeMatrix3d()));
}

TEST_F(NativeView, ABoxIsFramedAtOnceInsideAPlatformCommand) {
    // With the mark set, the zoom is issued during the call itself, so the journal can be read
    // right after it.
    gCommandManager.MarkCommandRunning(document);
    // The window is written as upper left corner, then lower right. For factor 2 the half sizes
    // are 10/2/2 = 2.5 and 4/2/2 = 1, which gives (5-2.5, 2+1) and (5+2.5, 2-1). Factor 0 has no
    // finite window and becomes a centre request with an empty last argument.
    struct Row {
        double factor;
        const char* command;
    };
    // A 10 by 4 box about (5, 2): factor 2 frames 5 by 2, factor 0.5 frames 20 by 8, factor 0 centres.
    const Row rows[] = {
        {2.0, "acedCommand(_zoom, _w, 2.5,3, 7.5,1)"},
        {0.5, "acedCommand(_zoom, _w, -5,6, 15,-2)"},
        {0.0, "acedCommand(_zoom, _c, 5,2, )"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Each row is compared with the whole list of zoom calls, so the calls of the row before
        // must go first.
        cadhost::clearJournal();
        EXPECT_EQ(view->makeBoundVisible(box(0, 0, 10, 4), row.factor), S_OK);
        EXPECT_JOURNAL(hostJournal({"acedCommand(_zoom"}), {row.command});
        expectSettingsBack();
    }
}

TEST_F(NativeView, OutsideAPlatformCommandTheZoomCommandRunsTheRequest) {
    // S_OK here means only that the request was accepted: the next two checks find no zoom yet,
    // just one string sent to the command line.
    EXPECT_EQ(view->makeBoundVisible(box(0, 0, 10, 4), 2.0), S_OK);
    EXPECT_TRUE(hostJournal({"acedCommand(_zoom"}).entries().empty());
    EXPECT_EQ(hostJournal({"sendStringToExecute"}).entries().size(), 1u);
    // The test calls the command's function itself in place of the host running the sent string.
    krsZoomCommand(nullptr);
    EXPECT_JOURNAL(hostJournal({"acedCommand(_zoom"}), {"acedCommand(_zoom, _w, 2.5,3, 7.5,1)"});
    expectSettingsBack();
    // Run once: nothing is pending any more.
    krsZoomCommand(nullptr);
    // The journal was not cleared in between, so a count of 1 is still the first run's call.
    EXPECT_EQ(hostJournal({"acedCommand(_zoom"}).entries().size(), 1u);
}

TEST_F(NativeView, NumbersStayInTheCLocaleUnderADecimalComma) {
    // Copied into a string because later setlocale calls may overwrite the buffer behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale on this machine";
    char probe[16] = {};
    std::snprintf(probe, sizeof probe, "%g", 2.5);
    EXPECT_STREQ(probe, "2,5"); // the locale writes a comma
    gCommandManager.MarkCommandRunning(document);
    // The centre is (0.5+5, 0.25+2) = (5.5, 2.25) and the half sizes are 2.5 and 1, so the corners
    // are 3,3.25 and 8,1.25. All but one of these numbers have a fraction or separate two values,
    // where a decimal comma would change the meaning.
    EXPECT_EQ(view->makeBoundVisible(box(0.5, 0.25, 10, 4), 2.0), S_OK);
    EXPECT_EQ(view->zoom(1.5), S_OK);
    // The locale belongs to the whole process, so it is put back before the results are compared.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_JOURNAL(hostJournal({"acedCommand(_zoom"}),
                   {"acedCommand(_zoom, _w, 3,3.25, 8,1.25)", "acedCommand(_zoom, _s, 1.5x)"});
    EXPECT_EQ(krsCommandNumber(-0.000125), L"-0.000125");
    EXPECT_EQ(krsCommandNumber(1234567.0), L"1.23457e+06");
}

TEST_F(NativeView, ZoomByAFactorGoesToTheCommandLineOutsideACommand) {
    EXPECT_EQ(view->zoom(2.0), S_OK);
    const CallJournal sent = hostJournal({"sendStringToExecute"});
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_EQ(sent.entries().size(), 1u);
    // The blank after 2x is part of the text: on the host's command line it ends the input as
    // Enter would.
    EXPECT_NE(sent.entries()[0].find("\"_zoom _s 2x \", 1, 0, 0"), std::string::npos) << sent.entries()[0];
    expectSettingsBack();
}

TEST_F(NativeView, ObjectsWithoutABoxLeaveTheViewAlone) {
    krsWorkIDArray ids;
    ids.Add(krsWorkID(GUID{9, 0, 0, {}}, 1));
    EXPECT_EQ(view->makeObjectsVisible(ids, 1.0), E_FAIL);
    EXPECT_EQ(view->makeObjectVisible(ids[0], 1.0), E_FAIL);
    // A default block, unlike those from box(), has not been marked valid.
    EXPECT_EQ(view->makeBoundVisible(_krsBoundBlock(), 1.0), E_FAIL);
    // Neither way of zooming may have been used: no direct command and no string sent.
    EXPECT_TRUE(hostJournal({"acedCommand", "sendStringToExecute"}).entries().empty());
}

TEST_F(NativeView, TheContrastColourIsTheBackgroundsComplement) {
    AcColorSettings colors{};
    ASSERT_TRUE(acedGetCurrentColors(&colors));
    // The complement is taken over the 24 colour bits: 0xFFFFFF - 0x102030 = 0xEFDFCF. The white
    // layout background would give 0, so the result also shows that the model's colour was the one
    // used.
    colors.dwGfxModelBkColor = 0x00102030;
    colors.dwGfxLayoutBkColor = 0x00FFFFFF;
    ASSERT_TRUE(acedSetCurrentColors(&colors));
    EXPECT_EQ(view->getBlackWhiteColor(), 0x00EFDFCFu);
    // With the colour query made to fail, the answer falls back to 0.
    cadhost::injectFault("acedGetCurrentColors", 1);
    EXPECT_EQ(view->getBlackWhiteColor(), 0u);
    EXPECT_EQ(view->getViewHWND(), adsw_acadDocWnd());
    EXPECT_EQ(view->update(), S_OK);
    EXPECT_EQ(view->attachPainter(nullptr), E_NOTIMPL);
}

} // namespace
} // namespace krs::test
