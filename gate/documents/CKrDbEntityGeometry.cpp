// The host-entity wrapper's geometry services: each asks the platform base first and goes to the
// host entity (opened for the call) only when the base did not handle it.
#include "documents/CKrDbEntity.h"

#include "documents/CKrBlockRef.h"

#include "documents/CIdsManager.h"
#include "geometry/KrsEntityClasses.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "geometry/KrsViewHelpers.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrRxObjectExtension.h"
#include "kernel/KrsHostObjectOpen.h"
#include "KrGeometryParam.h"
#include "KrGeomExtendedProp.h"
#include "krsGeomRecords.h"
#include "db_viewport.h"

#include <algorithm>
#include <limits>

namespace {

// The axis-aligned block from `low` to `high`.
void setBlock(_krsBoundBlock& block, const KrGePoint3d& low, const KrGePoint3d& high) {
    block.m_bValid = true;
    block.m_bOrtho = true;
    // The cached block is filled again after changes, so the old corners must go first or the list
    // would grow by two each time.
    block.m_points.RemoveAll();
    block.m_points.Add(low);
    block.m_points.Add(high);
    // The axes carry the edge lengths and are not unit vectors: low (1,2,0) and high (4,6,0) give
    // the base (1,2,0) and the axes (3,0,0), (0,4,0) and (0,0,0).
    block.m_base = low;
    block.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
    block.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
    block.m_axisZ = KrGeVector3d(0, 0, high.z - low.z);
}

// Collects the fragments' extent across the callback's calls. The limits start inverted, so the
// first corner sets both of them, and a box still inverted at the end means that no fragment came.
struct FragmentBox {
    double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double high[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    AcGeMatrix3d toText; // world to the text's frame
    bool vertical = false;
};

// Called by explodeFragments for a fragment of the text, with the FragmentBox as `param`. For
// vertical text the two extents swap roles.
int extendByFragment(AcDbMTextFragment* fragment, void* param) {
    auto* box = static_cast<FragmentBox*>(param);
    const double width = box->vertical ? fragment->extents.y : fragment->extents.x;
    const double height = box->vertical ? fragment->extents.x : fragment->extents.y;
    // The location is copied because transformBy changes the point itself. In the text's frame the
    // corners follow by plain addition: origin (2,1) with width 5 and height 1 reaches to (7,2),
    // however the text is turned in the world.
    const AcGePoint3d origin = AcGePoint3d(fragment->location).transformBy(box->toText);
    const double corners[4][2] = {{origin.x, origin.y},
                                  {origin.x + width, origin.y},
                                  {origin.x, origin.y + height},
                                  {origin.x + width, origin.y + height}};
    for (const auto& corner : corners)
        for (int axis = 0; axis < 2; ++axis) {
            box->low[axis] = std::min(box->low[axis], corner[axis]);
            box->high[axis] = std::max(box->high[axis], corner[axis]);
        }
    // A nonzero result lets the host go on to the next fragment.
    return 1;
}

// The block of a multiline text along its own frame, given back in world coordinates.
bool multilineTextBlock(const AcDbMText* text, _krsBoundBlock& block) {
    const AcGeVector3d x = text->direction().normal();
    const AcGeVector3d z = text->normal().normal();
    // Negating x cross z gives the right-handed y: for x (1,0,0) and z (0,0,1) the product is
    // (0,-1,0), so y becomes (0,1,0).
    const AcGeVector3d y = -(x.crossProduct(z));
    AcGeMatrix3d toWorld;
    toWorld.setCoordSystem(text->location(), x, y, z);
    FragmentBox box;
    box.toText = toWorld.inverse();
    box.vertical = text->flowDirection() == AcDbMText::kTtoB;
    text->explodeFragments(extendByFragment, &box);
    // Without fragments the box is still inverted; it is collapsed to the text's location so that
    // no huge negative lengths reach the axes.
    if (box.low[0] > box.high[0])
        box.low[0] = box.high[0] = box.low[1] = box.high[1] = 0.0;
    KrGePoint3d low(box.low[0], box.low[1], 0), high(box.high[0], box.high[1], 0);
    // setBlock serves for the common part only. The base, the axes and the ortho flag it sets are
    // replaced below, since they describe an axis-aligned block and the text may be turned.
    setBlock(block, low, high);
    AcGePoint3d base = asAcGePoint3d(low); // a copy: the text's corner, carried into the world
    base.transformBy(toWorld);
    block.m_base = asKrGePoint3d(base);
    // The unit direction is scaled by the measured width: a text running along (0,1,0) with width
    // 5 gets the axis (0,5,0).
    block.m_axisX = asKrGeVector3d(x * (high.x - low.x));
    block.m_axisY = asKrGeVector3d(y * (high.y - low.y));
    block.m_axisZ = KrGeVector3d(0, 0, 0);
    block.m_bOrtho = false;
    return true;
}

// The curve-parameter extension of the entity's class (null when no module extends it).
KrRxObjectExtension* parameterExtension(const AcDbEntity* entity) {
    return static_cast<KrRxObjectExtension*>(entity->queryX(KrRxObjectExtension::desc()));
}

bool isPlatformObjectEntity(const AcDbEntity* entity) {
    return krsIsPlatformManagedEntity(entity);
}

} // namespace

// The host entity is touched only when the base does not answer S_OK, so a matrix is not applied
// twice. An entity that cannot be opened for write also gives S_OK, so the result does not prove
// that something moved.
HRESULT CKrDbEntity::transform(const krsMatrix& matrix) {
    if (CDbEntityPrototype::transform(matrix) == S_OK)
        return S_OK;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForWrite) != S_OK)
        return S_OK;
    // A viewport with a non-rectangular clip is moved through its clip entity, and the viewport
    // itself is then left alone. If the clip entity cannot be opened, control falls through and
    // the viewport is transformed directly.
    if (AcDbViewport* viewport = AcDbViewport::cast(entity.get()); viewport && viewport->isNonRectClipOn()) {
        KrsOpenedObject<AcDbEntity> clip;
        if (clip.open(viewport->nonRectClipEntityId(), AcDb::kForWrite) == S_OK) {
            // The viewport is released before its clip entity changes, so that it is not held open
            // for write while the host handles that change.
            entity.close();
            clip->transformBy(toAcGeMatrix3d(matrix));
            m_lStatus |= KRS_DB_EXTENTS_DIRTY;
            return S_OK;
        }
    }
    entity->transformBy(toAcGeMatrix3d(matrix));
    // Makes the next getBoundingBox measure the host entity again; without it the cached block
    // would still show the old position.
    m_lStatus |= KRS_DB_EXTENTS_DIRTY;
    // A block-reference view reads the moved reference again.
    if (CKrBlockRef* view = blockReferenceView(); view && AcDbBlockReference::cast(entity.get()))
        view->init(entity.get());
    return S_OK;
}

// Asks the base, then the cached m_BoundBlock, and only then measures the host entity. When
// measuring fails, the base's failure code is returned and the dirty flag stays set, so the next
// call tries again.
HRESULT CKrDbEntity::getBoundingBox(_krsBoundBlock& box) const {
    const HRESULT base = CDbEntityPrototype::getBoundingBox(box);
    if (SUCCEEDED(base))
        return base;
    // The method is const, but it fills the cache and clears its flag, hence the cast.
    auto* self = const_cast<CKrDbEntity*>(this);
    if (!(m_lStatus & KRS_DB_EXTENTS_DIRTY)) {
        box = m_BoundBlock;
        return S_OK;
    }
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return base;
    // Multiline text is measured in its own frame, since world-aligned extents would be too large
    // for a turned text.
    if (AcDbMText* text = AcDbMText::cast(entity.get())) {
        multilineTextBlock(text, self->m_BoundBlock);
        self->m_lStatus &= ~KRS_DB_EXTENTS_DIRTY;
        box = m_BoundBlock;
        return S_OK;
    }
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) != Acad::eOk)
        return base;
    setBlock(self->m_BoundBlock, asKrGePoint3d(extents.minPoint()), asKrGePoint3d(extents.maxPoint()));
    // Cleared only after the block has been filled; clearing it earlier would let a failed
    // measurement pass off an old block as current.
    self->m_lStatus &= ~KRS_DB_EXTENTS_DIRTY;
    box = m_BoundBlock;
    return S_OK;
}

HRESULT CKrDbEntity::getOsnapPoints(KrOsnapMode mode, const KrGePoint3d& pickPoint,
                                    const KrGePoint3d& lastPoint, KrsArray<KrGePoint3d>& points) const {
    AcDbEntity* entity = nullptr;
    // The platform test runs only if the opening succeeded, so it does not see a null entity. A
    // platform entity arrives here open and has to be closed before the base answers.
    if (acdbOpenObject(entity, m_acadId, AcDb::kForRead) != Acad::eOk || isPlatformObjectEntity(entity)) {
        if (entity)
            entity->close();
        return CDbEntityPrototype::getOsnapPoints(mode, pickPoint, lastPoint, points);
    }
    // A block reference answers with the reference to its block's geometry, placed where it stands.
    if (const AcDbBlockReference* reference = AcDbBlockReference::cast(entity)) {
        // The reference is described by the platform id of its block definition and by its
        // placement. Both are taken while the entity is open, and it is closed before the points
        // are computed.
        krsObjGeomRef geometry;
        geometry.id =
            gpIdsManager ? gpIdsManager->getKrsIdByAcadId(reference->blockTableRecord(), true) : krsWorkID();
        AcGeMatrix3d placement;
        // The compound transform is preferred; the plain block transform stands in when the host
        // cannot give it.
        if (reference->getCompoundObjectTransform(placement) != Acad::eOk)
            placement = reference->blockTransform();
        geometry.matrix = toKrGeMatrix3d(placement);
        entity->close();
        return geometry.getOsnapPoints(mode, pickPoint, lastPoint, points);
    }
    AcGePoint3dArray found;
    AcDbIntArray geomIds;
    // The host writes to a separate array, so `points` is untouched if the call fails and the base
    // is asked instead. On success the points are appended to what the caller already had.
    const Acad::ErrorStatus status =
        entity->getOsnapPoints(static_cast<AcDb::OsnapMode>(mode), 0, asAcGePoint3d(pickPoint),
                               asAcGePoint3d(lastPoint), AcGeMatrix3d::kIdentity, found, geomIds);
    entity->close();
    if (status != Acad::eOk)
        return CDbEntityPrototype::getOsnapPoints(mode, pickPoint, lastPoint, points);
    for (int i = 0; i < static_cast<int>(found.size()); ++i)
        points.Add(asKrGePoint3d(found[i]));
    return S_OK;
}

// The view's successful answer and its points are passed on; only when the view fails or is missing
// are the host's grip points collected.
HRESULT CKrDbEntity::getGripPoints(KrsArray<KrGePoint3d>& points, int32_t option) {
    const HRESULT viewAnswer = CDbEntityPrototype::getGripPoints(points, option);
    if (SUCCEEDED(viewAnswer))
        return viewAnswer;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return E_FAIL;
    AcGePoint3dArray grips;
    AcDbIntArray modes, geomIds;
    if (entity->getGripPoints(grips, modes, geomIds) != Acad::eOk)
        return E_FAIL;
    points.SetSize(0, static_cast<int>(grips.size()));
    // The grips are added from last to first: host grips 0, 1, 2 come back as 2, 1, 0. An index
    // into `points` is therefore not the host's grip index.
    for (int i = static_cast<int>(grips.size()) - 1; i >= 0; --i)
        points.Add(asKrGePoint3d(grips[i]));
    return S_OK;
}

// The host's pieces are converted to platform primitives, again from last to first. A piece
// without a convertible geometry is left out and the result is still S_OK, so `geometry` may gain
// fewer entries than the host made pieces.
HRESULT CKrDbEntity::explode(krsGeomEntArray& geometry) const {
    if (CDbEntityPrototype::explode(geometry) == 0)
        return 0;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return E_FAIL;
    AcDbVoidPtrArray pieces;
    if (entity->explode(pieces) != Acad::eOk)
        return E_FAIL;
    for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        KrsEntityGeometry primitive;
        if (krsGetEntityGeometryWithStyle(primitive, piece) == S_OK) {
            // The layer name is stored with the primitive because the piece that carries it is
            // deleted right after.
            primitive.setSProperty(kKrGeomPropLayer, piece->layer().c_str());
            geometry.Add(primitive);
        }
        // The host hands the exploded pieces to the caller as new objects outside the database, so
        // they are deleted here whether or not they were converted.
        delete piece;
    }
    return S_OK;
}

// A negative answer from the base means that it has none, and the host is asked. An entity that
// cannot be opened counts as visible.
double CKrDbEntity::getVisibility() const {
    const double base = CDbEntityPrototype::getVisibility();
    if (base >= 0.0)
        return base;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return 1.0;
    return entity->visibility() == AcDb::kVisible ? 1.0 : 0.0;
}

// The inner block confines the opened entity, so the base and the redraw run after its scope has
// ended. If the entity cannot be opened for write, the method returns early and neither of them is
// reached.
HRESULT CKrDbEntity::highlight(bool on, uint32_t flags) {
    {
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(m_acadId, AcDb::kForWrite) != S_OK)
            return S_OK;
        // A platform entity is marked as graphically changed so that it is drawn anew, while other
        // entities use the host's own highlighting of the whole entity.
        if (krsIsPlatformEntity(entity.get()))
            entity->recordGraphicsModified(true);
        else if (on)
            entity->highlight(kNullSubent, true);
        else
            entity->unhighlight(kNullSubent, true);
    }
    CDbEntityPrototype::highlight(on, flags);
    if (gpKrsTransactionManager) {
        gpKrsTransactionManager->redrawEntity(m_acadId);
        gpKrsTransactionManager->updateGraphics();
    }
    return S_OK;
}

HRESULT CKrDbEntity::getParamAtPoint(KrGeometryParam& param, const KrGePoint3d& point) const {
    const HRESULT base = CDbEntityPrototype::getParamAtPoint(param, point);
    if (base >= 0)
        return base;
    // Drops what the base's failed attempt may have left in `param` before the host's answer is
    // filled in.
    param.purge();
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return E_FAIL;
    KrRxObjectExtension* extension = parameterExtension(entity.get());
    // No extension for this class gives E_NOTIMPL, which a caller can tell from E_FAIL, the result
    // when the entity or the point cannot be handled.
    if (!extension)
        return E_NOTIMPL;
    double value = 0.0;
    if (FAILED(extension->getParamAtPoint(entity.get(), asAcGePoint3d(point), value)))
        return E_FAIL;
    param.m_param = value;
    // The point is stored as the caller gave it; it is not replaced by a point computed from the
    // parameter.
    param.m_point = point;
    param.m_complexId.subent.subentIndex = 0;
    param.m_targetId = m_WorkID;
    return S_OK;
}

// `geometry` is passed to the base only; when the host entity answers, it is left as it was.
HRESULT CKrDbEntity::getPointAtParam(KrGePoint3d& point, const KrGeometryParam& param,
                                     KrsEntityGeometry* geometry) const {
    const HRESULT base = CDbEntityPrototype::getPointAtParam(point, param, geometry);
    if (base >= 0)
        return base;
    // The parameter must belong to this entity. With a path of A, B the last id, B, is compared;
    // with an empty path m_id is used. A parameter of another entity gives E_FAIL before the host
    // is opened.
    const krsWorkID& leaf = param.m_complexId.path.GetSize()
                                ? param.m_complexId.path[param.m_complexId.path.GetSize() - 1]
                                : param.m_id;
    if (!(leaf == m_WorkID))
        return E_FAIL;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return E_FAIL;
    KrRxObjectExtension* extension = parameterExtension(entity.get());
    if (!extension)
        return E_NOTIMPL;
    AcGePoint3d found;
    if (FAILED(extension->getPointAtParam(entity.get(), param.m_param, found)))
        return E_FAIL;
    point = asKrGePoint3d(found);
    return S_OK;
}

// A viewport answers with its view transform, other entities with their compound object transform.
// `transform` is written only on success, so after a failure it keeps the caller's value.
HRESULT CKrDbEntity::getViewportTransform(KrGeMatrix3d& transform) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, m_acadId, AcDb::kForRead) != Acad::eOk) {
        krsLogError(E_FAIL,
                    L"RETERRIF marco, expr: Acad::eOk != acdbOpenObject(pEnt, m_acadId, AcDb::kForRead) ",
                    __FILE__, __LINE__);
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    AcGeMatrix3d matrix;
    if (AcDbViewport::cast(entity))
        krsGetViewportTransform(m_acadId, matrix);
    else if (entity->getCompoundObjectTransform(matrix) != Acad::eOk)
        hr = E_FAIL;
    entity->close();
    // The cast relies on both matrix types having the same memory layout; if either one changes,
    // this must become an element-by-element conversion.
    if (hr == S_OK)
        transform = *reinterpret_cast<const KrGeMatrix3d*>(&matrix);
    return hr;
}
