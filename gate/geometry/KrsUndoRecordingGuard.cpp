// The undo recording guard.
#include "geometry/KrsUndoRecordingGuard.h"

// Remembers the database only when this guard itself switched recording off, so a nested guard or
// a second release() leaves the recording alone.
KrsUndoRecordingGuard::KrsUndoRecordingGuard(AcDbDatabase* database) {
    if (database && database->undoRecording()) {
        database->disableUndoRecording(true);
        m_database = database;
    }
}

KrsUndoRecordingGuard::~KrsUndoRecordingGuard() {
    release();
}

void KrsUndoRecordingGuard::release() {
    if (m_database)
        m_database->disableUndoRecording(false);
    m_database = nullptr;
}
