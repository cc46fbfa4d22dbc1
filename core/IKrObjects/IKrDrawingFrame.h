// IKrDrawingFrame: the platform's drawing frame (a format, in the platform's word), an object of type
// {F000001C-0004-AAAA-AAAA-050B00000000} that answers its interface under the same id. The DWG export
// puts one around the exported objects: the frame takes their bounds, gives its base point, and is
// edited through its platform entity (IKrEntity::onEdit) before it is written.
#pragma once

#include "IKrObjects/IKrObjects.h"

inline constexpr IID IID_IKrDrawingFrame = KRS_PLATFORM_ID(0xF000001C, 0x0004);

class IKrDrawingFrame : public virtual IKrDbEntity {
    KRS_PLATFORM_INTERFACE(IKrDrawingFrame, IKrDbEntity)

    // (86) the frame's base point: the corner the drawing is placed by
    virtual HRESULT getBasePoint(KrGePoint3d& point) = 0;
    // (88) the frame takes the bounds it is to enclose (an orthogonal block); E_INVALIDARG for a block
    // that is not valid
    virtual HRESULT setBounds(const _krsBoundBlock& bounds) = 0;
};
