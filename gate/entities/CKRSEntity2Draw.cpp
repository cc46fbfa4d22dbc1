// The mixin's drawing: the platform entity's geometry list drawn through krsDrawGeometry in its block
// transform, numbered for sub-entity picking, with the object's part states and the entity's hatch
// cache; the viewport-dependent drawing of entities that draw per viewport; and explode into host
// entities.
#include "entities/CKRSEntity2.h"
#include "entities/KrsCreateEntityForObject.h"
#include "entities/KrsDrawGeometry.h"

#include "documents/CDbEntityPrototype.h"
#include "geometry/KrsCreateEntitiesFromGeometries.h"
#include "geometry/KrsCreateEntityFromGeometry.h"
#include "documents/KrsCurrentDocumentScope.h"
#include "geometry/KrsGeConversions.h"
#include "kernel/KrsEventServices.h"

#include "IKrObjects/IKrGeometryViews.h"

#include "db_viewport.h"
#include "graphics.h"

#include <cwctype>
#include <string>

namespace {

// {A9B900A6-1B65-4F9C-BEE9-D5751A9C4484}: drawn in full even outside a database.
constexpr GUID kAlwaysFullClass{0xA9B900A6, 0x1B65, 0x4F9C, {0xBE, 0xE9, 0xD5, 0x75, 0x1A, 0x9C, 0x44, 0x84}};
constexpr int32_t kSinkRegenerateWhenEmpty = 0x20;

bool isPlainGeometry(IKrEntity* sink) {
    void* geometry = nullptr;
    if (FAILED(sink->QueryInterface(IID_IKrGeometry, &geometry)) || !geometry)
        return false;
    static_cast<IKrObject*>(geometry)->Release();
    return true;
}

double scaleOf(IKrDbEntity* entity) {
    return entity ? entity->getScale() : 1.0;
}

// The length scale of a transform (of its x axis).
double scaleFactorOf(const KrGeMatrix3d& matrix) {
    const double factor = KrGeVector3d(matrix.entry[0][0], matrix.entry[1][0], matrix.entry[2][0]).length();
    return factor > 0 ? factor : 1.0;
}

// The flags both drawings share: plain geometry, and simplified outside a database.
uint32_t commonFlags(IKrEntity* sink, IKrDbObject* object, const AcDbEntity* owner) {
    uint32_t flags = KRS_DRAW_NUMBERED;
    if (isPlainGeometry(sink))
        flags |= KRS_DRAW_PLAIN_GEOMETRY;
    if (owner->objectId().isNull() && !IsEqualGUID(object->getIID(), kAlwaysFullClass))
        flags |= KRS_DRAW_SIMPLIFIED;
    return flags;
}

// Whether a host command of the hatch family runs.
bool hatchCommandRuns() {
    KrsEventServices* events = krsEventServices();
    std::wstring name = events ? events->runningCommandName() : L"";
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towlower(c));
    return name == L"bhatch" || name == L"hatch" || name == L"gradient";
}

// Classes that explode during a hatch command: the standard objects and three more of the platform's.
bool explodesForHatch(IKrDbObject* object, bool pseudo) {
    static const GUID kClasses[] = {
        KRS_CLSID_STD_OBJECT,
        {0x00000009, 0x0016, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}},
        {0x0000000E, 0x0004, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}},
        {0x0000001E, 0x0004, 0xAAAA, {0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00}},
    };
    if (pseudo)
        return true;
    for (const GUID& id : kClasses)
        if (IsEqualGUID(object->getIID(), id))
            return true;
    return false;
}

// The masking outlines of a platform entity that masks (flags word 0x100 of an IKrCdEntity).
void drawMasks(const KrsDrawTarget& target, IKrEntity* sink) {
    if (!(sink->m_nFlags & KRS_SINK_VIEWPORT_DRAWING))
        return; // asked first: the cast costs more than most drawings
    auto* masking = dynamic_cast<IKrCdEntity*>(sink);
    if (!masking)
        return;
    KrsArray<krsPline3d> outlines;
    if (SUCCEEDED(masking->getMaskingOutlines(outlines)))
        krsDrawMaskingOutlines(target, outlines);
}

// The exploded entities (from `first` on) on the layer of the entity they came from.
void putOnOwnerLayer(const AcDbEntity* owner, AcDbVoidPtrArray& entities, size_t first) {
    if (owner)
        for (size_t i = first; i < entities.size(); ++i)
            static_cast<AcDbEntity*>(entities[i])->setLayer(owner->layerId(), true);
}

bool savingProxyGraphics(const AcGiCommonDraw* draw) {
    return draw->regenType() == kAcGiSaveWorldDrawForProxy;
}

// What the viewport tells an entity that draws per viewport.
KrsViewParameters viewParametersOf(AcGiViewportDraw* draw) {
    KrsViewParameters view;
    const AcDbObjectId viewport = draw->viewportObjectId();
    view.viewport = static_cast<intptr_t>(viewport.asOldId());
    view.direction = asKrGeVector3d(draw->viewport().viewDir());
    view.number = draw->viewport().acadWindowId();
    view.hasViewportObject = !viewport.isNull();
    if (view.hasViewportObject) {
        AcDbViewport* object = nullptr;
        if (acdbOpenObject(object, viewport, AcDb::kForRead) == Acad::eOk) {
            view.customScale = object->customScale();
            object->close();
        }
    }
    return view;
}

} // namespace

const KrGeomPartStateArray* CKRSEntity2::partStates() const {
    return m_pPrototype ? &m_pPrototype->m_PartStates : nullptr;
}

HRESULT CKRSEntity2::worldDraw(AcDbEntity* owner, AcGiWorldDraw* worldDraw, bool numbered) {
    IKrEntity* sink = platformEntity();
    if (!owner || !worldDraw || !sink)
        return E_FAIL;
    assertReadEnabled();
    if (sink->m_nFlags & KRS_SINK_VIEWPORT_DRAWING)
        return KRS_S_DRAW_PER_VIEWPORT;
    AcDbDatabase* database =
        owner->database() ? owner->database() : acdbHostApplicationServices()->workingDatabase();
    KrsCurrentDocumentScope current(database);

    KrGeMatrix3d block; // the identity unless the platform entity has a placement of its own
    const HRESULT placed = sink->getBlockTransform(block);
    const bool stale = owner->objectId().isNull() && (FAILED(placed) || placed == S_FALSE) &&
                       (m_nEntityFlags & KRS_ENTITY_DBOBJECT) && (m_pDbObject->m_lStatus & KRS_OBJECT_LINKED);
    if (stale || ((sink->m_nFlags & kSinkRegenerateWhenEmpty) && sink->m_Geometry.GetSize() == 0))
        m_pDbObject->update();
    if (FAILED(placed))
        block.setToIdentity();

    AcGiWorldGeometry& geometry = worldDraw->geometry();
    geometry.pushModelTransform(toAcGeMatrix3d(block));
    if (!owner->objectId().isNull())
        drawMasks(KrsDrawTarget::of(worldDraw), sink);
    uint32_t flags = commonFlags(sink, m_pDbObject, owner);
    if (!numbered)
        flags &= ~KRS_DRAW_NUMBERED;
    const double scale = scaleOf(m_pDbEntity) / scaleFactorOf(block);
    krsGeomEntArray second;
    if ((m_pDbObject->m_lStatus & KRS_OBJECT_CONVERTED) && sink->getSecondGeometry(second) != 0) {
        krsDrawGeometry(worldDraw, sink->m_Geometry, flags | KRS_DRAW_HIGHLIGHT, m_pDbObject->getStandard(),
                        partStates(), &m_HatchCache, owner, database, nullptr, scale);
        krsDrawGeometry(worldDraw, second, flags | KRS_DRAW_HIGHLIGHT | KRS_DRAW_SECOND_LIST,
                        m_pDbObject->getStandard(), partStates(), &m_HatchCache, owner, database, nullptr,
                        scale);
    } else {
        krsDrawGeometry(worldDraw, sink->m_Geometry, flags, m_pDbObject->getStandard(), partStates(),
                        &m_HatchCache, owner, database, nullptr, scale);
    }
    geometry.popModelTransform();
    return S_OK;
}

HRESULT CKRSEntity2::viewportDraw(AcDbEntity* owner, AcGiViewportDraw* viewportDraw) {
    IKrEntity* sink = platformEntity();
    if (!owner || !viewportDraw || !sink)
        return E_FAIL;
    if (!(sink->m_nFlags & KRS_SINK_VIEWPORT_DRAWING))
        return S_OK;
    // The platform entity gives the geometry it draws in this viewport, and its placement.
    KrsViewParameters view = viewParametersOf(viewportDraw);
    krsGeomEntArray list;
    if (sink->getViewGeometry(view, list) != S_OK)
        return S_OK;
    AcGiViewportGeometry& geometry = viewportDraw->geometry();
    geometry.pushModelTransform(toAcGeMatrix3d(view.transform));
    if (!savingProxyGraphics(viewportDraw))
        drawMasks(KrsDrawTarget::of(viewportDraw), sink);
    uint32_t flags = commonFlags(sink, m_pDbObject, owner);
    if (m_pDbObject->m_lStatus & KRS_OBJECT_CONVERTED)
        flags |= KRS_DRAW_HIGHLIGHT;
    krsDrawGeometry(viewportDraw, list, flags, m_pDbObject->getStandard(), partStates(), &m_HatchCache, owner,
                    owner->database(), nullptr, scaleOf(m_pDbEntity));
    geometry.popModelTransform();
    return S_OK;
}

HRESULT CKRSEntity2::explode(const AcDbEntity* owner, AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    IKrEntity* sink = platformEntity();
    if (!m_pDbObject || !sink)
        return E_FAIL;
    const size_t first = entities.size();
    // A platform entity that explodes into platform objects gives platform entities, not primitives.
    if (krsExplodeIntoPlatformObjects(sink, owner, entities)) {
        putOnOwnerLayer(owner, entities, first);
        return S_OK;
    }
    KrGeMatrix3d block;
    const bool placed = SUCCEEDED(sink->getBlockTransform(block));
    const bool pseudo = !(m_nEntityFlags & KRS_ENTITY_DBOBJECT);
    // A masking entity's outlines become wipeouts.
    if (auto* masking = dynamic_cast<IKrCdEntity*>(sink);
        masking && (sink->m_nFlags & KRS_SINK_VIEWPORT_DRAWING)) {
        KrsArray<krsPline3d> outlines;
        if (SUCCEEDED(masking->getMaskingOutlines(outlines)))
            for (int i = 0; i < outlines.GetSize(); ++i) {
                AcDbEntity* wipeout = nullptr;
                if (SUCCEEDED(krsCreateWipeoutFromContour(wipeout, outlines[i], m_pDbObject->getStandard(),
                                                          const_cast<AcDbEntity*>(owner),
                                                          placed ? &block : nullptr, 0.0)) &&
                    wipeout)
                    entities.push_back(wipeout);
            }
    }
    const bool hatching = hatchCommandRuns();
    if (!hatching || explodesForHatch(m_pDbObject, pseudo)) {
        // Outside the hatch commands a pseudo entity's primitives are converted without their linetype
        // codes (given back after), with the object's scale.
        krsGeomEntArray& list = sink->m_Geometry;
        KrsArray<int32_t> codes;
        if (pseudo && !hatching)
            for (int i = 0; i < list.GetSize(); ++i) {
                codes.Add(list[i].m_lineType);
                list[i].m_lineType = 0;
            }
        krsCreateEntitiesFromGeometries(entities, list, m_pDbObject->getStandard(),
                                        const_cast<AcDbEntity*>(owner), placed ? &block : nullptr,
                                        partStates(), hatching ? 0.0 : scaleOf(m_pDbEntity));
        for (int i = 0; i < codes.GetSize(); ++i)
            list[i].m_lineType = codes[i];
    }
    putOnOwnerLayer(owner, entities, first);
    return S_OK;
}
