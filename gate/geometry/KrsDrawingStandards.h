// The drawing standards: the styles, variables and linetypes of the platform's drafting standard
// written into a drawing. The documents ask for them for each new drawing when the platform starts.
#pragma once

#include "windows.h"

class AcDbDatabase;

// Applies the drawing standards to the database without asking the user. Until the standards are
// built nothing is written (S_FALSE); a null database is E_POINTER.
HRESULT krsApplyDrawingStandards(AcDbDatabase* database);
