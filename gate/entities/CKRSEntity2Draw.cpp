// The mixin's drawing and explode: each primitive of the platform entity is given its host form (the
// geometry conversion's entities) and drawn, or handed out, as that. The drawing goes through the
// block transform the platform entity has of its own.
#include "entities/CKRSEntity2.h"

#include "geometry/KrsCreateEntityFromGeometry.h"
#include "geometry/KrsGeConversions.h"

#include "graphics.h"

namespace {

// The host form of a primitive (the caller's), or null for one that has none.
AcDbEntity* hostForm(const KrsEntityGeometry& primitive, int standard, const AcDbEntity* owner) {
    AcDbEntity* entity = nullptr;
    if (FAILED(krsCreateEntityFromGeometry(entity, primitive, standard, const_cast<AcDbEntity*>(owner),
                                           nullptr)))
        return nullptr;
    return entity;
}

} // namespace

HRESULT CKRSEntity2::worldDraw(AcDbEntity* owner, AcGiWorldDraw* worldDraw, bool numbered) {
    IKrEntity* sink = platformEntity();
    if (!owner || !worldDraw || !sink)
        return E_FAIL;
    assertReadEnabled();
    if (sink->m_nFlags & KRS_SINK_VIEWPORT_DRAWING)
        return KRS_S_DRAW_PER_VIEWPORT;
    KrGeMatrix3d block;
    const bool placed = sink->getBlockTransform(block) >= 0;
    AcGiWorldGeometry& geometry = worldDraw->geometry();
    if (placed) {
        AcGeMatrix3d matrix;
        krs::ge_layout::copyRaw(&matrix, &block, 1);
        geometry.pushModelTransform(matrix);
    }
    const int standard = m_pDbObject->getStandard();
    for (int i = 0; i < sink->m_Geometry.GetSize() && !worldDraw->regenAbort(); ++i) {
        AcDbEntity* entity = hostForm(sink->m_Geometry[i], standard, owner);
        if (!entity)
            continue;
        if (numbered)
            worldDraw->subEntityTraits().setSelectionMarker(i + 1);
        geometry.draw(entity);
        delete entity;
    }
    if (placed)
        geometry.popModelTransform();
    return S_OK;
}

HRESULT CKRSEntity2::viewportDraw(AcDbEntity* owner, AcGiViewportDraw* viewportDraw) {
    if (!owner || !viewportDraw || !platformEntity())
        return E_FAIL;
    return S_OK;
}

HRESULT CKRSEntity2::explode(const AcDbEntity* owner, AcDbVoidPtrArray& entities) const {
    IKrEntity* sink = platformEntity();
    if (!sink)
        return E_FAIL;
    const int standard = m_pDbObject->getStandard();
    bool made = false;
    for (int i = 0; i < sink->m_Geometry.GetSize(); ++i)
        if (AcDbEntity* entity = hostForm(sink->m_Geometry[i], standard, owner)) {
            entities.push_back(entity);
            made = true;
        }
    return made ? S_OK : E_FAIL;
}
