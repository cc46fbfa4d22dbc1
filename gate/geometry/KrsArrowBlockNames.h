// The host arrowhead block names by platform arrow index (0 to 23), and the lookups between the two.
// An empty name is the host's default arrowhead, the closed filled arrow; the platform's indices 1, 6,
// 7, 9 and 13 are written to the host as it, and a name lookup gives 1 for it.
#pragma once

#include "host_api.h"

// The index of a host arrow block name, compared without regard to case, the first in index order;
// the platform's own arrow block "_KrsArrow" and "_ClosedFilled" give 1, an empty name 1, any other
// name -1.
int krsGetArrowIndexOfName(const wchar_t* name);
// The index of an arrow block by its block table record: 1 when the record does not open (or has no
// name), -1 for a block that is not an arrowhead of the table.
int krsGetArrowIndexOfBlock(AcDbObjectId blockId);
// The host name of a platform arrow index; an index outside the table is reported (with assertions
// on) and gives the default arrowhead's name, the empty name.
const wchar_t* krsGetArrowName(int index);
// Changes the name at the index (the platform start spells index 3 "_ArchTick" in product mode 2); an
// index outside the table changes nothing.
void krsSetArrowBlockName(int index, const wchar_t* name);
