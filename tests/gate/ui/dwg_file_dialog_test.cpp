// The drawing file dialog behind the documents manager's browseDrawingFile: an open or save dialog by
// the caller's record, owned by the record's window or the host main window, with the gate's template
// whose preview follows the chosen file and whose "Relative path" box is hidden, greyed or read back.
#include "ui/CDwgFileDialog.h"

#include "../documents/documents_fixture.h"
#include "krs_win_ui.h"
#include "support/trace_capture.h"

#include <fstream>

namespace krs::test {
namespace {

class DwgFileDialog : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        SharedMonitor().Clear();
        krsInstallDrawingFileDialog();
        KrsWinClearFileDialogs();
        drawing = pathOf("plan.dwg");
        AcDbDatabase db(true, false);
        ASSERT_EQ(db.saveAs(drawing.c_str()), Acad::eOk);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before any dialog looks at it.
        std::ofstream(folder / "notes.txt") << "not a drawing";
    }
    void TearDown() override {
        // The handlers capture locals of the test body by reference; those are gone by now, so the
        // handler must not be called again.
        KrsWinSetFileDialogHandler(nullptr);
        KrsWinClearFileDialogs();
        // One test removes the dialog itself, so this can be a second removal and has to be
        // harmless.
        krsRemoveDrawingFileDialog();
        DocumentsTest::TearDown();
    }
    // The relative-path box of the dialog being shown (the dialog and its page shown as on a screen,
    // so that the box's own visibility decides).
    static HWND relativePathBox() {
        // "#32770" is the system's window class for dialogs; the template's page is taken as the
        // first child of the frame.
        HWND frame = FindWindowW(L"#32770", nullptr);
        HWND page = frame ? GetWindow(frame, GW_CHILD) : nullptr;
        if (!page)
            return nullptr;
        ShowWindow(frame, SW_SHOW);
        ShowWindow(page, SW_SHOW);
        return GetDlgItem(page, KRS_DWG_DIALOG_RELATIVE_PATH);
    }

    std::wstring drawing;
};

TEST_F(DwgFileDialog, TheRecordDecidesTheDialogsKindOwnerAndCheckBox) {
    HWND owner =
        CreateWindowExW(0, L"#32770", L"Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A record reads owner, save, box state, box mode: {owner, 0, 1, 3} is an open dialog owned by
    // that window, with state 1 and the box shown and enabled.
    const struct {
        const char* what;
        bool withRecord;
        KrBrowseDrawingParams record;
        bool open;
        DWORD wanted, unwanted;
        bool ownedByRecord;
        bool boxVisible, boxEnabled;
    } cases[] = {
        {"no record: open, file must exist, box hidden",
         false,
         {},
         true,
         OFN_FILEMUSTEXIST,
         OFN_HIDEREADONLY,
         false,
         false,
         true},
        {"save: read-only box hidden, file need not exist",
         true,
         {nullptr, 1, 1, 0},
         false,
         OFN_HIDEREADONLY,
         OFN_FILEMUSTEXIST,
         false,
         false,
         true},
        {"mode 1: shown greyed", true, {owner, 0, 1, 1}, true, OFN_FILEMUSTEXIST, 0, true, true, false},
        {"mode 2: shown greyed", true, {owner, 0, 0, 2}, true, OFN_FILEMUSTEXIST, 0, true, true, false},
        {"mode 3: shown and enabled", true, {owner, 0, 1, 3}, true, OFN_FILEMUSTEXIST, 0, true, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Forgets the previous row's dialog, so that exactly one request is recorded per row.
        KrsWinClearFileDialogs();
        bool seenVisible = false, seenEnabled = false;
        KrsWinSetFileDialogHandler([&](const KrsWinFileDialogRequest&) -> std::optional<std::wstring> {
            HWND box = relativePathBox();
            // IsWindowVisible asks the parents as well, IsWindowEnabled only the window itself, so
            // a hidden box can still count as enabled.
            seenVisible = box && IsWindowVisible(box);
            seenEnabled = box && IsWindowEnabled(box);
            return drawing;
        });
        // Works on a copy, because the table is const and the call may write the box's state back
        // into the record.
        KrBrowseDrawingParams record = row.record;
        KrsStringW path = L"";
        EXPECT_EQ(gKrDocumentManager.browseDrawingFile(
                      path, row.withRecord ? reinterpret_cast<int32_t*>(&record) : nullptr),
                  S_OK);
        EXPECT_EQ(std::wstring(path), drawing);
        const auto shown = KrsWinFileDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].open, row.open);
        EXPECT_EQ(shown[0].defaultExtension, L"dwg");
        EXPECT_EQ(shown[0].filter, L"Drawings (*.dwg)|*.dwg|All Files (*.*)|*.*||");
        const DWORD always = OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLETEMPLATE;
        // Only the named flags are compared: the required ones must all be set and the unwanted
        // ones clear, while others are left open.
        EXPECT_EQ(shown[0].flags & (always | row.wanted), always | row.wanted);
        EXPECT_EQ(shown[0].flags & row.unwanted, 0u);
        // A missing record and a record with a null owner both fall back to the host's main
        // window.
        EXPECT_EQ(shown[0].owner, row.ownedByRecord ? owner : adsw_acadMainWnd());
        EXPECT_EQ(seenVisible, row.boxVisible);
        // The enabled state counts only for a visible box; for a hidden one both sides are false.
        EXPECT_EQ(seenEnabled && seenVisible, row.boxVisible && row.boxEnabled);
    }
    DestroyWindow(owner);
}

// The record goes in with relativePath 1 and the box is cleared while the dialog is up, so a 0
// afterwards can only have been read from the box. Mode 4 shows that a number above 3 does not
// count as 3.
TEST_F(DwgFileDialog, OnlyModeThreeReadsTheBoxBack) {
    const struct {
        int32_t mode;
        int32_t expected;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        KrsWinSetFileDialogHandler([&](const KrsWinFileDialogRequest&) -> std::optional<std::wstring> {
            // A sent message reaches a greyed box too, so modes 1 and 2 are tried with a cleared
            // box that must go unread.
            if (HWND box = relativePathBox())
                SendMessageW(box, 0x00F1 /* BM_SETCHECK */, 0, 0); // the person clears the box
            return drawing;
        });
        KrBrowseDrawingParams record{nullptr, 0, 1, row.mode};
        KrsStringW path;
        ASSERT_EQ(gKrDocumentManager.browseDrawingFile(path, reinterpret_cast<int32_t*>(&record)), S_OK);
        EXPECT_EQ(record.relativePath, row.expected);
        EXPECT_EQ(record.relativePathMode, row.mode);
    }
}

TEST_F(DwgFileDialog, ThePreviewFollowsTheChosenFileAndCancelFails) {
    const std::wstring notes = pathOf("notes.txt");
    // One queued answer serves one dialog: notes.txt for the first, the drawing for the second,
    // and none is left for the third.
    KrsWinQueueFileDialogAnswer(notes);
    KrsStringW path = L"start.dwg";
    KrBrowseDrawingParams save{nullptr, 1, 1, 0};
    cadhost::clearJournal();
    EXPECT_EQ(gKrDocumentManager.browseDrawingFile(path, reinterpret_cast<int32_t*>(&save)), S_OK);
    EXPECT_EQ(std::wstring(path), notes);
    KrsWinQueueFileDialogAnswer(drawing);
    EXPECT_EQ(gKrDocumentManager.browseDrawingFile(path, nullptr), S_OK);
    // The preview is asked for both files, whatever their extension; it reports 0 for the text
    // file and 1 for the real drawing.
    EXPECT_JOURNAL_IN_ORDER(hostJournal({"acdbDisplayPreviewFromDwg"}),
                            {"acdbDisplayPreviewFromDwg(" + KrsWinToUtf8(notes) + ") = 0",
                             "acdbDisplayPreviewFromDwg(" + KrsWinToUtf8(drawing) + ") = 1"});
    // The path passed in becomes the dialog's starting file before it is overwritten with the
    // answer.
    EXPECT_EQ(KrsWinFileDialogs()[0].initialFile, L"start.dwg");
    // No answer cancels: the path stays as it was.
    EXPECT_EQ(gKrDocumentManager.browseDrawingFile(path, nullptr), E_FAIL);
    EXPECT_EQ(std::wstring(path), drawing);
}

TEST_F(DwgFileDialog, WithoutTheDialogInstalledTheManagerSaysNotImplemented) {
    // Without a dialog the answer is E_NOTIMPL, which a caller can tell from the E_FAIL of a
    // cancelled one.
    krsRemoveDrawingFileDialog();
    KrsStringW path;
    EXPECT_EQ(gKrDocumentManager.browseDrawingFile(path, nullptr), E_NOTIMPL);
}

} // namespace
} // namespace krs::test
