// Suspends the undo recording of a database for the guard's lifetime.
#pragma once

#include "host_api.h"

class KrsUndoRecordingGuard {
public:
    // Switches undo recording off when the database is not null and records undo.
    explicit KrsUndoRecordingGuard(AcDbDatabase* database);
    // Switches undo recording back on for the database it switched off (release()).
    ~KrsUndoRecordingGuard();
    KrsUndoRecordingGuard(const KrsUndoRecordingGuard&) = delete;
    KrsUndoRecordingGuard& operator=(const KrsUndoRecordingGuard&) = delete;
    // Switches recording back on now; the destructor then does nothing.
    void release();

private:
    AcDbDatabase* m_database = nullptr;
};
