// Raster images: an image definition (AcDbRasterImageDef, kept in the named-objects dictionary's
// "ACAD_IMAGE_DICT" under a name) names an image file and knows its size in pixels once loaded (the host
// reads only the header of PNG and BMP files); an image entity (AcDbRasterImage) places it in the
// drawing by an origin and the vectors of one pixel along the image's width and height, clips it to
// a rectangle or a polygon in pixel coordinates, and keeps its display options. Each image has a
// reactor object (AcDbRasterImageDefReactor), owned by the image, that the definition lists as a
// persistent reactor.
#pragma once

#include "db_entities.h"

#include <string>

class AcDbRasterImageDef : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbRasterImageDef)
    enum Units {
        kNone = 0,
        kMillimeter = 1,
        kCentimeter = 2,
        kMeter = 3,
        kKilometer = 4,
        kInch = 5,
        kFoot = 6,
        kYard = 7,
        kMile = 8
    };
    AcDbRasterImageDef() = default;

    // The file as given (kept as typed; the host shows paths in Windows form).
    Acad::ErrorStatus setSourceFileName(const ACHAR* path);
    const ACHAR* sourceFileName() const { return source_.c_str(); }
    // The file found for it: the path itself, else the name in the drawing's folder.
    std::wstring activeFileName() const;
    // Reads the image's header for its size (PNG, BMP): eFileNotFound, eInvalidInput for a file that
    // is neither (or a broken header). An image already loaded stays as it is.
    Acad::ErrorStatus load();
    Acad::ErrorStatus unload();
    bool isLoaded() const { return loaded_; }
    // The size in pixels, and the size of one pixel in the drawing's units (1 by default).
    AcGeVector2d size() const { return AcGeVector2d(size_.x, size_.y); }
    AcGeVector2d resolutionMMPerPixel() const { return AcGeVector2d(pixel_.x, pixel_.y); }
    Acad::ErrorStatus setResolutionMMPerPixel(const AcGeVector2d& resolution);
    Units resolutionUnits() const { return units_; }
    Acad::ErrorStatus setResolutionUnits(Units units);
    // "PNG", "BMP", or empty before the file is read (in this session: it is not filed).
    const ACHAR* fileType() const { return type_.c_str(); }

    // The drawing's image dictionary ("ACAD_IMAGE_DICT" of the named-objects dictionary), made when it
    // is not there.
    static Acad::ErrorStatus createImageDictionary(AcDbDatabase* database, AcDbObjectId& dictionary);
    static AcDbObjectId imageDictionary(AcDbDatabase* database);

    CADHOST_FILED_FROM_LIST(AcDbRasterImageDef)

private:
    std::wstring source_, type_;
    AcGePoint2d size_, pixel_{1, 1};
    bool loaded_ = false;
    Units units_ = kNone;
};

// The link of an image to its definition: owned by the image, a persistent reactor of the definition.
class AcDbRasterImageDefReactor : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbRasterImageDefReactor)
    CADHOST_FILED_FROM_LIST(AcDbRasterImageDefReactor)
};

class AcDbWipeout;

class AcDbImage : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbImage)
};

class AcDbRasterImage : public AcDbImage {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbRasterImage)
    enum ClipBoundaryType { kInvalid = 0, kRect = 1, kPoly = 2 };
    enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };
    AcDbRasterImage() = default;

    // The definition shown (an AcDbRasterImageDef); its size becomes the image's.
    Acad::ErrorStatus setImageDefId(AcDbObjectId imageDef);
    AcDbObjectId imageDefId() const { return def_; }
    Acad::ErrorStatus setReactorId(AcDbObjectId reactor);
    AcDbObjectId reactorId() const { return reactor_; }
    // Places the image: its lower left corner and the vectors of its whole width and height.
    Acad::ErrorStatus setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v);
    void getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const;
    // The size in pixels.
    AcGeVector2d imageSize(bool cachedValue = false) const;

    // The clip boundary in pixel coordinates (the image's pixels are centred on whole numbers, from
    // (-0.5, -0.5) at the lower left): a rectangle by two corners, or a polygon of at least three points
    // (closed when it is not). Clipping turns kClip on.
    Acad::ErrorStatus setClipBoundary(ClipBoundaryType type, const AcGePoint2dArray& points);
    Acad::ErrorStatus setClipBoundaryToWholeImage();
    ClipBoundaryType clipBoundaryType() const { return clipType_; }
    const AcGePoint2dArray& clipBoundary() const { return clip_; }
    bool isClipped() const { return clipped_; }
    bool isClipInverted() const { return inverted_; }
    Acad::ErrorStatus setClipInverted(bool inverted);
    // The clip boundary (or the frame) in the drawing.
    void getVertices(AcGePoint3dArray& vertices) const;

    Acad::ErrorStatus setDisplayOpt(ImageDisplayOpt option, bool on);
    bool isSetDisplayOpt(ImageDisplayOpt option) const { return (display_ & option) != 0; }
    // Brightness and contrast 0 to 100 (50 by default), fade 0 to 100 (0).
    int brightness() const { return brightness_; }
    int contrast() const { return contrast_; }
    int fade() const { return fade_; }
    Acad::ErrorStatus setBrightness(int value);
    Acad::ErrorStatus setContrast(int value);
    Acad::ErrorStatus setFade(int value);

    CADHOST_ENTITY_FILING(AcDbRasterImage)

private:
    friend class AcDbWipeout;
    friend struct cadhost::db::FieldsOf<AcDbWipeout>;
    AcGePoint3d origin_;
    AcGeVector3d u_{1, 0, 0}, v_{0, 1, 0}; // one pixel
    AcGePoint2d size_{1, 1};
    AcDbObjectId def_, reactor_;
    int display_ = kShow | kShowUnAligned;
    bool clipped_ = false, inverted_ = false;
    int brightness_ = 50, contrast_ = 50, fade_ = 0;
    ClipBoundaryType clipType_ = kRect;
    AcGePoint2dArray clip_{AcGePoint2d(-0.5, -0.5), AcGePoint2d(0.5, 0.5)};
};

// A wipeout: an image of the background colour, one pixel in size, clipped to a polygon. Its frame
// is the image's (the origin and the vectors of the whole image along its width and height); the
// boundary is given in the unit image from its top left corner, y down, and kept as the image's
// polygonal clip boundary in pixel coordinates. It has no image definition.
class AcDbWipeout : public AcDbRasterImage {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbWipeout)
    AcDbWipeout();
    // Carries drawing points of one plane into a unit image: the minimum corner becomes the origin and
    // the larger extent 1; `scale` is that extent. With `flipY` the points are measured from the top.
    static void fitPointsToImage(AcGePoint2dArray& points, AcGePoint2d& minimum, double& scale,
                                 bool flipY = false);
    // A polygon of at least three points in the unit image (from its top left corner, y down); the
    // first point is repeated at the end when it is not.
    Acad::ErrorStatus setClipBoundary(const AcGePoint2dArray& points);
    using AcDbRasterImage::setClipBoundary;
    CADHOST_FILED_FROM_LIST(AcDbWipeout)
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
};

// The host's own: attaches an image file to a drawing as IMAGEATTACH does: the definition under `name`
// (made and loaded when the dictionary has none of that name) and an image in model space at `origin`,
// `scale` drawing units wide, turned by `rotation` (radians). The image's id, or the reason.
Acad::ErrorStatus acdbAttachImage(AcDbDatabase* database, const ACHAR* path, const ACHAR* name,
                                  const AcGePoint3d& origin, double scale, double rotation,
                                  AcDbObjectId& image);
