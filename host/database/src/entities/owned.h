// Sub-entities an entity owns in order (attributes, vertices), ended by a sequence end.
#pragma once

#include "filers/field_list.h"

namespace cadhost::db {

// The owned sequence of an entity that has one (block references, old-style polylines, proxies of
// entities read from DXF); null for others.
AcDbOwnedSequence* ownedSequenceOf(AcDbObject* object);
// Makes `entity` resident as the next item of `owner`'s sequence, owned by `owner` and open for write
// (with the sequence end, when there is none yet, made beside it).
Acad::ErrorStatus appendOwned(AcDbEntity* owner, AcDbOwnedSequence& sequence, AcDbEntity* entity,
                              AcDbObjectId& id);
// The items as hard owner ids, then the end (DWG); and a part of a field list that files them.
void fileSequence(AcDbDwgFiler* filer, const AcDbOwnedSequence& sequence);
void readSequence(AcDbDwgFiler* filer, AcDbOwnedSequence& sequence);
template <class T> Field sequencePart(int slot) {
    return part<T>(slot, {.dwgOut = [](const T& t, AcDbDwgFiler* f) { fileSequence(f, t.ownedSequence()); },
                          .dwgIn = [](T& t, AcDbDwgFiler* f) { readSequence(f, t.ownedSequence()); }});
}

} // namespace cadhost::db
