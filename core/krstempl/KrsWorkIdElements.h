// Element helpers of work ids: null ids on construction, the core library's copy and destroy
// helpers, equality by GUID only (the sub-index is not compared) and both hash forms.
#pragma once

#include "krsWorkID.h"
#include "krstempl/KrsElementMatch.h"
#include "krstempl/KrsElements.h"

KRS_WORK_ID_ELEMENT_HELPERS(krsWorkID)

// Array searches match work ids by GUID, as the maps do.
template <> struct KrsElementMatch<krsWorkID> {
    static bool same(const krsWorkID& a, const krsWorkID& b) { return a.guid == b.guid; }
};
