// The host entities that draw a platform arrow: filled triangles as solids, dots, ticks and open
// arrows as lightweight polylines, each with its exact vertices.
#pragma once

#include "host_api.h"
#include "krsGeomRecords.h"

// A new entity for the arrow's type (1, 2, 4, 6, 8, 9, 13, 17, 23), or null for any other type. Type
// 23 turns by a right angle when the document of `database` sets parameter 6244 for `standard`.
AcDbEntity* krsCreateArrowEntity(const krsArrow& arrow, AcDbDatabase* database, int standard);
