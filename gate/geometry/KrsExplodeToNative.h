// Explode to native entities: platform entities (and block references) turned into plain host
// entities, so that a drawing can be read without the platform. One level or deeply, an entity
// replaced in its owner block by its pieces (keeping the draw order), the platform objects or pseudo
// entities of a drawing collected, and every platform object of a drawing exploded at once.
// Pieces are new entities (the caller's until appended to a block).
#pragma once

#include "host_api.h"

#include "windows.h"

class IKrsProgress;

// One level. `platformOnly` refuses entities outside the platform family; lightweight and 3D
// polylines are always refused, hatches with `keepHatches`, external references with `keepXrefs`.
// A block reference's visible attributes become texts (first), then its pieces in reverse order.
HRESULT krsExplodeEntity(const AcDbEntity* entity, AcDbVoidPtrArray& pieces, AcDbDatabase* database,
                         bool platformOnly, bool keepHatches, bool keepXrefs);
// A piece taken out of a block takes the owner's layer (for layer "0" or none), colour, line weight
// and linetype where it defers to them (ByBlock).
void krsInheritOwnerProperties(AcDbEntity* piece, const AcDbEntity* owner);
// Until every piece is atomic; when the entity itself does not explode, that failure and no pieces.
HRESULT krsExplodeDeep(const AcDbEntity* entity, AcDbVoidPtrArray& pieces, AcDbDatabase* database,
                       bool platformOnly, bool keepHatches, bool keepXrefs);
// The entity replaced by its pieces in its owner block, just above it in the draw order; the entity
// is erased only once its pieces were appended.
HRESULT krsExplodeToNative(AcDbObjectId id, bool deep, bool platformOnly);
// Every entity of every block (model space, paper spaces, blocks) of the platform family, or of
// exactly one of the six pseudo classes. A null database is the working one.
HRESULT krsCollectPlatformObjects(AcDbObjectIdArray& ids, AcDbDatabase* database);
HRESULT krsCollectPseudoEntities(AcDbObjectIdArray& ids, AcDbDatabase* database);
// Every platform object of the drawing exploded deeply, with the progress shown when the platform has
// a progress object; the platform containers in extension dictionaries erased. Unless `silent`, the
// count goes to the command line. The number exploded (failures are not counted) in `exploded`.
HRESULT krsExplodeAll(AcDbDatabase* database, bool silent, int* exploded = nullptr);
// The progress at step `index` of `count` (100 * index / count), when there is a progress object.
void krsReportExplodeProgress(IKrsProgress* progress, int index, int count);
