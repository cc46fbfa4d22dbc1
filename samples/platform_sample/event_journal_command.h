// EVENTLOG: what the platform's native-event dispatcher heard from the host since the last EVENTLOG.
#pragma once

class IKrContext;

// Registers the platform command EVENTLOG through the context.
void registerEventJournalCommand(IKrContext* context);
// At the sample's unload: once EVENTLOG has run, what the dispatcher heard since (the host's quitting
// among it) is printed the same way.
void printEventJournalAtUnload();
