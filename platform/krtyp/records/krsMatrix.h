// krsMatrix: the types library's transformation matrix, the geometry library's 4x4 matrix.
#pragma once

#include "KrGeL.h"

using krsMatrix = KrGeMatrix3d;
