// The document's scale settings that exploding texts and arrows uses: one record for the module,
// recomputed at every call.
#pragma once

#include "host_api.h"

#include <cstdint>

enum KrsDocumentScaleKind : int32_t {
    kKrsScaleNone = 0,
    kKrsScaleNamed = 1,   // a named scale ("1/100"): the scale is 1 / its factor
    kKrsScaleNumeric = 2, // a number
};

struct KrsDocumentScaleInfo {
    int32_t kind = kKrsScaleNone;
    double scale = -1.0;
    double param2009 = 0.0; // document parameter 2009
    bool param6244 = false; // document parameter 6244
};

// Fills the module's record from the parameters of the platform document of `database` for the
// standard and returns it; every call overwrites what the previous one returned. Without a database
// or a document the record is returned unchanged.
KrsDocumentScaleInfo* krsGetDocumentScaleInfo(AcDbDatabase* database, int standard);
