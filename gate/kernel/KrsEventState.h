// What the host events record about the running work and what the entity host reads while it files
// platform objects: the kind of the running command (64: a stretch), whether a deep-clone
// translation runs, the ids of the objects being deep-cloned, and whether the host command REFCLOSE
// runs. The host reactor fills the state; here it lives below every package that reads it. Between
// commands the state is all clear.
#pragma once

#include "db_ids.h"

#include <cstdint>

// The command kind of a stretch: filing keeps every reference while it runs.
constexpr int32_t KRS_COMMAND_KIND_STRETCH = 64;

struct KrsEventState {
    int32_t commandKind = 0;        // the host reactor's kind of the running command
    bool deepCloneXlation = false;  // a deep-clone translation runs
    bool refCloseRunning = false;   // the host command REFCLOSE runs
    bool closingNewEntity = false;  // the gate closes an entity it has just added to a drawing
    bool screenUpdateOff = false;   // redraw requests are skipped (while objects are added)
    AcDbObjectIdArray deepCloneIds; // the objects of the running deep clone

    bool isDeepCloned(const AcDbObjectId& id) const;
    void clear() { *this = KrsEventState(); }
};

// The module's state, filled by the host reactor.
extern KrsEventState gKrsEventState;

// Set while the gate adds or changes host objects itself: the host reactor's database events ignore
// such changes.
extern bool gGateIsWriting;
// Set while the native gate pastes objects: collects the ids of the entities appended meanwhile.
extern AcDbObjectIdArray* gPasteCollector;
