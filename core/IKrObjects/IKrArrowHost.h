// IKrArrowHost: a platform object with arrowheads (a dimension, a leader): the arrowhead at a point, the
// arrowhead kinds it allows, and a new kind for one of its arrowheads. The right-button edit ("REdit")
// offers the arrowhead chooser for an arrowhead under the click.
#pragma once

#include "IKrObjects/KrsInterfaceIds.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KrGeL.h"

#include <cstdint>

// {00000001-0004-AAAA-AAAA-050B00000000}
inline constexpr IID IID_IKrArrowHost = KRS_PLATFORM_ID(0x00000001, 0x0004);

// A platform arrowhead kind: the platform arrow index, 0 to 23 (the gate's arrow table joins it to the
// host's arrowhead block names); -1 asks for any kind.
enum KRS_ARROW : int32_t {
    KRS_ARROW_ANY = -1,
    KRS_ARROW_NONE = 0,
    KRS_ARROW_CLOSED_FILLED = 1,
    KRS_ARROW_LAST = 23,
};

class IKrArrowHost : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrArrowHost, IKrObject)

    // 0: the arrowhead within `tolerance` of `point`: its kind and its index among the object's
    // arrowheads; 0 when there is one (the kind and index given are what the caller looks for:
    // KRS_ARROW_ANY and 0 for any)
    virtual HRESULT findArrow(const KrGePoint3d& /*point*/, KRS_ARROW* /*kind*/, int32_t* /*index*/,
                              double /*tolerance*/) {
        return E_NOTIMPL;
    }
    // 1: the kinds the object allows for its arrowheads: an array the object keeps (valid while it
    // lives unchanged) and its length
    virtual HRESULT getAllowedArrows(const KRS_ARROW** /*kinds*/, int32_t* /*count*/) { return E_NOTIMPL; }
    // 2: the kind of the arrowhead of that index
    virtual HRESULT setArrow(KRS_ARROW /*kind*/, int32_t /*index*/) { return E_NOTIMPL; }
};
KRS_DECLARE_IID(IKrArrowHost, IID_IKrArrowHost);
