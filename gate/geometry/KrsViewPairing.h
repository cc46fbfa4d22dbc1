// The pair of a host-entity wrapper and its view: the wrapper holds the view (its standard-geometry
// link) and the view holds the wrapper (its owner link), so neither count reaches zero while anyone
// else holds one of them. The pair ends when only they hold each other: whichever of the two is
// released to that point drops the other's link and deletes both.
#pragma once

#include "windows.h"

#include <cstdint>

class IKrEntity;

// What a view needs of its owner to end the pair when they only hold each other: the owner's
// reference count and the owner's link to its view, dropped without releasing the view.
class KrsViewOwner {
public:
    virtual int32_t viewOwnerRefCount() const = 0;
    virtual void dropViewLink() = 0;

protected:
    ~KrsViewOwner() = default;
};

// A view other than the standard-geometry view that pairs with its owner (the block reference, the
// raster image, the unknown entity): its count, for the owner's side of the pair.
class KrsPairedView {
public:
    virtual int32_t pairedViewRefCount() const = 0;

protected:
    ~KrsPairedView() = default;
};

// The view's Release: `refCount` is the view's own count. The view is deleted at zero, or with its
// owner when the only references left are the pair's own (the owner's link to the view and the
// view's link to the owner). The new count.
ULONG krsReleasePairedView(IKrEntity* view, int32_t& refCount);
