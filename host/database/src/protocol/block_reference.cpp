// Block references: the block's entities as the reference shows them. Their edges are the reference's
// (for intersections; they name no sub-entity), their snap points its snap points (through each
// entity's snap protocol with the block transform), besides the insertion point and the attributes'.
// Grips at the insertion point (moves the reference with its attributes) and at each attribute (moves
// that attribute); the stretch point is the insertion point. A reference explodes into copies of the
// block's entities transformed by it (circles and arcs scaled unevenly become ellipses; entities
// that cannot be scaled so are left out); the block's attribute definitions come with them, the
// reference's attributes do not.
#include "protocol/list_geometry.h"

#include <memory>

namespace cadhost::db::protocol {

namespace {

const AcDbBlockReference& referenceOf(const AcDbEntity& entity) {
    return static_cast<const AcDbBlockReference&>(entity);
}

// Each of the block's entities that is there (not erased), opened for read while it is visited (one
// that someone holds open for write is read as it is).
template <class Visit> void forEachBlockEntity(const AcDbBlockReference& reference, Visit visit) {
    auto* block = objectOf<AcDbBlockTableRecord>(reference.blockTableRecord());
    if (!block)
        return;
    for (const AcDbObjectId& id : block->entityIds()) {
        if (id.isErased())
            continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) == Acad::eOk) {
            visit(*entity);
            entity->close();
        } else if (auto* open = objectOf<AcDbEntity>(id); open && open->isWriteEnabled()) {
            visit(*open);
        }
    }
}

std::vector<AcDbObjectId> attributeIds(const AcDbBlockReference& reference) {
    std::vector<AcDbObjectId> ids;
    for (const AcDbObjectId& id : reference.ownedSequence().items)
        if (!id.isErased() && objectOf<AcDbAttribute>(id))
            ids.push_back(id);
    return ids;
}

class BlockReferenceProtocol : public Native {
public:
    geo::Pieces edges(const AcDbEntity& entity) const override {
        const AcDbBlockReference& reference = referenceOf(entity);
        const AcGeMatrix3d transform = reference.blockTransform();
        geo::Pieces pieces;
        forEachBlockEntity(reference, [&](const AcDbEntity& part) {
            if (const Native* native = nativeOf(&part))
                for (const geo::Piece& piece : native->edges(part)) {
                    pieces.push_back(piece.transformed(transform));
                    pieces.back().marker = 0;
                }
        });
        return pieces;
    }
    bool snapsOnEdges() const override { return false; }
    void snapPoints(const AcDbEntity& entity, AcDb::OsnapMode mode, const SnapQuery& query,
                    AcGePoint3dArray& points) const override {
        const AcDbBlockReference& reference = referenceOf(entity);
        if (mode == AcDb::kOsModeIns)
            points.push_back(reference.position());
        const AcGeMatrix3d view = AcGeMatrix3d::worldToPlane(query.viewDir);
        const AcGeMatrix3d transform = reference.blockTransform();
        forEachBlockEntity(reference, [&](const AcDbEntity& part) {
            AcDbIntArray ids;
            part.getOsnapPoints(mode, 0, query.pick, query.last, view, points, ids, transform);
        });
        for (const AcDbObjectId& id : attributeIds(reference)) {
            AcDbAttribute* attribute = nullptr;
            if (acdbOpenObject(attribute, id, AcDb::kForRead) != Acad::eOk)
                continue;
            AcDbIntArray ids;
            attribute->getOsnapPoints(mode, 0, query.pick, query.last, view, points, ids);
            attribute->close();
        }
    }
    void gripPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(referenceOf(entity).position());
        for (const AcDbObjectId& id : attributeIds(referenceOf(entity)))
            points.push_back(objectOf<AcDbAttribute>(id)->position());
    }
    Acad::ErrorStatus moveGripPoints(AcDbEntity& entity, const AcDbIntArray& indices,
                                     const AcGeVector3d& offset) const override {
        const AcGeMatrix3d shift = AcGeMatrix3d::translation(offset);
        for (int index : indices)
            if (index == 0)
                return entity.transformBy(shift);
        const auto ids = attributeIds(referenceOf(entity));
        std::vector<bool> moved(ids.size(), false);
        for (int index : indices) {
            if (moved[index - 1])
                continue;
            moved[index - 1] = true;
            AcDbAttribute* attribute = nullptr;
            if (Acad::ErrorStatus status = acdbOpenObject(attribute, ids[index - 1], AcDb::kForWrite);
                status != Acad::eOk)
                return status;
            attribute->transformBy(shift);
            attribute->close();
        }
        return Acad::eOk;
    }
    void stretchPoints(const AcDbEntity& entity, AcGePoint3dArray& points) const override {
        points.push_back(referenceOf(entity).position());
    }
    Acad::ErrorStatus explode(const AcDbEntity& entity, AcDbVoidPtrArray& parts) const override {
        const AcDbBlockReference& reference = referenceOf(entity);
        const AcGeMatrix3d transform = reference.blockTransform();
        forEachBlockEntity(reference, [&](const AcDbEntity& part) {
            AcDbEntity* copy = nullptr;
            if (part.getTransformedCopy(transform, copy) == Acad::eOk && copy)
                parts.push_back(copy);
        });
        return Acad::eOk;
    }
    void list(const AcDbEntity& entity) const override {
        const AcDbBlockReference& reference = referenceOf(entity);
        std::wstring name;
        if (auto* block = objectOf<AcDbBlockTableRecord>(reference.blockTableRecord()))
            block->getName(name);
        const AcGeVector3d scale = reference.scaleFactors();
        listLine(L"    block " + name + L" at " + pointText(reference.position()) + L", scale " +
                 number(scale.x) + L"," + number(scale.y) + L"," + number(scale.z) + L", rotation " +
                 degrees(reference.rotation()));
        listReferenceAttributes(reference);
    }
    bool plane(const AcDbEntity& entity, AcGePlane& plane, AcDb::Planarity& planarity) const override {
        plane.set(referenceOf(entity).position(), referenceOf(entity).normal());
        planarity = AcDb::kPlanar;
        return true;
    }
    bool compoundTransform(const AcDbEntity& entity, AcGeMatrix3d& matrix) const override {
        matrix = referenceOf(entity).blockTransform();
        return true;
    }
};

const BlockReferenceProtocol kBlockReference;
const bool kBlockReferenceRegistered = registerNative(L"AcDbBlockReference", &kBlockReference);

} // namespace

} // namespace cadhost::db::protocol
