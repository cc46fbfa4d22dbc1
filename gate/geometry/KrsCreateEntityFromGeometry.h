// Platform geometry as new host entities: one builder per kind, each also usable on an existing
// entity, and the wipeout made from a contour.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeomPartState.h"
#include "host_api.h"
#include "windows.h"

class krsText;

// A new host entity (not in any database; the caller owns it) for the geometry, with the geometry's
// attributes applied (reference: the fallback attributes and the arrows' database; partState may be
// null). E_FAIL and a null entity for kinds without a builder (points, rays, infinite lines, ...),
// for an empty text and for a builder that fails.
HRESULT krsCreateEntityFromGeometry(AcDbEntity*& entity, const KrsEntityGeometry& geometry, int standard,
                                    AcDbEntity* reference, const KrGeomPartState* partState);
// The arc with its angles measured from the host's axis of its plane. False for a null arc.
bool krsArcToAcDbArc(const KrGeCircArc3d& arc, AcDbArc* pArc);
// Rebuilds the lightweight polyline from the platform polyline: elevation rounded to 1e-7; a polyline
// out of its first point's level plane takes the platform normal. E_INVALIDARG without vertices.
HRESULT krsConvertPline3dToPolyline(AcDbPolyline* pPolyline, const krsPline3d& poly);
// The text's placement, style, sizes, alignment and string.
HRESULT krsTextToAcDbText(AcDbText* pText, const krsText& text);
// Only the contents.
HRESULT krsTextToAcDbMText(AcDbMText* pMText, const krsText& text);
// Fit data when the curve has it, else its definition. E_FAIL for a null spline.
HRESULT krsSplineToAcDbSpline(AcDbSpline* pS, const KrGeNurbCurve3d& curve);
// A wipeout over the closed contour (transformed first when a matrix is given), sampled every `step`
// (0: the contour's larger extent / 400), with the reference's attributes and a white colour.
// E_FAIL for a contour of at most two vertices or an open one.
HRESULT krsCreateWipeoutFromContour(AcDbEntity*& entity, const krsPline3d& _contour, int standard,
                                    AcDbEntity* reference, const KrGeMatrix3d* transform, double step);
