// The gate's transactions in a loaded gate: the gate serves the platform's transaction interface
// while it is loaded, and the end of every host command, however it ends, ends the gate transactions
// left open.
#include "gate_module_fixture.h"

#include "KRSTypes/KrsEventSinks.h"
#include "KrTypGlobals.h"

#include <gtest/gtest.h>

namespace krs::test {
namespace {

using GateTransactionsInTheHost = GateModuleTest;

TEST_F(GateTransactionsInTheHost, EveryCommandEndEndsTheTransactionsLeftOpen) {
    const GateDeliverable* gate = autocadGate() ? autocadGate() : zwcadGate();
    ASSERT_NE(gate, nullptr);
    prepareHost(*gate);
    IKrsTransactionManager* before = gpKrTransManager;
    ASSERT_TRUE(load(*gate));
    ASSERT_NE(gpKrTransManager, before);
    AcApDocument* document = cadhost::newDocument();
    ASSERT_NE(document, nullptr);
    AcDbTransactionManager* host = document->database()->transactionManager();

    struct Row {
        const char* how;
        const char* script;
    };
    const Row rows[] = {
        {"ended", "CIRCLE\n0,0\n5\n"},
        {"cancelled", "CIRCLE\n0,0\n^C\n"},
        {"unknown", "NOSUCHCOMMAND\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        // A platform operation that started a transaction and never ended it.
        ASSERT_EQ(gpKrTransManager->startTransaction(), S_OK);
        ASSERT_EQ(gpKrTransManager->numActiveTransactions(), 1);
        ASSERT_EQ(host->numActiveTransactions(), 1);
        clearJournal();
        cadhost::typeScript(row.script);
        cadhost::runPendingInput();
        const bool commandRan = std::string(row.how) != "unknown";
        EXPECT_EQ(gpKrTransManager->numActiveTransactions(), commandRan ? 0 : 1);
        EXPECT_EQ(host->numActiveTransactions(), commandRan ? 0 : 1);
        if (commandRan)
            EXPECT_JOURNAL_IN_ORDER(hostJournal({"commandWillStart", "command", "endTransaction"}),
                                    {"commandWillStart(CIRCLE)", "endTransaction(1)"});
        else
            EXPECT_EQ(gpKrTransManager->endTransaction(), S_OK); // no command, nothing ended
    }
    ASSERT_TRUE(unload(*gate));
    EXPECT_EQ(gpKrTransManager, before);
}

} // namespace
} // namespace krs::test
