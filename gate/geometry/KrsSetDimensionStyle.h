// The dimension style of a host dimension by name.
#pragma once

#include "db_dimension.h"
#include "krstempl/KrsString.h"

// Sets the style of that name from the dimension's database (the working database when it has none).
// A missing name with a "$" after its first character tries the part before the "$" (a child style's
// parent); nothing happens when neither exists.
void KrSetDimensionStyle(AcDbDimension* dimension, const KrsStringW& name);
