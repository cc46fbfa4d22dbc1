// Entity names of the command-line functions beyond selection sets: the drawing's last entity.
#pragma once

#include "ads_types.h"

// The name of the last entity of the current document's current space (erased ones skipped): RTNORM,
// or RTERROR when there is none (or no document).
int acdbEntLast(ads_name entity);
