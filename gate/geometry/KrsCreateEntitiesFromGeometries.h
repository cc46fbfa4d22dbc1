// Lists of platform geometry and platform curves as new host entities: what exploding or exporting a
// platform object makes of its primitives.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeomPartState.h"
#include "host_api.h"
#include "windows.h"

// The part id property of a primitive (integer) that its part state is looked up by.
constexpr int32_t KRS_PROP_PART_ID = 256;

// Appends to `out`, in creation order, the host entities (the caller's) of the primitives: points are
// skipped; hidden parts are left out, or drawn in the hidden-lines colour when hidden lines are shown;
// texts give their background mask as a wipeout and then their sub-geometries (or the text itself);
// a filled hatch gives a "SOLID" hatch of the fill colour before the hatch; repeated shapes give their
// dashes and their elements along the path. `transform` (may be null) moves every entity made.
// Always 0: a primitive that does not convert is skipped.
HRESULT krsCreateEntitiesFromGeometries(AcArray<void*>& out, const krsGeomEntArray& geometries, int standard,
                                        AcDbEntity* reference, const KrGeMatrix3d* transform,
                                        const KrGeomPartStateArray* partStates, double linetypeScaleFactor);
// Appends the host entities of one curve with the attributes of `attributes`: a line segment, a
// circular or elliptic arc, each segment of a polyline (the platform's composite curve). E_FAIL (with
// the report) for a null curve and for a curve of any other class; else 0.
HRESULT krsCreateEntitiesFromCurve(AcArray<void*>& out, const KrGeCurve3d* pCurve,
                                   const KrsEntityGeometry& attributes, int standard, AcDbEntity* reference,
                                   const AcGeMatrix3d* transform);
