/*
 * Presents one held geometry variant as a platform entity whose type follows from that variant at
 * the time of the call. An interface query tries the tear-offs, then the object's own ids, then
 * the owner under a recursion guard. Element 0 of m_GeometryA is the held geometry, and m_Geometry
 * is a second list that some operations copy to or from it. The view is built empty, so
 * setGeometry or a stream read has to fill it before geometry() returns anything but null. Edits
 * set m_bModified, and property and transform edits ask for write access first.
 */
#include "geometry/CBaseStdGeometry.h"

#include "kernel/KrsGuardedQuery.h"
#include "KrStdGeometryPrototype.h"

CBaseStdGeometry::CBaseStdGeometry(REFIID extraType) {
    m_dCdValue = -100000.0;
    m_nFlags = 4;
    KRS_REGISTER_CLASS_ID(CBaseStdGeometry, CLSID_CBaseStdGeometry);
    // IID_IUnknown stands for no extra type. The base class's isKindOf is named outright because
    // the override would look at the geometry, which is still empty here.
    if (!IsEqualGUID(extraType, IID_IUnknown) && !IKrObject::isKindOf(extraType))
        registerInterface(extraType, static_cast<IKrObject*>(this));
}

KrsEntityGeometry* CBaseStdGeometry::geometry() const {
    return m_GeometryA.GetSize() ? &const_cast<krsGeomEntArray&>(m_GeometryA)[0] : nullptr;
}

// The view counts as modified as soon as the pointer is handed out, whether or not the caller then
// writes.
KrsEntityGeometry* CBaseStdGeometry::geometryForWrite() {
    m_bModified = true;
    return geometry();
}

HRESULT CBaseStdGeometry::setGeometry(const KrsEntityGeometry& geometry) {
    m_bModified = true;
    if (m_GeometryA.GetSize() == 0)
        m_GeometryA.Add(geometry);
    else
        m_GeometryA[0] = geometry;
    return S_OK;
}

int32_t CBaseStdGeometry::kind() const {
    const KrsEntityGeometry* held = geometry();
    return held ? held->geometryType() : 0;
}

// An empty list is not curve-like, but a held variant of kind 0 is. The answer decides whether
// IKrCdEntity is offered and whether m_Geometry is used for the geometry.
bool CBaseStdGeometry::isCurveLike() const {
    if (m_GeometryA.GetSize() == 0)
        return false;
    switch (kind()) {
    case 0:
    case kKrsLine:
    case kKrsCircArc:
    case kKrsEllipticArc:
    case kKrsPolyline:
    case kKrsHatch:
        return true;
    default:
        return false;
    }
}

bool CBaseStdGeometry::isClosedArc() const {
    const KrsEntityGeometry* held = geometry();
    return held && held->geometryType() == kKrsCircArc && held->circArc()->isClosed();
}

MComQIPtr<IKrDbEntity> CBaseStdGeometry::ownerEntity() const {
    if (!m_DbObject)
        return nullptr;
    return MComQIPtr<IKrDbEntity>(static_cast<IKrDbObject*>(m_DbObject));
}

// Unlike setGeometry this leaves m_bModified as it was, and it drops the extended properties that
// came with the copied geometry.
void CBaseStdGeometry::replaceGeometry(const KrsEntityGeometry& geometry) {
    if (m_GeometryA.GetSize() == 0)
        m_GeometryA.Add(geometry);
    else
        m_GeometryA[0] = geometry;
    m_GeometryA[0].extendedProperties().RemoveAll();
    // Tested after the replacement, so the new geometry decides: a spline or text is copied to
    // m_Geometry as well, while a line or arc leaves that list and the flags untouched.
    if (!isCurveLike()) {
        m_nFlags = 0;
        m_Geometry = m_GeometryA;
    }
}

void CBaseStdGeometry::ownerWriteEnabled() {
    if (m_DbObject)
        m_DbObject->writeEnabled();
}

HRESULT CBaseStdGeometry::QueryInterface(REFIID id, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(id, CLSID_CBaseStdGeometry)) {
        *out = this;
        AddRef();
        return S_OK;
    }
    // S_FALSE alone means that no tear-off matches and lets the query go on; a tear-off that
    // matched but could not be made ends it with its error.
    const HRESULT tearOff = queryTearOff(id, out);
    if (tearOff != S_FALSE)
        return tearOff;
    if (isCurveLike() && IsEqualGUID(id, IID_IKrCdEntity)) {
        *out = static_cast<IKrCdEntity*>(this);
        AddRef();
        return S_OK;
    }
    return queryEntity(id, out);
}

HRESULT CBaseStdGeometry::queryTearOff(REFIID id, void** out) {
    return krsCreateGeometryTearOff(this, id, out);
}

HRESULT CBaseStdGeometry::queryEntity(REFIID id, void** out) {
    static const char implementation = 0; // its address is this query's key in the recursion register
    if (SUCCEEDED(IKrObject::QueryInterface(id, out)))
        return S_OK;
    if (IsEqualGUID(id, IID_IKrEntity)) {
        *out = static_cast<IKrEntity*>(this);
        AddRef();
        return S_OK;
    }
    if (!m_DbObject)
        return E_NOINTERFACE;
    // The owner may pass the query back to this view, so the call runs under the guard. A failure
    // code of the owner is reported as E_NOINTERFACE.
    return krsGuardedQuery(static_cast<IKrObject*>(this), id, &implementation, out, [&] {
        const HRESULT hr = m_DbObject->QueryInterface(id, out);
        return SUCCEEDED(hr) ? hr : E_NOINTERFACE;
    });
}

// The view and its owner hold each other; the pair ends when only they hold each other.
ULONG CBaseStdGeometry::Release() {
    return krsReleasePairedView(this, m_nRefCount);
}

// The type can change during the view's life: an arc edited into a full circle answers
// IID_IKrCircle from then on, so callers should not keep an earlier answer.
const IID& CBaseStdGeometry::getIID() {
    switch (kind()) {
    case kKrsPoint:
        return IID_IKrPoint;
    case kKrsLine:
        return IID_IKrLine;
    case kKrsCircArc:
        return isClosedArc() ? IID_IKrCircle : IID_IKrArc;
    case kKrsEllipticArc:
        return IID_IKrEllipticArc;
    case kKrsSpline:
        return IID_IKrSpline;
    case kKrsPolyline:
        return IID_IKrPolyline;
    case kKrsXLine:
        return IID_IKrXLine;
    case kKrsRay:
        return IID_IKrRay;
    case kKrsText:
        return IID_IKrText;
    case kKrsHatch:
        return IID_IKrHatch;
    default:
        return IID_IKrGeometry;
    }
}

const krsWorkID& CBaseStdGeometry::getWorkID() {
    return m_DbObject ? m_DbObject->getWorkID() : krsNullWorkID;
}

// Agrees with getIID and QueryInterface: the exact type follows the held variant, and IKrCdEntity
// is claimed under the same isCurveLike condition. IID_IKrCurve depends on whether the variant
// yields a curve.
bool CBaseStdGeometry::isKindOf(REFIID id) const {
    auto* self = const_cast<CBaseStdGeometry*>(this);
    if (IsEqualGUID(id, IID_IKrGeometry) || IsEqualGUID(id, self->getIID()))
        return true;
    const KrsEntityGeometry* held = geometry();
    if (IsEqualGUID(id, IID_IKrCurve) && held && held->curve())
        return true;
    if (IsEqualGUID(id, CLSID_CBaseStdGeometry))
        return true;
    if (IsEqualGUID(id, IID_IKrCdEntity) || IsEqualGUID(id, IID_KrAlienCurveKind))
        return isCurveLike();
    return IKrObject::isKindOf(id);
}

HRESULT CBaseStdGeometry::updateCovering() {
    return CBaseStdGeometry_updateCovering(this);
}

HRESULT CBaseStdGeometry::writeToStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    // Writes the version header alone; readFromStream must read the same three numbers back.
    stream->beginWrite(1, 0, 0);
    return S_OK;
}

HRESULT CBaseStdGeometry::readFromStream(IKrsStream* stream) {
    if (!stream)
        return E_POINTER;
    int32_t major = 0, minor = 0, patch = 0;
    stream->readHeader(&major, &minor, &patch);
    // On a view with no held geometry isCurveLike is false, so the first element of m_Geometry, if
    // there is one, becomes the held geometry.
    if (!isCurveLike() && m_Geometry.GetSize() > 0) {
        m_GeometryA.SetSize(1);
        m_GeometryA[0] = m_Geometry[0];
    }
    return S_OK;
}

HRESULT CBaseStdGeometry::transformBy(const KrGeMatrix3d& matrix) {
    CBaseStdGeometry_writeEnabled(this);
    m_bModified = true;
    if (KrsEntityGeometry* held = geometry())
        held->transformBy(matrix);
    // Both lists get the same matrix, since m_Geometry holds copies that would otherwise stay at
    // the old place.
    for (int i = 0; i < m_Geometry.GetSize(); ++i)
        m_Geometry[i].transformBy(matrix);
    return S_OK;
}

HRESULT CBaseStdGeometry::getProperties(KrsArray<KrsStringW>& names) {
    return CBaseStdGeometry_getProperties(geometry(), names);
}

HRESULT CBaseStdGeometry::getProperty(const wchar_t* name, KRSVariant& value) {
    return CBaseStdGeometry_getProperty(geometry(), name, value);
}

HRESULT CBaseStdGeometry::setProperty(const wchar_t* name, const KRSVariant& value) {
    // Write access is requested before the change, but the view is marked modified just on S_OK;
    // other codes leave the flag as it was.
    ownerWriteEnabled();
    const HRESULT hr = CBaseStdGeometry_setProperty(geometry(), name, value);
    if (hr == S_OK)
        m_bModified = true;
    return hr;
}

HRESULT CBaseStdGeometry::getPropertyInfo(const wchar_t* name, KrPropertyInfo& info) {
    return CBaseStdGeometry_getPropertyInfo(geometry(), name, info);
}
