// The tear-offs of a standard-geometry view: small objects that present the view's geometry under a
// typed interface. Each holds the view (not counted) and a reference to the view's owner, which holds
// the view; reading returns the held geometry, writing asks the owner for write access, changes the
// geometry and marks the view modified.
#pragma once

#include "IKrObjects/IKrObjects.h"

#include "windows.h"

// What a tear-off needs of its view (CBaseStdGeometry implements it).
class KrsTearOffSource {
public:
    // The held geometry (null while there is none); for write, the view is marked modified first.
    virtual KrsEntityGeometry* geometry() const = 0;
    virtual KrsEntityGeometry* geometryForWrite() = 0;
    virtual bool isClosedArc() const = 0;
    // The view's owner (not counted) and the owner as a database entity.
    virtual IKrDbObject* owner() const = 0;
    virtual MComQIPtr<IKrDbEntity> ownerEntity() const = 0;
    // The owner's write access, when there is an owner.
    virtual void ownerWriteEnabled() = 0;
    // The geometry becomes the held one without extended properties; a view that is not curve-like
    // then draws it.
    virtual void replaceGeometry(const KrsEntityGeometry& geometry) = 0;
    // The entity draws the held geometry as it is now.
    virtual void drawHeldGeometry() = 0;

protected:
    ~KrsTearOffSource() = default;
};

// A new tear-off for `id` over `view` with one reference, as the interface asked for, in `out`:
// S_OK; E_OUTOFMEMORY when it could not be made (out null); S_FALSE when `id` has no tear-off for the
// view's geometry (out null).
HRESULT krsCreateGeometryTearOff(KrsTearOffSource* view, REFIID id, void** out);
