// The tear-offs of a standard-geometry view: small objects that present the view's geometry under a
// typed interface. Each holds the view (not counted) and a reference to the view's owner, which holds
// the view; reading returns the held geometry, writing asks the owner for write access, changes the
// geometry and marks the view modified.
#pragma once

#include "geometry/CBaseStdGeometry.h"

// A new tear-off for `id` over `view` with one reference, as the interface asked for, in `out`:
// S_OK; E_OUTOFMEMORY when it could not be made (out null); S_FALSE when `id` has no tear-off for the
// view's geometry (out null).
HRESULT krsCreateGeometryTearOff(CBaseStdGeometry* view, REFIID id, void** out);
