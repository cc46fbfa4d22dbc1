// IKrGeometryBuilder: the platform's builder of glyph geometry (made by the object manager from its
// type id, which is also its interface id). It appends platform primitives to the array it is pointed
// at, in the colour last set. What the begin argument, the arrow flag and width and the style values
// (-1 plain, 2008 filled) mean is the builder's own.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"

#include <cstdint>

// {0000000B-0001-AAAA-AAAA-050B00000000}: the builder's type and interface.
inline constexpr const IID& IID_IKrGeometryBuilder = IID_IKrGraphicsItemService;

class IKrGeometryBuilder : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrGeometryBuilder, IKrObject)

    // 0: the array the next primitives go to (null: none)
    virtual HRESULT setTarget(krsGeomEntArray* target) = 0;
    // 1: starts a glyph (true: a solid one)
    virtual HRESULT begin(bool solid) = 0;
    // 2: the colour of the next primitives (RGB, red in the low byte)
    virtual HRESULT setColor(int32_t color) = 0;
    // 3: a segment
    virtual HRESULT addSegment(const KrGePoint3d& from, const KrGePoint3d& to, double width,
                               int32_t style) = 0;
    // 4: an arrow from `from` to its tip `to`
    virtual HRESULT addArrow(const KrGePoint3d& from, const KrGePoint3d& to, int32_t arrowhead,
                             double headSize, double width, int32_t style) = 0;
    // 5: a circle
    virtual HRESULT addCircle(const KrGePoint3d& center, double radius, const KrGeVector3d& normal,
                              int32_t style) = 0;
};
KRS_DECLARE_IID(IKrGeometryBuilder, IID_IKrGeometryBuilder);
