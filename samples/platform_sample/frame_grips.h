// The grips of the sample's FRAME: the lower-left corner moves the frame, the upper-right corner sizes
// it, a button grip on the title circle and a menu grip at the top edge's middle report what was
// chosen. Each is a platform grip descriptor (KrGripData) with its own glyph.
#pragma once

#include "KrGeL.h"
#include "entities/KrGripDataPtrArray.h"

// What the grips read and change of their frame.
class FrameGripOwner {
public:
    virtual ~FrameGripOwner() = default;
    virtual KrGePoint3d gripCorner() const = 0;   // the lower-left corner
    virtual KrGePoint3d gripOpposite() const = 0; // the upper-right corner
    virtual KrGePoint3d gripTitle() const = 0;    // the title circle's centre
    virtual KrGePoint3d gripTop() const = 0;      // the top edge's middle
    virtual const wchar_t* gripTitleText() const = 0;
    virtual void moveCorner(const KrGeVector3d& offset) = 0;
    // The frame's width and height take the opposite corner moved by the offset (at least 0.1 each).
    virtual void moveOpposite(const KrGeVector3d& offset) = 0;
};

// New grips of the frame (the gate deletes them).
void frameGrips(FrameGripOwner& owner, KrGripDataPtrArray& grips);
// The moved grips' changes; S_OK.
HRESULT moveFrameGrips(FrameGripOwner& owner, const KrGripDataPtrArray& grips, const KrGeVector3d& offset);
// The standard's parameter 1048 (grips with actions: button, menu and input-point grips) registered as
// on when the platform has not registered it, so that the frame's button and menu grips reach the host.
void registerFrameGripParameter();
