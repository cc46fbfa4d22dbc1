// Overlays: an external reference attached as an overlay is not loaded where the drawing that has it
// is itself referred to (its references that are attached load there, nested). The flag is filed with
// the reference's path in DWG and as the BLOCK's flag 8 in DXF.
#pragma once

#include "db_symtab.h"

// Whether the block is a reference attached as an overlay (false for any other block).
bool acdbIsOverlaidXref(const AcDbBlockTableRecord* block);
// Marks a reference as an overlay or as attached: eNotAnXref for a block that is no reference.
Acad::ErrorStatus acdbSetOverlaidXref(AcDbBlockTableRecord* block, bool overlaid = true);

namespace cadhost::db {
// The host's own: a block record that goes forgets its flag.
void forgetOverlaidXref(const AcDbBlockTableRecord* block);
} // namespace cadhost::db
