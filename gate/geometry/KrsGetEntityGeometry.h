// Host entities as platform geometry: the one way the platform sees the shape of plain host
// entities (wrappers, explode, pseudo entities, the low-level gate all go through it).
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "host_api.h"
#include "windows.h"

// The entity's geometry as the variant's content and kind (hatches also get extended property 256 =
// 1); the variant's colour, linetype code and line weight stay as they were. Classes are taken by
// exact class (a class derived from a listed one is not converted; the pseudo entities count as their
// host classes): line, arc, circle, point, lightweight and 2D polyline, text, multiline text and
// marker, hatch, ellipse, spline, ray and infinite line. 0 for a converted entity (or the polyline
// and hatch conversions' result); E_FAIL for any other class, the variant unchanged.
HRESULT krsGetEntityGeometry(KrsEntityGeometry& geometry, AcDbEntity* entity);
// The same, then the variant's colour, line weight and linetype code are the entity's (as platform
// codes). E_FAIL when the entity does not convert.
HRESULT krsGetEntityGeometryWithStyle(KrsEntityGeometry& geometry, AcDbEntity* entity);
// A spline as a platform NURBS curve: through its fit points when it has them, else from its
// definition. E_FAIL for a null spline.
HRESULT krsSplineFromAcDbSpline(KrsEntityGeometry& splineGeometry, AcDbSpline* pS);
// Base point and unit direction; the variant is emptied first; E_INVALIDARG for a null entity.
HRESULT krsRayFromAcDbRay(AcDbRay* ray, KrsEntityGeometry& geometry);
HRESULT krsXLineFromAcDbXline(AcDbXline* xline, KrsEntityGeometry& geometry);
