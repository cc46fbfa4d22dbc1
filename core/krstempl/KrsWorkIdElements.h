// Element helpers of work ids: null ids on construction, the core library's copy and destroy
// helpers, equality by GUID only (the sub-index is not compared) and both hash forms.
#pragma once

#include "krsWorkID.h"
#include "krstempl/KrsElements.h"

KRS_WORK_ID_ELEMENT_HELPERS(krsWorkID)
