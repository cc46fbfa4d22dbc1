// The parts of the platform's standard-geometry view (CBaseStdGeometry) that this library supplies:
// its covering, its write access and edit hook, and its named properties. The view itself (its
// construction, identity, stream, transform and tear-offs) is compiled by its users; its header code
// calls these exports with its entity part and the geometry it holds.
//
// Properties by the kind of the held geometry: every kind answers "Kind" (an integer, the geometry
// kind); a line adds "Length"; a circular arc "Radius"; a point "X", "Y" and "Z". Lengths and
// coordinates are doubles; "Radius" can be set (a positive double).
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "KRSVariant.h"

#define ROTNCTL_STD_GEOMETRY_API __attribute__((visibility("default")))

// The covering geometry becomes the entity's geometry (geometry A of the IKrCdEntity part). S_OK.
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_updateCovering(IKrCdEntity* part);
// The owner's write access (its IKrDbObject writeEnabled); S_OK without an owner.
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_writeEnabled(IKrEntity* part);
// Editing at a point is not offered by plain geometry: E_NOTIMPL.
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_onEdit(IKrEntity* part, const KrGePoint3d& point,
                                                         long flags);
// The named properties of `geometry` (null: none).
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_getProperties(const KrsEntityGeometry* geometry,
                                                                KrsArray<KrsStringW>& names);
// The value is made empty first; E_FAIL for a name the kind does not have.
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_getProperty(const KrsEntityGeometry* geometry,
                                                              const wchar_t* name, KRSVariant& value);
// E_FAIL for a name the kind does not have or that cannot be set, E_INVALIDARG for a bad value;
// S_OK with the geometry changed.
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_setProperty(KrsEntityGeometry* geometry,
                                                              const wchar_t* name, const KRSVariant& value);
ROTNCTL_STD_GEOMETRY_API HRESULT CBaseStdGeometry_getPropertyInfo(const KrsEntityGeometry* geometry,
                                                                  const wchar_t* name, KrPropertyInfo& info);
