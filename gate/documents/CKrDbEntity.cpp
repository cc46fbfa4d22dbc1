// The host-entity wrapper: identity, cached properties and the update cycle with the host entity.
#include "documents/CKrDbEntity.h"

#include "documents/CIdsManager.h"
#include "geometry/KrsApplyProperties.h"
#include "hyperlinks.h"
#include "geometry/KrsEntityClasses.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "geometry/KrsLinetypes.h"
#include "geometry/KrsSymbolLookups.h"
#include "geometry/KrsViewPairing.h"
#include "kernel/CKrsTransactionManager.h"
#include "kernel/KrsColors.h"
#include "kernel/KrsHostObjectOpen.h"
#include "kernel/KrsPlatformData.h"
#include "kernel/KrsStyleServices.h"
#include "KrGeomExtendedProp.h"
#include "RotnCtl.h"

#include <cmath>

namespace {

// Marker values in the property cache. The NotSet pair makes writeCachedProperties leave the
// host's value alone, and is also what getColor and getLineWeight answer when the host entity
// cannot be read. The ByStandard pair is replaced by the style services' value when the linetype
// code lies between 1 and 109.
constexpr uint32_t kColorNotSet = 0xFC000000;
constexpr uint32_t kColorByStandard = 0xFF000000;
constexpr int32_t kWeightNotSet = -4;
constexpr int32_t kWeightByStandard = -3;

// True for the class itself but not for classes derived from it, unlike a cast. In
// writeBackPrimitive a derived entity therefore falls through to krsWriteBackShape instead of
// being treated as its base.
bool isExactly(const AcDbEntity* entity, AcRxClass* cls) {
    return entity && entity->isA() == cls;
}

// The count of a view that pairs with its owner: the standard-geometry view or a paired view; -1 for
// any other view, which never ends the pair.
int32_t pairedViewRefCount(IKrEntity* view) {
    if (auto* geometry = dynamic_cast<CBaseStdGeometry*>(view))
        return geometry->viewRefCount();
    if (auto* paired = dynamic_cast<KrsPairedView*>(view))
        return paired->pairedViewRefCount();
    return -1;
}

} // namespace

CKrDbEntity::CKrDbEntity() {
    KRS_REGISTER_CLASS_ID(CKrDbEntity, CLSID_CKrDbEntity);
}

CKrDbEntity::~CKrDbEntity() {
    // A view still linked to this object gives the link up before it goes.
    if (IKrEntity* view = m_pStdGeometry; view && view->m_DbObject == static_cast<IKrDbObject*>(this))
        view->m_DbObject.Detach();
    // The view is released only after its link back has been detached; otherwise its own
    // destruction would release this object a second time while it is being destroyed.
    m_pStdGeometry = nullptr;
    // The map holds plain pointers that this object owns, so each is deleted before RemoveAll
    // drops the entries.
    for (KrsMapIndex i = m_PendingFields.GetHeadIndex(); i < m_PendingFields.GetCount(); ++i)
        delete *m_PendingFields.GetValueAt(i);
    m_PendingFields.RemoveAll();
}

IKrObject* krsNewDbEntityWrapper() {
    CKrDbEntity* entity = new CKrDbEntity; // the platform allocator answers null without memory
    return entity ? static_cast<IKrDbEntity*>(entity) : nullptr;
}

// A null work id keeps the present one, so the wrapper can be pointed at another host entity
// without losing its identity.
void CKrDbEntity::bind(AcDbObjectId id, const krsWorkID& workId) {
    m_acadId = id;
    if (!workId.isNull())
        m_WorkID = workId;
}

// Null both when there is no view and when the view is of another kind, such as a CKrBlockRef.
// Callers take either case to mean that there is no primitive to mirror or write back.
CBaseStdGeometry* CKrDbEntity::stdGeometry() const {
    if (!m_pStdGeometry)
        return nullptr;
    return dynamic_cast<CBaseStdGeometry*>(static_cast<IKrEntity*>(m_pStdGeometry));
}

HRESULT CKrDbEntity::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, IID_IKrDbEntity)) {
        *out = static_cast<IKrDbEntity*>(this);
        AddRef();
        return S_OK;
    }
    // The class id yields a pointer to the concrete class and the interface id one to the
    // interface. With several bases these can be different addresses, so the caller must cast to
    // the type that matches the id it asked for.
    if (IsEqualGUID(id, CLSID_CKrDbEntity)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    return CDbEntityPrototype::QueryInterface(id, out);
}

// The wrapper and its view hold each other; the pair ends when only they hold each other.
ULONG CKrDbEntity::Release() {
    const int32_t count = --m_nRefCount;
    if (count == 0) {
        delete this;
        return 0;
    }
    IKrEntity* view = m_pStdGeometry;
    // One reference left here, with the view's link pointing back, means that the view holds it; a
    // view count of 1 means that only this wrapper holds the view. Example: an outside caller and
    // the view hold the wrapper, count 2. The caller releases, the count drops to 1 and the pair
    // goes, unless someone else still holds the view and its count is 2.
    if (count == 1 && view && view->m_DbObject == static_cast<IKrDbObject*>(this) &&
        pairedViewRefCount(view) == 1) {
        // Both links are detached without releasing, so neither destructor calls Release on the
        // other half.
        m_pStdGeometry.Detach();
        view->m_DbObject.Detach(); // the reference it held is the last one
        delete view;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(count);
}

// Marks the wrapper as being removed, after which update answers S_FALSE until unerase or
// removeFromDocument clears the flag. A view gets the same notice.
void CKrDbEntity::stateHook() {
    m_lStatus |= KRS_DB_REMOVING;
    if (m_pStdGeometry)
        m_pStdGeometry->stateHook();
}

// Makes the host record the entity's state for undo before it is changed. The flag and the stamp
// keep this to one opening per modification: while either shows that the current m_nModCounter is
// covered, the call returns at once.
HRESULT CKrDbEntity::assertNativeWriteEnabled() {
    if ((m_lStatus & KRS_DB_NATIVE_MARKED) || m_nNativeStamp == m_nModCounter)
        return S_OK;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForWrite) != S_OK)
        return E_ACCESSDENIED;
    entity->assertWriteEnabled(true, true);
    m_nNativeStamp = m_nModCounter;
    m_lStatus |= KRS_DB_NATIVE_MARKED;
    return S_OK;
}

// ---- cached properties ---------------------------------------------------------------------------

KrsEntityGeometry* CKrDbEntity::viewPrimitive() const {
    CBaseStdGeometry* view = stdGeometry();
    return view ? view->geometry() : nullptr;
}

// Fills only what the cache lacks, so a value that was set but not yet written survives. After
// setColor, a getLineWeight reads the weight from the host and leaves the new colour alone.
// Fetched values share the cache with set ones, so the next update writes them back too. The
// linetype is left out because its code and its name are two competing entries with getters of
// their own.
bool CKrDbEntity::fetchProperties() {
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return false;
    if (!m_ExtendedProps.hasProperty(kKrGeomPropColor))
        m_ExtendedProps.setIProperty(kKrGeomPropColor,
                                     static_cast<int32_t>(KrColorFromAcCmColor(entity->color())));
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLineWeight))
        m_ExtendedProps.setIProperty(kKrGeomPropLineWeight, KrLineWeightFromAcad(entity->lineWeight()));
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLineTypeScale))
        m_ExtendedProps.setRProperty(kKrGeomPropLineTypeScale, entity->linetypeScale());
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLayer))
        m_ExtendedProps.setSProperty(kKrGeomPropLayer, entity->layer().c_str());
    return true;
}

// This and the other setters change the cache and mirror the value into the view's primitive, so
// both agree before the host is touched. The host entity itself changes only in update.
HRESULT CKrDbEntity::setLayer(const wchar_t* name) {
    writeEnabled();
    m_ExtendedProps.setSProperty(kKrGeomPropLayer, name);
    if (KrsEntityGeometry* primitive = viewPrimitive())
        primitive->setSProperty(kKrGeomPropLayer, name);
    return S_OK;
}

KrsStringW CKrDbEntity::getLayer() {
    // A failed fetch is not reported: the property stays absent and the answer is an empty string.
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLayer))
        fetchProperties();
    const wchar_t* name = m_ExtendedProps.getSProperty(kKrGeomPropLayer);
    return KrsStringW(name ? name : L"");
}

HRESULT CKrDbEntity::setColor(uint32_t color) {
    writeEnabled();
    m_ExtendedProps.setIProperty(kKrGeomPropColor, static_cast<int32_t>(color));
    if (KrsEntityGeometry* primitive = viewPrimitive())
        primitive->m_color = color;
    return S_OK;
}

uint32_t CKrDbEntity::getColor() {
    if (!m_ExtendedProps.hasProperty(kKrGeomPropColor) && !fetchProperties())
        return kColorNotSet;
    return static_cast<uint32_t>(m_ExtendedProps.getIProperty(kKrGeomPropColor));
}

HRESULT CKrDbEntity::setLinetype(int32_t code) {
    writeEnabled();
    m_ExtendedProps.setIProperty(kKrGeomPropLineType, code);
    // writeCachedProperties prefers a name to a code, so a name left from an earlier
    // setLinetypeName would win over the code just set.
    m_ExtendedProps.removeProperty(kKrGeomPropLineTypeName);
    if (KrsEntityGeometry* primitive = viewPrimitive())
        primitive->m_lineType = code;
    return S_OK;
}

int32_t CKrDbEntity::getLinetype() {
    m_ExtendedProps.removeProperty(kKrGeomPropLineTypeName);
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLineType)) {
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
            return 0;
        m_ExtendedProps.setIProperty(kKrGeomPropLineType, krsGetLinetypeCode(entity->linetypeId()));
    }
    return m_ExtendedProps.getIProperty(kKrGeomPropLineType);
}

HRESULT CKrDbEntity::setLinetypeName(const wchar_t* name) {
    writeEnabled();
    // The name is the entry that writeCachedProperties looks at first; the code goes to 0 so that
    // no earlier code stays beside it.
    m_ExtendedProps.setSProperty(kKrGeomPropLineTypeName, name);
    m_ExtendedProps.setIProperty(kKrGeomPropLineType, 0);
    if (KrsEntityGeometry* primitive = viewPrimitive())
        primitive->setSProperty(kKrGeomPropLineTypeName, name);
    return S_OK;
}

KrsStringW CKrDbEntity::getLinetypeName() {
    m_ExtendedProps.setIProperty(kKrGeomPropLineType, 0);
    if (!m_ExtendedProps.getSProperty(kKrGeomPropLineTypeName)) {
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
            return KrsStringW();
        m_ExtendedProps.setSProperty(kKrGeomPropLineTypeName, entity->linetype().c_str());
    }
    return KrsStringW(m_ExtendedProps.getSProperty(kKrGeomPropLineTypeName));
}

HRESULT CKrDbEntity::setLinetypeScale(double scale) {
    writeEnabled();
    m_ExtendedProps.setRProperty(kKrGeomPropLineTypeScale, scale);
    if (KrsEntityGeometry* primitive = viewPrimitive())
        primitive->setRProperty(kKrGeomPropLineTypeScale, scale);
    return S_OK;
}

double CKrDbEntity::getLinetypeScale() {
    // If the host cannot be read the answer is 1.0, the scale that changes nothing.
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLineTypeScale) && !fetchProperties())
        return 1.0;
    return m_ExtendedProps.getRProperty(kKrGeomPropLineTypeScale);
}

HRESULT CKrDbEntity::setLineWeight(int32_t weight) {
    writeEnabled();
    m_ExtendedProps.setIProperty(kKrGeomPropLineWeight, weight);
    if (KrsEntityGeometry* primitive = viewPrimitive())
        primitive->m_lineWeight = weight;
    return S_OK;
}

int32_t CKrDbEntity::getLineWeight() {
    if (!m_ExtendedProps.hasProperty(kKrGeomPropLineWeight) && !fetchProperties())
        return kWeightNotSet;
    return m_ExtendedProps.getIProperty(kKrGeomPropLineWeight);
}

// The host answers hyperlinks through a protocol extension of the entity's class; a class without
// one has none. One level: the hyperlinks of a block's entities do not count for its references.
KrsStringW CKrDbEntity::getHyperlink() {
    KrsStringW link;
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForRead) != S_OK)
        return link;
    // queryX looks for the extension on the entity's run-time class. Without one the cast gives
    // null and the link stays empty.
    if (auto* protocol = AcDbEntityHyperlinkPE::cast(entity->isA()->queryX(AcDbEntityHyperlinkPE::desc()))) {
        // The host allocates the collection and the caller owns it, so it is deleted whether or
        // not it held a link. Only the first link's name is used.
        AcDbHyperlinkCollection* links = nullptr;
        if (protocol->getHyperlinkCollection(entity.get(), links, true, true) == Acad::eOk && links &&
            links->count() > 0)
            link = links->item(0)->name();
        delete links;
    }
    return link;
}

// Each bit selects one property: 0x1 colour, 0x2 line weight, 0x4 linetype code, 0x8 layer, 0x10
// linetype scale. So 0x9 copies colour and layer. They go through the setters and reach the host
// only with the next update.
HRESULT CKrDbEntity::copyPropertiesFrom(IKrDbEntity* from, uint32_t flags) {
    if (!from)
        return E_POINTER;
    if (flags & 0x1)
        setColor(from->getColor());
    if (flags & 0x2)
        setLineWeight(from->getLineWeight());
    if (flags & 0x4)
        setLinetype(from->getLinetype());
    if (flags & 0x8)
        setLayer(from->getLayer());
    if (flags & 0x10)
        setLinetypeScale(from->getLinetypeScale());
    // With 0x80 the views copy from each other as well, provided both wrappers have one, and the
    // view's result becomes the result of the whole call.
    if ((flags & 0x80) && m_pStdGeometry && from->m_pStdGeometry)
        return m_pStdGeometry->copyPropertiesFrom(from->m_pStdGeometry, flags);
    return S_OK;
}

// ---- erasing -------------------------------------------------------------------------------------

HRESULT CKrDbEntity::erase() {
    if (m_lStatus & KRS_DB_LOCKED)
        return E_ACCESSDENIED;
    CDbEntityPrototype::erase();
    HRESULT hr = E_FAIL;
    {
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(m_acadId, AcDb::kForWrite) != S_OK)
            return E_FAIL;
        if (entity->erase(true) == Acad::eOk) {
            // Only the document link is cleared. m_acadId stays, because unerase needs it to open
            // the erased host entity again.
            m_DocumentID = krsWorkID();
            hr = S_OK;
        }
    }
    if (gpKrsTransactionManager)
        gpKrsTransactionManager->redrawEntity(m_acadId);
    return hr;
}

// Unlike erase, this ends the tie to the host entity: the ids are unbound and m_acadId is cleared,
// so unerase cannot bring it back through this wrapper.
HRESULT CKrDbEntity::removeFromDocument() {
    if (CDbEntityPrototype::removeFromDocument() != S_OK)
        return E_FAIL;
    // Set while the host erases, so that an update arriving in the meantime answers S_FALSE
    // instead of writing to the entity.
    m_lStatus |= KRS_DB_REMOVING;
    {
        KrsOpenedObject<AcDbEntity> entity;
        if (entity.open(m_acadId, AcDb::kForWrite) == S_OK && entity->erase(true) == Acad::eOk)
            m_DocumentID = krsWorkID();
    }
    // Must come before m_acadId is cleared, since unbind needs both halves of the pair.
    if (gpIdsManager)
        gpIdsManager->unbind(m_WorkID, m_acadId, true);
    m_acadId = AcDbObjectId();
    m_lStatus &= ~KRS_DB_REMOVING;
    return S_OK;
}

HRESULT CKrDbEntity::unerase() {
    AcDbEntity* entity = nullptr;
    // Shared by the failure paths: a host entity that cannot be opened or restored is treated as
    // gone, so its binding is dropped and the wrapper is left without a host id.
    const auto forget = [this] {
        if (gpIdsManager)
            gpIdsManager->unbind(m_WorkID, m_acadId, true);
        m_acadId = AcDbObjectId();
        return E_FAIL;
    };
    // The last argument lets an erased object be opened, which an ordinary opening refuses.
    if (acdbOpenObject(entity, m_acadId, AcDb::kForWrite, true) != Acad::eOk)
        return forget();
    if (!entity->isErased()) {
        entity->close();
        return S_FALSE;
    }
    if (entity->erase(false) != Acad::eOk) {
        entity->close();
        return forget();
    }
    entity->close();
    // The entity is closed and the flag cleared before update, which opens the entity for write
    // itself and would return S_FALSE with the flag still set.
    m_lStatus &= ~KRS_DB_REMOVING;
    update();
    return S_OK;
}

// ---- update --------------------------------------------------------------------------------------

void CKrDbEntity::writeCachedProperties(AcDbEntity* entity, bool& scaleSet, double& scale) {
    if (m_ExtendedProps.GetSize() == 0)
        return;
    AcDbDatabase* database = entity->database();
    if (const wchar_t* layer = m_ExtendedProps.getSProperty(kKrGeomPropLayer)) {
        AcDbObjectId layerId;
        if (!krsGetLayerId(layerId, layer, true, database).isNull())
            entity->setLayer(layerId);
    }
    if (m_ExtendedProps.hasProperty(kKrGeomPropLineTypeScale)) {
        scaleSet = true;
        scale = m_ExtendedProps.getRProperty(kKrGeomPropLineTypeScale);
    }
    // The linetype is settled before colour and weight because their by-standard values depend on
    // its code. It stays 0 when a name is not found, and then no by-standard value is looked up.
    int32_t lt = 0;
    if (const wchar_t* name = m_ExtendedProps.getSProperty(kKrGeomPropLineTypeName)) {
        AcDbObjectId linetypeId;
        if (!KrGetLinetypeId(linetypeId, name, database).isNull()) {
            entity->setLinetype(linetypeId);
            lt = krsGetLinetypeCode(linetypeId);
        }
    } else if (m_ExtendedProps.hasProperty(kKrGeomPropLineType)) {
        lt = m_ExtendedProps.getIProperty(kKrGeomPropLineType);
        AcDbObjectId linetypeId;
        if (!krsGetLinetypeId(linetypeId, lt, database).isNull())
            entity->setLinetype(linetypeId);
    }
    KrsStyleServices* styles = krsStyleServices();
    if (m_ExtendedProps.hasProperty(kKrGeomPropColor)) {
        uint32_t color = static_cast<uint32_t>(m_ExtendedProps.getIProperty(kKrGeomPropColor));
        if (color != kColorNotSet) {
            // Example: code 5 with kColorByStandard takes standardColor(5, m_nStandard), while
            // code 0 or 110 passes the marker on unchanged. The line weight below follows the same
            // rule.
            if (color == kColorByStandard && lt > 0 && lt < 110 && styles)
                color = styles->standardColor(lt, m_nStandard);
            entity->setColor(KrColorToAcCmColor(color));
        }
    }
    if (m_ExtendedProps.hasProperty(kKrGeomPropLineWeight)) {
        int32_t weight = m_ExtendedProps.getIProperty(kKrGeomPropLineWeight);
        if (weight != kWeightNotSet) {
            if (weight == kWeightByStandard && lt > 0 && lt < 110 && styles)
                weight = styles->standardLineWeight(lt, m_nStandard);
            entity->setLineWeight(krsToAcDbLineWeight(weight));
        }
    }
    // Emptied once written, so that getters read the host again and a later update does not repeat
    // old values.
    m_ExtendedProps.RemoveAll();
}

// Copies the view's geometry to the host, but only if the view was modified since the last refresh
// or write. Each direct branch needs both the primitive kind and the exact host class to match;
// every other combination goes to krsWriteBackShape.
void CKrDbEntity::writeBackPrimitive(AcDbEntity* entity) {
    CBaseStdGeometry* view = stdGeometry();
    KrsEntityGeometry* primitive = view ? view->geometry() : nullptr;
    if (!primitive || !view->modified())
        return;
    view->setModified(false);
    const int32_t kind = primitive->geometryType();
    if (kind == kKrsLine && isExactly(entity, AcDbLine::desc())) {
        auto* line = static_cast<AcDbLine*>(entity);
        line->setStartPoint(toAcGePoint3d(primitive->line()->startPoint()));
        line->setEndPoint(toAcGePoint3d(primitive->line()->endPoint()));
    } else if (kind == kKrsCircArc && isExactly(entity, AcDbArc::desc())) {
        auto* arc = static_cast<AcDbArc*>(entity);
        const KrGeCircArc3d& source = *primitive->circArc();
        arc->setCenter(toAcGePoint3d(source.center()));
        arc->setRadius(source.radius());
        // The primitive measures its angles from refVec, the host arc from its X axis, so the
        // direction of refVec is added. With refVec (0, 1), a start of 0 and an end of pi/2 become
        // pi/2 and pi.
        const double reference = std::atan2(source.refVec().y, source.refVec().x);
        arc->setStartAngle(reference + source.startAng());
        arc->setEndAngle(reference + source.endAng());
    } else if (kind == kKrsPoint && isExactly(entity, AcDbPoint::desc())) {
        static_cast<AcDbPoint*>(entity)->setPosition(toAcGePoint3d(*primitive->point()));
    } else if (kind == kKrsCircArc && isExactly(entity, AcDbCircle::desc())) {
        auto* circle = static_cast<AcDbCircle*>(entity);
        const KrGeCircArc3d& source = *primitive->circArc();
        circle->setCenter(toAcGePoint3d(source.center()));
        circle->setRadius(source.radius());
        circle->setNormal(toAcGeVector3d(source.normal()));
    } else if (kind == kKrsEllipticArc && isExactly(entity, AcDbEllipse::desc())) {
        const KrGeEllipArc3d& source = *primitive->ellipArc();
        const double major = source.majorRadius(), minor = source.minorRadius();
        // The host does not accept a ratio of zero, so a flat ellipse gets a tiny one instead.
        // Radii of 10 and 5 give 0.5.
        const double ratio = minor == 0.0 ? 1e-6 : minor / major;
        // Turns the primitive's ellipse parameters into the true angles at the centre that the
        // host's set expects. With radii 10 and 5, a parameter of 45 degrees becomes atan2(3.54,
        // 7.07), about 26.6 degrees.
        double start = std::atan2(minor * std::sin(source.startAng()), major * std::cos(source.startAng()));
        double end = std::atan2(minor * std::sin(source.endAng()), major * std::cos(source.endAng()));
        // A full ellipse from 0 to 2 pi gives the same atan2 result at both ends. Adding a full
        // turn keeps it closed instead of letting it shrink to nothing.
        if (std::fabs(start - end) < 1e-4)
            end = start + 2 * M_PI;
        static_cast<AcDbEllipse*>(entity)->set(toAcGePoint3d(source.center()),
                                               toAcGeVector3d(source.normal()),
                                               toAcGeVector3d(source.majorAxis() * major), ratio, start, end);
    } else {
        krsWriteBackShape(entity, *primitive);
    }
}

// Writes everything pending to the host: reactors, cached properties, visibility, scale, geometry,
// then extended data. A locked layer gives KRS_E_ENTITY_LOCKED; a wrapper that is unmodified or
// being removed gives S_FALSE. S_OK also covers a wrapper that has no host entity yet.
HRESULT CKrDbEntity::update() {
    if (m_lStatus & KRS_DB_LOCKED)
        return KRS_E_ENTITY_LOCKED;
    if ((m_lStatus & KRS_DB_REMOVING) || !(m_lStatus & KRS_DB_MODIFIED))
        return S_FALSE;
    assertNativeWriteEnabled();
    CDbEntityPrototype::update();
    if (m_acadId.isNull())
        return S_OK;
    CBaseStdGeometry* view = stdGeometry();
    if (AcDbDatabase* database = m_acadId.database()) {
        krsGeomEntArray none;
        // Runs while the cache is still full, since writeCachedProperties empties it further down.
        krsPrepareStylesForGeometry(database, view ? view->geometryList() : none, &m_ExtendedProps, nullptr,
                                    nullptr);
    }
    KrsOpenedObject<AcDbEntity> entity;
    if (entity.open(m_acadId, AcDb::kForWrite) != S_OK)
        return S_OK;
    entity->recordGraphicsModified(true);
    if (m_lStatus & KRS_DB_REACTORS_MODIFIED)
        syncPersistentReactors(entity.get());
    bool scaleSet = false;
    double scale = 1.0;
    writeCachedProperties(entity.get(), scaleSet, scale);
    // 100 stands for visible and 0 for invisible; -1 means that nothing is pending, so the value
    // is written once.
    if (m_nPendingVisibility == 0 || m_nPendingVisibility == 100) {
        entity->setVisibility(m_nPendingVisibility == 100 ? AcDb::kVisible : AcDb::kInvisible);
        m_nPendingVisibility = -1;
    }
    if (KrOSKALikeScale(nullptr, 0x8000)) {
        // The drawing's global scale is divided out only when there is neither a standard view nor
        // a cached scale. A native scale of 2 with an ltscale of 4 is then written as 0.5; in the
        // other cases the divisor is 1.
        const double divisor =
            (view || scaleSet) ? 1.0 : (entity->database() ? entity->database()->ltscale() : 1.0);
        entity->setLinetypeScale((scaleSet ? scale : m_dNativeLinetypeScale) / divisor);
    } else if (scaleSet) {
        entity->setLinetypeScale(scale);
    }
    writeBackPrimitive(entity.get());
    if (m_lStatus & KRS_DB_XDATA_MODIFIED) {
        krsWritePropertiesToXData(entity.get(), KRS_XDATA_APPLICATION, m_XDataNames, m_XDataValues);
        m_lStatus &= ~KRS_DB_XDATA_MODIFIED;
    }
    // Closed before the graphics are flushed, so the flush does not meet an entity still open for
    // write.
    entity.close();
    if (gpKrsTransactionManager)
        gpKrsTransactionManager->flushGraphics();
    return S_OK;
}

// ---- refresh from the host -----------------------------------------------------------------------

void CKrDbEntity::primeView(AcDbEntity* entity) {
    m_lStatus |= KRS_DB_EXTENTS_DIRTY;
    CBaseStdGeometry* view = stdGeometry();
    KrsEntityGeometry primitive;
    if (view && view->geometry())
        primitive = *view->geometry();
    if (krsGetEntityGeometry(primitive, entity) != S_OK)
        return;
    if (!view) {
        const bool multiline = isExactly(entity, AcDbMText::desc()) ||
                               (entity->isA() && std::wcscmp(entity->isA()->name(), L"KrDbMarker") == 0);
        CBaseStdGeometry* created = new CBaseStdGeometry(multiline ? IID_KrMTextType : IID_IUnknown);
        if (!created)
            return;
        // The view takes a counted link to the wrapper, while Attach takes over the reference the
        // new view starts with and adds none. Release relies on this: a view that nobody else
        // holds must have a count of 1.
        created->m_DbObject = static_cast<IKrDbObject*>(this);
        m_pStdGeometry.Attach(static_cast<IKrCdEntity*>(created));
        view = created;
    }
    primitive.m_color = KrColorFromAcCmColor(entity->color());
    primitive.m_lineWeight = KrLineWeightFromAcad(entity->lineWeight());
    primitive.m_lineType = krsGetLinetypeCode(entity->linetypeId());
    m_dNativeLinetypeScale = entity->linetypeScale();
    // The part number is the one extended property carried over the clearing; the rest would be
    // older values lying beside the host's fresh ones.
    const bool keepPart = primitive.hasProperty(kKrGeomPropPartNumber);
    const int32_t part = primitive.getIProperty(kKrGeomPropPartNumber);
    primitive.extendedProperties().RemoveAll();
    if (keepPart)
        primitive.setIProperty(kKrGeomPropPartNumber, part);
    view->setGeometry(primitive);
    if (!view->isCurveLike()) {
        view->m_nFlags = 0;
        view->m_Geometry = view->geometryList();
    }
    // Cleared last, because geometry that has just come from the host must not count as an edit
    // that the next update writes back.
    view->setModified(false);
}

// Here the host wins: the cache is dropped first, even if the opening below then fails, so values
// set but not yet written by update are lost.
HRESULT CKrDbEntity::updateFromNative() {
    m_ExtendedProps.RemoveAll();
    KrsOpenedObject<AcDbEntity> entity;
    const HRESULT hr = entity.open(m_acadId, AcDb::kForRead);
    if (hr != S_OK)
        return hr;
    if (gpIdsManager)
        m_DocumentID = gpIdsManager->getKrsIdByAcadId(entity->ownerId(), true);
    // The host's own visibility is stored in the pending field, so the next update writes the same
    // state back unless it is changed in between.
    m_nPendingVisibility = entity->visibility() == AcDb::kVisible ? 100 : 0;
    if (!krsIsPlatformEntity(entity.get())) {
        primeView(entity.get());
        primeHostViews(entity.get());
    }
    // Starts as true so that a layer that cannot be opened counts as locked; update and erase then
    // refuse to touch the entity.
    bool locked = true;
    {
        KrsOpenedObject<AcDbLayerTableRecord> layer;
        if (layer.open(entity->layerId(), AcDb::kForRead) == S_OK)
            locked = layer->isLocked();
    }
    if (locked)
        m_lStatus |= KRS_DB_LOCKED;
    else
        m_lStatus &= ~KRS_DB_LOCKED;
    refreshReferences(entity.get());
    krsReadPropertiesFromXData(entity.get(), KRS_XDATA_APPLICATION, m_XDataNames, m_XDataValues);
    return S_OK;
}
