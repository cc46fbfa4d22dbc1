// Intersections of an entity that carries a platform object with another entity: both are taken
// apart into host curves (the primitive a selection marker names, or every curve of the geometry
// list) and the host intersects the pieces pairwise.
#include "entities/CKRSEntity2.h"
#include "entities/krsDbObject.h"

#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsEventState.h"
#include "kernel/KrsGateOperation.h"

#include "KRSTypes/KrsFailure.h"

#include "db_entities.h"

#include <memory>
#include <vector>

namespace {

// The command kind of a trim or an extend.
constexpr int32_t kCommandKindTrim = 32;

using Pieces = std::vector<std::unique_ptr<AcDbEntity>>;

// The pieces of a mixin entity: during a trim or an extend the contour its platform entity gives;
// else the primitive of its marker, or every curve of its list.
void piecesOf(const CKRSEntity2& mixin, intptr_t marker, Pieces& pieces) {
    IKrEntity* sink = mixin.platformEntity();
    IKrDbObject* object = mixin.platformObject();
    if (!sink || !object)
        return;
    if (gKrsEventState.commandKind == kCommandKindTrim) {
        KrsEntityGeometry contour;
        AcDbEntity* piece = nullptr;
        if (sink->getContour(contour) >= 0 &&
            SUCCEEDED(krsCreateEntityFromGeometry(piece, contour, object->getStandard(), nullptr, nullptr)) &&
            piece)
            pieces.emplace_back(piece);
        return;
    }
    if (marker >= 1) {
        if (AcDbEntity* piece =
                mixin.subentPtr(AcDbFullSubentPath(mixin.objectId(), AcDb::kEdgeSubentType, marker)))
            pieces.emplace_back(piece);
        return;
    }
    KrGeMatrix3d block;
    const bool placed = SUCCEEDED(sink->getBlockTransform(block));
    for (int i = 0; i < sink->m_Geometry.GetSize(); ++i) {
        if (!sink->m_Geometry[i].curve())
            continue;
        AcDbEntity* piece = nullptr;
        if (FAILED(krsCreateEntityFromGeometry(piece, sink->m_Geometry[i], object->getStandard(), nullptr,
                                               nullptr)) ||
            !piece)
            continue;
        if (placed)
            piece->transformBy(toAcGeMatrix3d(block));
        pieces.emplace_back(piece);
    }
}

// The pieces of another entity: a mixin's as above; a host entity's sub-entities at its marker, else
// the entity itself (not owned: `whole` is set).
void otherPieces(const AcDbEntity* other, intptr_t marker, Pieces& pieces, bool& whole) {
    whole = false;
    if (const auto* mixin = dynamic_cast<const CKRSEntity2*>(other)) {
        piecesOf(*mixin, marker, pieces);
        return;
    }
    int count = 0;
    AcDbFullSubentPath* paths = nullptr;
    if (other->getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, marker, AcGePoint3d::kOrigin,
                                        AcGeMatrix3d::kIdentity, count, paths) == Acad::eOk &&
        paths) {
        for (int i = 0; i < count; ++i)
            if (AcDbEntity* piece = other->subentPtr(paths[i]))
                pieces.emplace_back(piece);
        delete[] paths;
    }
    whole = count == 0;
}

AcDb::Intersect swapped(AcDb::Intersect type) {
    if (type == AcDb::kExtendThis)
        return AcDb::kExtendArg;
    if (type == AcDb::kExtendArg)
        return AcDb::kExtendThis;
    return type;
}

} // namespace

Acad::ErrorStatus CKRSEntity2::intersectWith(const AcDbEntity* owner, const AcDbEntity* other,
                                             AcDb::Intersect type, const AcGePlane* plane,
                                             AcGePoint3dArray& points, intptr_t thisMarker,
                                             intptr_t otherMarker) const {
    const AcDbEntity* pOther = other;
    RETERRIF3(!pOther, E_INVALIDARG, Acad::eNullEntityPointer);
    RETERRIF3(!m_pDbObject || !m_pDbObject->m_pStdGeometry.p, E_FAIL, Acad::eOk);
    const CKRSEntity2* pMcs1 = dynamic_cast<const CKRSEntity2*>(owner);
    RETERRIF3(!pMcs1, E_FAIL, Acad::eInvalidInput);
    // A trim or an extend, and the native gate's joint placement (its gate operation), intersect whole
    // platform entities.
    if (gKrsEventState.commandKind != kCommandKindTrim && gGateOperation != KRS_GATE_OPERATION_INTERSECTING) {
        if ((dynamic_cast<const krsDbObject*>(owner) && thisMarker == 0) ||
            (dynamic_cast<const krsDbObject*>(other) && otherMarker == 0))
            return Acad::eOk;
    }
    Pieces own, others;
    piecesOf(*this, thisMarker, own);
    bool whole = false;
    otherPieces(other, otherMarker, others, whole);
    std::vector<const AcDbEntity*> against;
    for (const auto& piece : others)
        against.push_back(piece.get());
    if (whole)
        against.push_back(other);
    for (const AcDbEntity* piece : against)
        for (const auto& mine : own) {
            if (plane)
                piece->intersectWith(mine.get(), swapped(type), *plane, points, 0, 0);
            else
                piece->intersectWith(mine.get(), swapped(type), points, 0, 0);
        }
    return Acad::eOk;
}
