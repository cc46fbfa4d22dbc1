// What the command line offers the console at a terminal: lines the terminal shows already are not
// written out again (the transcript keeps them), the last command for Enter on an empty line, whether
// a line is read at "Command: ", and input lines named as such when malformed.
#include "common/host_fixture.h"

#include <deque>

namespace {

using krs::test::HostTest;

class TerminalInput : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        cadhost::newDocument();
        cadhost::setTranscriptWriter([this](const std::string& text) { written_ += text; });
        cadhost::clearTranscript();
    }
    // Reads `lines` as a terminal gives them, noting for each whether the command line waited for a
    // command.
    void readLines(std::deque<std::string> lines) {
        cadhost::setLineReader(
            [this, lines]() mutable -> std::optional<std::string> {
                idle_.push_back(cadhost::waitingForCommand());
                if (lines.empty())
                    return std::nullopt;
                std::string line = lines.front();
                lines.pop_front();
                return line;
            },
            true);
        cadhost::runPendingInput();
    }

    std::string written_;
    std::vector<bool> idle_;
};

TEST_F(TerminalInput, ShownLinesAreKeptInTheTranscriptButNotWrittenAgain) {
    cadhost::setTypedLinesShown(true);
    // The second line carries three answers: the terminal shows only the line, so the answers after
    // the first are written after their prompts.
    readLines({"LINE", "0,0 1,1", ""});
    const std::wstring transcript = cadhost::transcript();
    EXPECT_NE(transcript.find(L"Command: LINE\nSpecify first point: 0,0\nSpecify next point: 1,1\n"),
              std::wstring::npos)
        << KrsWinToUtf8(transcript);
    EXPECT_EQ(written_,
              "Command: Specify first point: Specify next point: 1,1\nSpecify next point: Command: \n");
}

TEST_F(TerminalInput, WithoutATerminalEveryAnswerIsWritten) {
    readLines({"LINE", "0,0", "1,1", ""});
    EXPECT_NE(written_.find("Command: LINE\nSpecify first point: 0,0\nSpecify next point: 1,1\n"),
              std::string::npos)
        << written_;
}

TEST_F(TerminalInput, TheLastCommandAndTheIdleCommandLine) {
    EXPECT_EQ(cadhost::lastCommand(), L"");
    // line: idle; LINE's prompts: not idle; then idle again; an unknown command is no last command.
    readLines({"line", "0,0", "1,1", "", "NOSUCHCOMMAND"});
    EXPECT_EQ(cadhost::lastCommand(), L"LINE");
    EXPECT_EQ(idle_, (std::vector<bool>{true, false, false, false, true, true}));
    // The next command run from the idle command line takes its place.
    readLines({"SETVAR", "USERI1", "2"});
    EXPECT_EQ(cadhost::lastCommand(), L"SETVAR");
}

TEST_F(TerminalInput, AMalformedLineOfTheInputIsAnInputLine) {
    readLines({"\x1b[A"});
    EXPECT_NE(cadhost::transcript().find(
                  L"Input line 1 is malformed (it holds a control character); it was skipped."),
              std::wstring::npos)
        << KrsWinToUtf8(cadhost::transcript());
    cadhost::typeScript("\x1b[A\n");
    cadhost::runPendingInput();
    EXPECT_NE(cadhost::transcript().find(L"Script line 1 is malformed"), std::wstring::npos);
}

} // namespace
