// Owned sequences: attributes of block references and vertices of old-style polylines.
#include "owned.h"

#include "db_polyface.h"

#include "proxies.h"

namespace cadhost::db {

// Keeps the ordered sub-entities of block references, polylines, meshes and proxies. Given an
// object, it finds the sequence by trying each owner class in turn; the pointer leads into the
// object itself, so it lasts no longer than the object does. Appending makes an entity resident
// under its owner and adds a sequence end where one is needed. Filing writes the item ids and then
// the end.
AcDbOwnedSequence* ownedSequenceOf(AcDbObject* object) {
    if (auto* reference = AcDbBlockReference::cast(object))
        return &reference->ownedSequence();
    if (auto* polyline = AcDb2dPolyline::cast(object))
        return &polyline->ownedSequence();
    if (auto* polyline = AcDb3dPolyline::cast(object))
        return &polyline->ownedSequence();
    if (auto* mesh = AcDbPolyFaceMesh::cast(object))
        return &mesh->ownedSequence();
    if (auto* mesh = AcDbPolygonMesh::cast(object))
        return &mesh->ownedSequence();
    if (auto* proxy = AcDbProxyEntity::cast(object))
        return &proxy->kept().owned;
    return nullptr;
}

Acad::ErrorStatus appendOwned(AcDbEntity* owner, AcDbOwnedSequence& sequence, AcDbEntity* entity,
                              AcDbObjectId& id) {
    // Cleared first, so that the refusals below leave the caller with a null id.
    id.setNull();
    if (!entity)
        return Acad::eNullObjectPointer;
    if (!owner->isDatabaseResident())
        return Acad::eNotInDatabase;
    if (entity->isDatabaseResident())
        return Acad::eAlreadyInDb;
    if (Acad::ErrorStatus status = owner->assertWriteEnabled(); status != Acad::eOk)
        return status;
    AcDbDatabase* db = owner->database();
    // An entity with no layer yet takes the owner's properties; one that has a layer keeps its
    // own.
    if (entity->layerId().isNull())
        entity->setPropertiesFrom(owner);
    if (Acad::ErrorStatus status = db->addAcDbObject(id, entity, owner->objectId()); status != Acad::eOk)
        return status;
    sequence.items.append(id);
    // Normally true only for the first item; later ones find the end already there.
    if (sequence.end.isNull() || !sequence.end.isValid()) {
        auto* end = new AcDbSequenceEnd;
        end->setPropertiesFrom(owner);
        // Once added, the end is closed, as no caller holds a pointer to it. If the database
        // refuses it, it is still ours to delete.
        if (db->addAcDbObject(sequence.end, end, owner->objectId()) == Acad::eOk)
            end->close();
        else
            delete end;
    }
    return Acad::eOk;
}

void fileSequence(AcDbDwgFiler* filer, const AcDbOwnedSequence& sequence) {
    // readSequence reads in this same order, so the two must change together.
    fileIds(filer, Dwg::HardOwnership, sequence.items);
    filer->writeHardOwnershipId(sequence.end);
}

void readSequence(AcDbDwgFiler* filer, AcDbOwnedSequence& sequence) {
    readIds(filer, Dwg::HardOwnership, sequence.items);
    filer->readHardOwnershipId(&sequence.end);
}

} // namespace cadhost::db

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbSequenceEnd)

template <> const FieldList& FieldsOf<AcDbSequenceEnd>::list() {
    // A sequence end has no fields of its own, so the list is empty.
    static const FieldList fields({});
    return fields;
}
CADHOST_DEFINE_FILING(AcDbSequenceEnd, AcDbEntity)
