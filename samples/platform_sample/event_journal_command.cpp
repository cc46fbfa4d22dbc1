// EVENTLOG prints the calls the native-event dispatcher of the controls library received, one line
// each in the order they came, and empties its journal, so each EVENTLOG shows what happened since the
// previous one (its own start included); the sample's unload shows the rest.
#include "event_journal_command.h"

#include "IKrObjects/IKrContext.h"
#include "KRSTypes/krsCmd.h"
#include "host_api.h"
#include "krs_win.h"
#include "rotnctl_control.h"

#include <string>

namespace {

bool gJournalShown = false;

void printJournal() {
    const std::vector<std::string> calls = rotnctl::takeDispatcherJournal();
    acutPrintf(L"\nThe dispatcher heard %d call(s):\n", static_cast<int>(calls.size()));
    for (const std::string& call : calls)
        acutPrintf(L"  %s\n", KrsWinFromUtf8(call).c_str());
}

void eventJournalCommand(void*) {
    gJournalShown = true;
    printJournal();
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gEventJournalCommand(eventJournalCommand, L"EVENTLOG");

} // namespace

void printEventJournalAtUnload() {
    if (gJournalShown)
        printJournal();
}

void registerEventJournalCommand(IKrContext* context) {
    context->RegisterCommand(&gEventJournalCommand);
}
