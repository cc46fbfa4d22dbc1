// The records of the graphics containers: they store none of their items, only a version word after
// the host entity fields (DWG) or the subclass marker (DXF).
#pragma once

#include "db_filer.h"

// Writes the record version (1); the write's status.
Acad::ErrorStatus krsWriteContainerVersion(AcDbDwgFiler* filer);
// Reads the version: a failed read answers its failure; version 2 and above eMakeMeProxy; else eOk.
Acad::ErrorStatus krsReadContainerVersion(AcDbDwgFiler* filer);
