// Closing drawings and quitting the host: a drawing with unsaved changes asks first (CLOSE, QUIT and
// EXIT, the windows' close), the quit events come in the host's order, and a cancelled question keeps
// the drawing open and the host running.
#include "common/host_fixture.h"

#include "cadhost_ui.h"
#include "host_windows.h"

#include <unistd.h>

#include <filesystem>

namespace {

using krs::test::HostTest;

class QuitAndClose : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("cadhost_quit_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        cadhost::newDocument();
    }
    void TearDown() override {
        HostTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    bool run(const std::string& script) {
        cadhost::typeScript(script);
        return cadhost::runPendingInput();
    }
    bool asked() const { return cadhost::transcript().find(L"Save changes to") != std::wstring::npos; }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(QuitAndClose, TheQuitEventsComeInTheHostsOrder) {
    struct Row {
        const char* name;
        bool change;        // the drawing is changed before QUIT
        std::string answer; // to "Save changes to Drawing1.dwg?"
        std::vector<std::string> events;
        bool closes;
    };
    const Row rows[] = {
        {"unchanged", false, "", {"beginQuit()", "quitWillStart()"}, true},
        {"changes dropped",
         true,
         "No\n",
         {"beginQuit()", "MessageBox(cadhost) = No", "quitWillStart()"},
         true},
        {"cancelled",
         true,
         "Cancel\n",
         {"beginQuit()", "MessageBox(cadhost) = Cancel", "quitAborted()"},
         false},
        {"ESC", true, "^C\n", {"beginQuit()", "MessageBox(cadhost) = Cancel", "quitAborted()"}, false},
        {"saved",
         true,
         "Yes\n" + path("quit.dxf") + "\n",
         {"beginQuit()", "MessageBox(cadhost) = Yes", "saveAs(" + path("quit.dxf") + ") = 0",
          "quitWillStart()"},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cadhost::reset();
        cadhost::newDocument();
        if (row.change)
            run("LINE\n0,0\n1,1\n\n");
        cadhost::clearJournal();
        cadhost::clearTranscript();
        run("QUIT\n" + row.answer + "SETVAR\nUSERI1\n3\n");
        EXPECT_JOURNAL(hostJournal({"beginQuit", "quitWillStart", "quitAborted", "MessageBox", "saveAs"}),
                       row.events);
        // Once the host closes, the rest of the input is not run.
        resbuf value{};
        ASSERT_EQ(acedGetVar(L"USERI1", &value), RTNORM);
        EXPECT_EQ(value.resval.rint, row.closes ? 0 : 3);
        EXPECT_EQ(cadhost::transcript().find(L"The host is closing") != std::wstring::npos, row.closes);
    }
}

TEST_F(QuitAndClose, ExitIsQuit) {
    run("LINE\n0,0\n1,1\n\nEXIT\nNo\n");
    EXPECT_JOURNAL(hostJournal({"beginQuit", "quitWillStart"}), {"beginQuit()", "quitWillStart()"});
}

TEST_F(QuitAndClose, CloseAsksOnlyAboutChangesSinceTheDrawingWasMadeReadOrSaved) {
    // A new drawing has nothing to save.
    EXPECT_TRUE(run("CLOSE\n"));
    EXPECT_FALSE(asked());
    EXPECT_EQ(acDocManager->documentCount(), 0);

    // Changed: asked; Cancel keeps it open, No closes it.
    cadhost::newDocument();
    run("SETVAR\nLTSCALE\n2\nCLOSE\nCancel\n");
    EXPECT_TRUE(asked());
    EXPECT_EQ(acDocManager->documentCount(), 1);
    run("CLOSE\nNo\n");
    EXPECT_EQ(acDocManager->documentCount(), 0);

    // Saved, then read again: nothing to ask.
    cadhost::newDocument();
    run("LINE\n0,0\n1,1\n\nSAVEAS\n" + path("closed.dwg") + "\n");
    cadhost::clearTranscript();
    run("CLOSE\nOPEN\n" + path("closed.dwg") + "\nCLOSE\n");
    EXPECT_FALSE(asked());
    EXPECT_EQ(acDocManager->documentCount(), 0);

    // A save that fails keeps the drawing open: nothing is lost.
    cadhost::newDocument();
    cadhost::clearTranscript();
    EXPECT_FALSE(run("LINE\n0,0\n1,1\n\nCLOSE\nYes\n" + path("no/such/folder/x.dwg") + "\n"));
    EXPECT_NE(cadhost::transcript().find(L"there is no folder"), std::wstring::npos);
    EXPECT_EQ(acDocManager->documentCount(), 1);
}

TEST_F(QuitAndClose, TheWindowsCloseAsThePersonAnswers) {
    run("LINE\n0,0\n1,1\n\n");
    // The document window: asked, kept on Cancel.
    cadhost::typeScript("Cancel\n");
    PostMessageW(adsw_acadDocWnd(), WM_CLOSE, 0, 0);
    cadhost::runPendingInput();
    EXPECT_TRUE(asked());
    EXPECT_EQ(acDocManager->documentCount(), 1);
    // The main window: QUIT's question and events.
    cadhost::clearJournal();
    cadhost::typeScript("No\n");
    PostMessageW(adsw_acadMainWnd(), WM_CLOSE, 0, 0);
    cadhost::runPendingInput();
    EXPECT_JOURNAL(hostJournal({"beginQuit", "quitWillStart", "MessageBox"}),
                   {"beginQuit()", "MessageBox(cadhost) = No", "quitWillStart()"});
}

} // namespace
