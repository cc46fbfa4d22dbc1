// What an entity draws through when the host draws it in a viewport: the viewport-draw context and the
// viewport's geometry; and the custom object-snap manager, which knows the size of the snap markers.
#pragma once

#include "acge.h"

// The viewport an entity is drawn in. getNumPixelsInUnitSquare gives the size in pixels (x and y) of a
// drawing unit at a world point: the same everywhere in a parallel view; in a perspective view it
// depends on the point when `includePerspective` is true.
class AcGiViewport {
public:
    virtual ~AcGiViewport() = default;
    virtual void getNumPixelsInUnitSquare(const AcGePoint3d& givenWorldpt, AcGePoint2d& pixelArea,
                                          bool includePerspective = true) const = 0;
};

// The context of an entity's viewport-dependent drawing.
class AcGiViewportDraw {
public:
    virtual ~AcGiViewportDraw() = default;
    virtual AcGiViewport& viewport() const = 0;
};

// The host's custom object-snap manager. osnapGlyphSize is the size of the snap markers in pixels (the
// user's setting, 1 to 20; 5 when never set); setOsnapGlyphSize refuses other sizes (false).
class AcDbCustomOsnapManager {
public:
    int osnapGlyphSize() const;
    bool setOsnapGlyphSize(int pixels);

private:
    int glyphSize_ = 5;
};
AcDbCustomOsnapManager* acdbCustomOsnapManager();
