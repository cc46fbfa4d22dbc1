// The bodies of the gate's own commands that belong to the gate core: the texts "forcedraw" and the
// insert-phase commands write as they stand, and "wstest", which saves the workspace "Oska 7" unless
// the host cannot read the current workspace at all.
#include "start/KrsGateCommands.h"
#include "start/KrsPlatformCommands.h"

#include "IKrObjects/IKrContext.h"
#include "cadhost.h"
#include "common/host_fixture.h"
#include "kernel/CKrsCommandManager.h"
#include "kernel/KrsGateSwitches.h"
#include "krplatform_control.h"

#include <gtest/gtest.h>

namespace krs::test {
namespace {

class GateCommandsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        gCommandManager.Clear();
        ASSERT_NE(cadhost::newDocument(), nullptr);
        krsRegisterGateCommands(KrsCommandStage::Main);
    }
    void TearDown() override {
        gCommandManager.Clear();
        gbForceDraw = false;
        krplatform::reset();
        HostTest::TearDown();
    }
    // The text a command's body writes after an open line.
    static std::wstring writtenAfterAnOpenLine(const wchar_t* name) {
        krsCmd* command = gCommandManager.FindCommand(name, acDocManager->curDocument());
        EXPECT_NE(command, nullptr);
        cadhost::clearTranscript();
        acutPrintf(L"open line: ");
        if (command)
            command->execute(nullptr);
        return cadhost::transcript();
    }
};

using GateCommands = GateCommandsTest;

TEST_F(GateCommands, TextsAreWrittenAsTheyStand) {
    gbForceDraw = false;
    EXPECT_EQ(writtenAfterAnOpenLine(L"forcedraw"), L"open line: Forced draw is Switched ON");
    EXPECT_EQ(writtenAfterAnOpenLine(L"forcedraw"), L"open line: Forced draw is Switched OFF");
    for (const wchar_t* name : {L"Perp", L"Free", L"Paral", L"Along"}) {
        SCOPED_TRACE(KrsWinToUtf8(name));
        EXPECT_EQ(writtenAfterAnOpenLine(name), L"open line: This command available in insert phase only");
    }
}

TEST_F(GateCommands, WsTestStopsOnlyWhenTheCurrentWorkspaceCannotBeRead) {
    const struct {
        const char* what;
        int fault; // what reading WSCURRENT answers; 0 none
        bool saved;
    } rows[] = {{"read", 0, true}, {"refused", RTREJ, true}, {"not readable", RTERROR, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        cadhost::clearJournal();
        if (row.fault)
            cadhost::injectFault("acedGetVar:WSCURRENT", row.fault);
        krsWsTestCommand();
        EXPECT_EQ(hostJournal({"acedCommand("}).entries().size(), row.saved ? 1u : 0u);
        cadhost::clearFaults();
    }
}

} // namespace
} // namespace krs::test
