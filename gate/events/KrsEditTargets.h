// What the rollover and the edit commands ask of an object under the cursor: its work id and its
// platform object, and the platform's kinds they test.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "KRSTypes/MComQIPtr.h"
#include "db_ids.h"
#include "krsWorkID.h"

#include "windows.h"

// The work id of a host object (created when absent only with `create`); null without the id map.
krsWorkID krsEditWorkIdOf(const AcDbObjectId& id, bool create);
// The platform object of a work id, with a reference; null when there is none.
MComQIPtr<IKrObject> krsEditObjectOf(const krsWorkID& id);
// The platform object of a host object (work id created when absent).
MComQIPtr<IKrObject> krsEditObjectOf(const AcDbObjectId& id);
// The drawable side of a platform object: the object itself when it is an IKrEntity, else the
// standard-geometry view of a database object; null when it has neither.
MComQIPtr<IKrEntity> krsEditViewOf(IKrObject* object);
// Whether the object is a geometry view or a host entity seen as a platform entity (no edit click).
bool krsIsGeometryOrAlien(IKrObject* object);

// The Windows beep is off while an edit or the viewport popup runs, and back as it was afterwards.
class KrsQuietBeep {
public:
    KrsQuietBeep();
    ~KrsQuietBeep();
    KrsQuietBeep(const KrsQuietBeep&) = delete;
    KrsQuietBeep& operator=(const KrsQuietBeep&) = delete;

private:
    BOOL m_beep = TRUE;
};
