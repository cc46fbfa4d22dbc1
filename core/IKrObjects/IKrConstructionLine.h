// IKrConstructionLine: the platform's construction geometry in the host drawing: infinite lines and
// rays (made, moved, read and erased by work id) and circles that the person draws with the host's
// own circle command, which get the platform's layer, colour, line weight and linetype when drawn.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "KrGeL.h"
#include "krsWorkID.h"

#include <cstdint>

// {00000001-000B-AAAA-AAAA-050B00000000}; also the class id of the service object.
inline constexpr IID IID_IKrConstructionLine = KRS_PLATFORM_ID(0x00000001, 0x000B);

class IKrConstructionLine : public virtual IKrObject {
public:
    KRS_PLATFORM_INTERFACE(IKrConstructionLine, IKrObject)
    // 9: a ray (`ray`) or an infinite line through `base` along `direction` in the current space of
    // the active document, on `layer` (null or empty: the current layer).
    virtual HRESULT createLine(krsWorkID& id, const KrGePoint3d& base, const KrGeVector3d& direction,
                               bool ray, const wchar_t* layer, uint32_t color, int32_t lineWeight) = 0;
    // 10
    virtual HRESULT setLine(const krsWorkID& id, const KrGePoint3d& base, const KrGeVector3d& direction) = 0;
    // 11: E_INVALIDARG for an entity that is neither a ray nor an infinite line.
    virtual HRESULT getLine(const krsWorkID& id, KrGePoint3d& base, KrGeVector3d& direction, bool& ray) = 0;
    // 12
    virtual HRESULT eraseLine(const krsWorkID& id) = 0;
    // 13: every entity of the current space on that layer (without regard to case), of any kind.
    virtual HRESULT eraseLinesOnLayer(const wchar_t* layer) = 0;
    // 14: starts the host's circle command; the circle drawn gets these properties.
    virtual HRESULT createCircle(const wchar_t* layer, uint32_t color, int32_t lineWeight,
                                 int32_t linetype) = 0;
};
KRS_DECLARE_IID(IKrConstructionLine, IID_IKrConstructionLine);
