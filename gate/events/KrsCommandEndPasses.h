// What the end of a host command does to the drawing beyond telling the platform: entities whose
// persistent reactors wait are synchronised again, and dimensions that a dimension command made get
// the drafting standard's scale and layer.
#pragma once

#include "host_api.h"
#include "krstempl/krsWorkIDMap.h"

// Whether dimensions appended during a dimension command are watched: the setting
// "WatchForNewDimensions" of section "DIZEzovUded", read once per process (1 without the section).
int32_t krsWatchNewDimensions();

// Each entity of the list whose platform object is a gate entity wrapper: its host entity opened for
// write through the gate's transaction and its persistent reactors synchronised. The list is emptied.
void krsSyncPendingReactors(krsWorkIDMap& pending);

// The watched dimensions (appended during a dimension command) that still exist get the current
// scale as dimension scale under parameter 1035 and, under parameter 3039, the layer named by text
// parameter 3038 (made when missing). Nothing, and the list kept, while dimensions are not watched;
// otherwise the list is emptied. Answers the number of dimensions changed.
int convertWatchedDimensions(AcDbObjectIdArray& watched);
