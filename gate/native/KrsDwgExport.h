// The DWG export: objects (or everything in the current space) written into a drawing file of their
// own, shifted so that a base point lies at the origin, with the drawing standards, optionally
// exploded, zoomed to their contents, and with the project data of the product module "LWCore" when
// that module is loaded already (the gate never loads it).
#pragma once

#include "IKrObjects/KrsDwgExportOptions.h"
#include "host_api.h"

// S_OK when the file was written, S_FALSE when the user cancelled the file dialog, E_FAIL otherwise
// (the new drawing is deleted on every way out). `ids` is extended by the export.
HRESULT krsExportToDwg(AcDbObjectIdArray& ids, KrsDwgExportOptions& options);

// What the export asks of the explode to native entities: every platform object of the database
// exploded (`silent`: without messages). Installed by the explode when it is built; until then the
// export writes the platform objects as they are.
using KrsExplodeAllFunction = void (*)(AcDbDatabase* database, bool silent);
KrsExplodeAllFunction krsSetExplodeAllFunction(KrsExplodeAllFunction function);
