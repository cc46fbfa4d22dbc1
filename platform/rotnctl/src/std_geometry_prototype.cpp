// The standard-geometry view's library parts: covering, write access and the named properties.
#include "KrStdGeometryPrototype.h"

#include <cwchar>

namespace {

// A null name matches nothing, so the property functions need no null check of their own.
bool named(const wchar_t* name, const wchar_t* wanted) {
    return name && std::wcscmp(name, wanted) == 0;
}

// The one place that says which geometry has which property. The functions below rely on it before
// they use line(), circArc() or point().
bool hasProperty(const KrsEntityGeometry& geometry, const wchar_t* name) {
    if (named(name, L"Kind"))
        return true;
    switch (geometry.geometryType()) {
    case kKrsLine:
        return named(name, L"Length");
    case kKrsCircArc:
        return named(name, L"Radius");
    case kKrsPoint:
        return named(name, L"X") || named(name, L"Y") || named(name, L"Z");
    default:
        return false;
    }
}

} // namespace

HRESULT CBaseStdGeometry_updateCovering(IKrCdEntity* part) {
    if (!part)
        return E_POINTER;
    part->m_GeometryA = part->m_Geometry;
    return S_OK;
}

HRESULT CBaseStdGeometry_writeEnabled(IKrEntity* part) {
    // Without a database object there is nothing to open for writing, which counts as success.
    if (!part || !part->m_DbObject)
        return S_OK;
    return part->m_DbObject->writeEnabled();
}

HRESULT CBaseStdGeometry_onEdit(IKrEntity*, const KrGePoint3d&, long) {
    return E_NOTIMPL;
}

// The names come in the fixed order of the list below, so a line gives Kind, Length and a point
// gives Kind, X, Y, Z. The array is emptied even when there is no geometry.
HRESULT CBaseStdGeometry_getProperties(const KrsEntityGeometry* geometry, KrsArray<KrsStringW>& names) {
    names.RemoveAll();
    if (!geometry)
        return S_FALSE;
    for (const wchar_t* name : {L"Kind", L"Length", L"Radius", L"X", L"Y", L"Z"})
        if (hasProperty(*geometry, name))
            names.Add(KrsStringW(name));
    return S_OK;
}

HRESULT CBaseStdGeometry_getProperty(const KrsEntityGeometry* geometry, const wchar_t* name,
                                     KRSVariant& value) {
    value.clear();
    // This check makes the accessors below fit the geometry's type: "Radius" on a line ends here.
    if (!geometry || !hasProperty(*geometry, name))
        return E_FAIL;
    if (named(name, L"Kind"))
        value.setInt(geometry->geometryType());
    else if (named(name, L"Length"))
        value.setDouble(geometry->line()->length());
    else if (named(name, L"Radius"))
        value.setDouble(geometry->circArc()->radius());
    else {
        // Only X, Y and Z can get this far, so what is neither X nor Y is Z.
        const KrGePoint3d point = *geometry->point();
        value.setDouble(named(name, L"X") ? point.x : named(name, L"Y") ? point.y : point.z);
    }
    return S_OK;
}

HRESULT CBaseStdGeometry_setProperty(KrsEntityGeometry* geometry, const wchar_t* name,
                                     const KRSVariant& value) {
    // Radius is the one property that can be set, and hasProperty accepts it just for a circular
    // arc.
    if (!geometry || !named(name, L"Radius") || !hasProperty(*geometry, name))
        return E_FAIL;
    // Written as a negated comparison so that NaN is refused along with 0 and negative numbers. An
    // integer value is refused too, as its type is not double.
    if (value.type() != kKrsVtDouble || !(value.getDouble() > 0.0))
        return E_INVALIDARG;
    geometry->circArc()->setRadius(value.getDouble());
    return S_OK;
}

HRESULT CBaseStdGeometry_getPropertyInfo(const KrsEntityGeometry*, const wchar_t*, KrPropertyInfo&) {
    return E_NOTIMPL;
}
