// Hatches and polylines between the host and the platform: a host hatch as a platform hatch and
// back, and a host lightweight or old-style 2D polyline as a platform polyline.
#pragma once

#include "KRSGeometry/krsHatch.h"
#include "host_api.h"
#include "krsPline3d.h"
#include "windows.h"

class CEntCvt {
public:
    // The host hatch's origin, fill (pattern or gradient), style, associativity and loops. A loop of
    // edges gets the user-word bit krsHatch::kEdgeLoop; a hatch with loops is never associative on
    // the platform side. E_INVALIDARG for a null hatch; E_FAIL for a loop the host cannot give or an
    // edge the platform cannot take (the partly filled hatch is the caller's to discard).
    static HRESULT ConvertHatchToPlatform(krsHatch& platformHatch, const AcDbHatch* pH);
    // The platform hatch into an existing host hatch, whose loops it replaces; then the hatch is
    // evaluated. E_INVALIDARG for a null hatch; E_FAIL for a spline segment whose fit data cannot be
    // read.
    static HRESULT ConvertHatch(AcDbHatch* pH, const krsHatch& platformHatch);
    // The polyline's vertices (3D), bulges and identifiers, its normal, closure and constant width.
    static HRESULT ConvertPolyline(krsPline3d& platformPolyline, const AcDbPolyline* pPolyline);
    // Through a temporary lightweight polyline made by the host's own conversion: E_FAIL when the
    // host cannot convert the 2D polyline.
    static HRESULT Convert2dPolyline(krsPline3d& platformPolyline, const AcDb2dPolyline* pPolyline);
};
