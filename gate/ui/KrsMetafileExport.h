// The gate's metafile export: the three createEmf operations of the native gate choose the host
// entities to draw (the user's selection, the entities inside a window of the current space, a list
// of platform objects, or every entity of a platform document) and draw them with a KrEmfRenderer
// and a copy of the caller's options. The caller owns the metafile (DeleteEnhMetaFile); it is null
// whenever the answer is a failure. Host main thread only.
#pragma once

#include "IKrObjects/KrEmfOptions.h"
#include "db_ids.h"
#include "krsWorkIDArray.h"

#include "windows.h"

// The selection variant: E_POINTER without options; with windowSelect and a window of positive size,
// the entities of the current space lying strictly inside it; with windowSelect and no window, the
// active document's current space (through the native gate's document variant); otherwise the
// user's own selection. E_FAIL when nothing is drawn.
HRESULT krsCreateEmfOfSelection(HENHMETAFILE* metafile, const KrEmfOptions* options);
// The list variant: an empty (or absent) list lets the user select platform objects first ("Select
// objects"; E_ABORT when cancelled or empty, the list then holds the selection). E_FAIL when the ids
// do not map or nothing is drawn.
HRESULT krsCreateEmfOfObjects(HENHMETAFILE* metafile, KrsArray<krsWorkID>* ids, const KrEmfOptions* options);
// The document variant: every entity of the block table record bound to the platform document (a
// layout, the model space or a block). E_FAIL for another object or when nothing is drawn.
HRESULT krsCreateEmfOfDocument(HENHMETAFILE* metafile, const krsWorkID& document,
                               const KrEmfOptions* options);
// The host entities of the ids drawn (each id's document locked while it is opened).
HRESULT krsCreateEmfOfHostIds(HENHMETAFILE* metafile, const AcDbObjectIdArray& ids,
                              const KrEmfOptions& options);
