// The host's graphics interface: what draws (drawables: every database object, and transients an
// application shows), the contexts a drawable draws through when the host draws it for the whole view
// (`AcGiWorldDraw`) or for one viewport (`AcGiViewportDraw`), their geometry and sub-entity traits,
// the viewport's queries, text styles with their metrics, the transient manager; and the custom
// object-snap manager, which knows the size of the snap markers.
//
// The headless host records what is drawn instead of showing it (control/cadhost_graphics.h).
#pragma once

#include "acge.h"
#include "db_color.h"
#include "db_ids.h"
#include "db_transparency.h"

#include <cstdint>
#include <string>

class AcDbPolyline;
class AcGiDrawable;
class AcGiWorldDraw;
class AcGiViewportDraw;

enum AcGiRegenType : int {
    eAcGiRegenTypeInvalid = 0,
    kAcGiStandardDisplay = 2,
    kAcGiHideOrShadeCommand = 3,
    kAcGiRenderCommand = 4,
    kAcGiForExplode = 5,
    kAcGiSaveWorldDrawForProxy = 6,
};
enum AcGiFillType : int { kAcGiFillAlways = 1, kAcGiFillNever = 2 };
// A simple arc, a pie slice (closed through the centre), or an arc closed by its chord.
enum AcGiArcType : int { kAcGiArcSimple = 0, kAcGiArcSector = 1, kAcGiArcChord = 2 };
enum AcGiDeviationType : int {
    kAcGiMaxDevForCircle = 0,
    kAcGiMaxDevForCurve = 1,
    kAcGiMaxDevForBoundary = 2,
    kAcGiMaxDevForIsoline = 3,
    kAcGiMaxDevForFacet = 4,
};
enum AcGiVisibility : uint8_t { kAcGiInvisible = 0, kAcGiVisible = 1, kAcGiSilhouette = 2 };
enum AcGiOrientationType : int { kAcGiCounterClockwise = -1, kAcGiNoOrientation = 0, kAcGiClockwise = 1 };
// Where a transient is shown: with the drawing, as a sprite, directly (short-lived), as highlight,
// on top of everything, or in contrast.
enum AcGiTransientDrawingMode : int {
    kAcGiMain = 0,
    kAcGiSprite = 1,
    kAcGiDirectShortTerm = 2,
    kAcGiHighlight = 3,
    kAcGiDirectTopmost = 4,
    kAcGiContrast = 5,
    kAcGiDrawingModeCount = 6,
};

// ---- per-edge, per-face and per-vertex data of shells and meshes ------------------------------------
// Arrays the caller owns for the time of the call (one value per edge, face or vertex); null: none.
class AcGiEdgeData {
public:
    void setColors(const short* colors) { colors_ = colors; }
    void setTrueColors(const AcCmEntityColor* colors) { trueColors_ = colors; }
    void setLayers(const AcDbObjectId* layers) { layers_ = layers; }
    void setLineTypes(const AcDbObjectId* linetypes) { linetypes_ = linetypes; }
    void setSelectionMarkers(const intptr_t* markers) { markers_ = markers; }
    void setVisibility(const uint8_t* visibility) { visibility_ = visibility; }
    const short* colors() const { return colors_; }
    const AcCmEntityColor* trueColors() const { return trueColors_; }
    const AcDbObjectId* layerIds() const { return layers_; }
    const AcDbObjectId* linetypeIds() const { return linetypes_; }
    const intptr_t* selectionMarkers() const { return markers_; }
    const uint8_t* visibility() const { return visibility_; }

private:
    const short* colors_ = nullptr;
    const AcCmEntityColor* trueColors_ = nullptr;
    const AcDbObjectId* layers_ = nullptr;
    const AcDbObjectId* linetypes_ = nullptr;
    const intptr_t* markers_ = nullptr;
    const uint8_t* visibility_ = nullptr;
};

class AcGiFaceData {
public:
    void setColors(const short* colors) { colors_ = colors; }
    void setTrueColors(const AcCmEntityColor* colors) { trueColors_ = colors; }
    void setLayers(const AcDbObjectId* layers) { layers_ = layers; }
    void setSelectionMarkers(const intptr_t* markers) { markers_ = markers; }
    void setNormals(const AcGeVector3d* normals) { normals_ = normals; }
    void setVisibility(const uint8_t* visibility) { visibility_ = visibility; }
    void setTransparency(const AcCmTransparency* transparency) { transparency_ = transparency; }
    const short* colors() const { return colors_; }
    const AcCmEntityColor* trueColors() const { return trueColors_; }
    const AcDbObjectId* layerIds() const { return layers_; }
    const intptr_t* selectionMarkers() const { return markers_; }
    const AcGeVector3d* normals() const { return normals_; }
    const uint8_t* visibility() const { return visibility_; }
    const AcCmTransparency* transparency() const { return transparency_; }

private:
    const short* colors_ = nullptr;
    const AcCmEntityColor* trueColors_ = nullptr;
    const AcDbObjectId* layers_ = nullptr;
    const intptr_t* markers_ = nullptr;
    const AcGeVector3d* normals_ = nullptr;
    const uint8_t* visibility_ = nullptr;
    const AcCmTransparency* transparency_ = nullptr;
};

class AcGiVertexData {
public:
    void setNormals(const AcGeVector3d* normals) { normals_ = normals; }
    void setOrientationFlag(AcGiOrientationType flag) { orientation_ = flag; }
    void setTrueColors(const AcCmEntityColor* colors) { trueColors_ = colors; }
    const AcGeVector3d* normals() const { return normals_; }
    AcGiOrientationType orientationFlag() const { return orientation_; }
    const AcCmEntityColor* trueColors() const { return trueColors_; }

private:
    const AcGeVector3d* normals_ = nullptr;
    AcGiOrientationType orientation_ = kAcGiNoOrientation;
    const AcCmEntityColor* trueColors_ = nullptr;
};

// A clip boundary: a closed polygon in its own plane (the model transform of the push maps it into
// the model), optionally with front and back clipping along the normal.
struct AcGiClipBoundary {
    AcGeVector3d m_vNormal{0, 0, 1};
    AcGePoint3d m_ptPoint;
    AcGePoint2dArray m_aptPoints;
    AcGeMatrix3d m_xToClipSpace;
    AcGeMatrix3d m_xInverseBlockRefXForm;
    bool m_bClippingFront = false;
    bool m_bClippingBack = false;
    double m_dFrontClipZ = 0;
    double m_dBackClipZ = 0;
    bool m_bDrawBoundary = false;
};

// ---- text styles ---------------------------------------------------------------------------------------
// A text style as the graphics draws with it: the font (a shape-file font, whose characters all have
// the width of the text size, or a TrueType font with proportional widths from the host's own table),
// size, width factor, obliquing angle, tracking, and the flags. `fromAcDbTextStyle` fills one from a
// drawing's text style.
class AcGiTextStyle {
public:
    AcGiTextStyle() = default;
    explicit AcGiTextStyle(AcDbDatabase* database) : database_(database) {}
    AcGiTextStyle(const ACHAR* fontName, const ACHAR* bigFontName, double textSize, double xScale,
                  double obliqueAngle, double trackPercent, bool isBackward, bool isUpsideDown,
                  bool isVertical, bool isOverlined, bool isUnderlined, const ACHAR* styleName = nullptr);

    // Answers 0 (the style is ready; the host loads fonts on demand).
    int loadStyleRec(AcDbDatabase* database = nullptr) const;
    void setTextSize(double size) { size_ = size; }
    double textSize() const { return size_; }
    void setXScale(double scale) { xScale_ = scale; }
    double xScale() const { return xScale_; }
    void setObliquingAngle(double angle) { oblique_ = angle; }
    double obliquingAngle() const { return oblique_; }
    // Extra space between characters: 1.0 is none.
    void setTrackingPercent(double tracking) { tracking_ = tracking; }
    double trackingPercent() const { return tracking_; }
    void setBackward(bool on) { backward_ = on; }
    bool isBackward() const { return backward_; }
    void setUpsideDown(bool on) { upsideDown_ = on; }
    bool isUpsideDown() const { return upsideDown_; }
    void setVertical(bool on) { vertical_ = on; }
    bool isVertical() const { return vertical_; }
    void setUnderlined(bool on) { underlined_ = on; }
    bool isUnderlined() const { return underlined_; }
    void setOverlined(bool on) { overlined_ = on; }
    bool isOverlined() const { return overlined_; }
    void setFileName(const ACHAR* name);
    const ACHAR* fileName() const { return file_.c_str(); }
    void setBigFontFileName(const ACHAR* name) { bigFont_ = name ? name : L""; }
    const ACHAR* bigFontFileName() const { return bigFont_.c_str(); }
    void setStyleName(const ACHAR* name) { styleName_ = name ? name : L""; }
    const ACHAR* styleName() const { return styleName_.c_str(); }
    // A TrueType font by its typeface (the file name is cleared); eInvalidInput for an empty one.
    Acad::ErrorStatus setFont(const ACHAR* typeface, bool bold, bool italic, int charset, int pitchAndFamily);
    // The TrueType description; eKeyNotFound for a shape-file font.
    Acad::ErrorStatus font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
                           int& pitchAndFamily) const;
    // A shape-file font (every character as wide as the text size times the width factor).
    bool isShapeFont() const { return typeface_.empty(); }

    // The width (x) and height (y) of a string in this style: the characters' advances times the
    // size and width factor, with the tracking; the height is the text size. `length` -1 reads to the
    // end; `raw` takes control codes (%%d, %%c, %%p, %%%) as typed rather than as the characters they
    // stand for; `penups` is ignored.
    AcGePoint2d extents(const ACHAR* text, bool penups = false, int length = -1, bool raw = false,
                        AcGiWorldDraw* context = nullptr) const;
    // The advance of one character in units of the text size (before the width factor).
    double characterAdvance(wchar_t character) const;

private:
    AcDbDatabase* database_ = nullptr;
    double size_ = 1, xScale_ = 1, oblique_ = 0, tracking_ = 1;
    bool backward_ = false, upsideDown_ = false, vertical_ = false, underlined_ = false, overlined_ = false;
    bool bold_ = false, italic_ = false;
    int charset_ = 0, pitch_ = 0;
    std::wstring file_ = L"txt", bigFont_, styleName_, typeface_;
};
// Fills `style` from a drawing's text style (by id, or by name in the working database): the font
// file (a name ending in ".ttf" or ".otf" is a TrueType font), size, width factor, obliquing angle,
// vertical flag and name. eInvalidInput for a null id, eKeyNotFound for an unknown name.
Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const AcDbObjectId& styleId);
Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const ACHAR* styleName);
// Text the control codes stand for: %%d degree, %%c diameter, %%p plus-minus, %%% percent (%%o
// and %%u, the over- and underline switches, take no place).
std::wstring acgiExpandedText(const ACHAR* text, int length = -1);

// ---- the traits of what is drawn ---------------------------------------------------------------------
class AcGiSubEntityTraits {
public:
    virtual ~AcGiSubEntityTraits() = default;
    virtual void setColor(uint16_t colorIndex) = 0;
    virtual void setTrueColor(const AcCmEntityColor& color) = 0;
    virtual void setLayer(AcDbObjectId layerId) = 0;
    virtual void setLineType(AcDbObjectId linetypeId) = 0;
    virtual void setSelectionMarker(intptr_t marker) = 0;
    virtual void setFillType(AcGiFillType fillType) = 0;
    virtual void setLineWeight(AcDb::LineWeight weight) = 0;
    virtual void setLineTypeScale(double scale = 1.0) = 0;
    virtual void setThickness(double thickness) = 0;
    virtual void setTransparency(const AcCmTransparency& transparency) = 0;
    virtual uint16_t color() const = 0;
    virtual AcCmEntityColor trueColor() const = 0;
    virtual AcDbObjectId layerId() const = 0;
    virtual AcDbObjectId lineTypeId() const = 0;
    virtual intptr_t selectionMarker() const = 0;
    virtual AcGiFillType fillType() const = 0;
    virtual AcDb::LineWeight lineWeight() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual double thickness() const = 0;
    virtual AcCmTransparency transparency() const = 0;
};

// The traits a drawable sets for itself before it draws (setAttributes).
class AcGiDrawableTraits : public AcGiSubEntityTraits {};

// ---- geometry -----------------------------------------------------------------------------------------
// Points are in model coordinates: the model transforms pushed map them into the world. Each primitive
// answers true when the regeneration was aborted (drawing should stop).
class AcGiGeometry {
public:
    virtual ~AcGiGeometry() = default;
    virtual void getModelToWorldTransform(AcGeMatrix3d& matrix) const = 0;
    virtual void getWorldToModelTransform(AcGeMatrix3d& matrix) const = 0;
    // A transform applied to what follows until it is popped (composed with the ones pushed before);
    // the normal form pushes the plane of that normal (its arbitrary-axis frame).
    virtual bool pushModelTransform(const AcGeVector3d& normal) = 0;
    virtual bool pushModelTransform(const AcGeMatrix3d& matrix) = 0;
    virtual bool popModelTransform() = 0;
    virtual bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const = 0;
    virtual bool circle(const AcGePoint3d& first, const AcGePoint3d& second,
                        const AcGePoint3d& third) const = 0;
    virtual bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle,
                             AcGiArcType arcType = kAcGiArcSimple) const = 0;
    virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                             AcGiArcType arcType = kAcGiArcSimple) const = 0;
    virtual bool polyline(uint32_t count, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
                          intptr_t baseSubEntMarker = -1) const = 0;
    // A closed polygon, filled by the fill type.
    virtual bool polygon(uint32_t count, const AcGePoint3d* points) const = 0;
    // A lightweight polyline with its bulges and widths, segments `from` to `from + count` (0: all).
    virtual bool pline(const AcDbPolyline& polyline, uint32_t from = 0, uint32_t count = 0) const = 0;
    virtual bool mesh(uint32_t rows, uint32_t columns, const AcGePoint3d* points,
                      const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
                      const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) const = 0;
    // Faces: for each face the count of its vertices then their indexes (a negative count: a hole of
    // the face before it).
    virtual bool shell(uint32_t vertexCount, const AcGePoint3d* points, uint32_t faceListSize,
                       const int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,
                       const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
                       const resbuf* attributes = nullptr, bool autoGenerateNormals = true) const = 0;
    // Text of `height`, width factor `width` and obliquing angle in the text font.
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const ACHAR* text) const = 0;
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      const ACHAR* text, int length, bool raw, const AcGiTextStyle& style) const = 0;
    virtual bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const = 0;
    virtual bool ray(const AcGePoint3d& base, const AcGePoint3d& through) const = 0;
    // A nested drawable: its attributes, then its drawing, in this context.
    virtual bool draw(AcGiDrawable* drawable) const = 0;
    virtual bool pushClipBoundary(AcGiClipBoundary* boundary) = 0;
    virtual void popClipBoundary() = 0;
};

class AcGiWorldGeometry : public AcGiGeometry {
public:
    // Tells the extents of what the drawable draws (the host computes them itself).
    virtual void setExtents(AcGePoint3d* newExtents) const = 0;
};

class AcGiViewportGeometry : public AcGiGeometry {};

// ---- the viewport an entity is drawn in ------------------------------------------------------------------
// getNumPixelsInUnitSquare gives the size in pixels (x and y) of a drawing unit at a world point: the same
// everywhere in a parallel view; in a perspective view it depends on the point when `includePerspective`
// is true. The defaults answer a plan view of one pixel per unit.
class AcGiViewport {
public:
    virtual ~AcGiViewport() = default;
    virtual void getNumPixelsInUnitSquare(const AcGePoint3d& givenWorldpt, AcGePoint2d& pixelArea,
                                          bool includePerspective = true) const = 0;
    virtual void getModelToEyeTransform(AcGeMatrix3d& matrix) const;
    virtual void getEyeToModelTransform(AcGeMatrix3d& matrix) const;
    virtual void getWorldToEyeTransform(AcGeMatrix3d& matrix) const;
    virtual void getEyeToWorldTransform(AcGeMatrix3d& matrix) const;
    virtual bool isPerspective() const;
    virtual void getCameraLocation(AcGePoint3d& location) const;
    virtual void getCameraTarget(AcGePoint3d& target) const;
    virtual void getCameraUpVector(AcGeVector3d& up) const;
    // The view direction, from the target towards the camera.
    virtual AcGeVector3d viewDir() const;
    // The corners of the viewport in device (pixel) coordinates, lower left and upper right.
    virtual void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const;
    // The viewport's number (CVPORT) and its entity (null for the model's own view); viewportId tells
    // the viewports of the graphics apart (the host's: its number too).
    virtual int16_t acadWindowId() const;
    virtual uintptr_t viewportId() const;
    virtual AcDbObjectId viewportObjectId() const;
    virtual bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front,
                                           double& back) const;
    virtual double linetypeScaleMultiplier() const;
    virtual bool layerVisible(const AcDbObjectId& layerId) const;
};

// ---- drawing contexts ------------------------------------------------------------------------------------
// What a drawing is for: the drawing being drawn, and whether it is drawn for a plot (never here).
class AcGiContext {
public:
    virtual ~AcGiContext() = default;
    virtual bool isPlotGeneration() const { return false; }
    virtual AcDbDatabase* database() const { return nullptr; }
    virtual bool isBoundaryClipping() const { return false; }
};

// What the world and the viewport drawing have in common. The defaults belong to a context that draws
// nothing (a test's own viewport, say): geometry that records nothing, traits that keep what is set.
class AcGiCommonDraw {
public:
    virtual ~AcGiCommonDraw() = default;
    virtual AcGiGeometry* rawGeometry() const;
    virtual AcGiRegenType regenType() const;
    virtual bool regenAbort() const;
    virtual AcGiSubEntityTraits& subEntityTraits() const;
    virtual bool isDragging() const;
    // The largest distance between a curve and its drawn approximation (in drawing units) at a point.
    virtual double deviation(AcGiDeviationType type, const AcGePoint3d& point) const;
    virtual uint32_t numberOfIsolines() const;
    virtual AcGiContext* context();
};

class AcGiWorldDraw : public AcGiCommonDraw {
public:
    virtual AcGiWorldGeometry& geometry() const;
};

// The context of an entity's viewport-dependent drawing.
class AcGiViewportDraw : public AcGiCommonDraw {
public:
    virtual AcGiViewport& viewport() const = 0;
    virtual AcGiViewportGeometry& geometry() const;
    virtual uint32_t sequenceNumber() const;
    virtual AcDbObjectId viewportObjectId() const;
};

// ---- drawables --------------------------------------------------------------------------------------------
// What the host draws: every database object, and transients. setAttributes sets the drawable's traits
// and answers its flags; worldDraw draws what is the same in every viewport and answers false when the
// drawable also needs viewportDraw in each viewport.
class AcGiDrawable : public AcRxObject {
public:
    enum SetAttributesFlags : uint32_t {
        kDrawableNone = 0,
        kDrawableIsAnEntity = 1,
        kDrawableUsesNesting = 2,
        kDrawableIsCompoundObject = 4,
        kDrawableViewIndependentViewportDraw = 8,
        kDrawableIsInvisible = 16,
        kDrawableHasAttributes = 32,
        kDrawableRegenTypeDependantGeometry = 64,
        kDrawableIsDimension = kDrawableIsAnEntity + kDrawableIsCompoundObject + 128,
        kDrawableRegenDraw = 256,
        kDrawableStandardDisplaySingleLOD = 512,
        kDrawableShadedDisplaySingleLOD = 1024,
        kDrawableViewDependentViewportDraw = 2048,
        kDrawableBlockDependentViewportDraw = 4096,
        kDrawableIsExternalReference = 8192,
        kDrawableNotPlottable = 16384,
    };
    uint32_t setAttributes(AcGiDrawableTraits* traits) { return subSetAttributes(traits); }
    bool worldDraw(AcGiWorldDraw* worldDraw) { return subWorldDraw(worldDraw); }
    void viewportDraw(AcGiViewportDraw* viewportDraw) { subViewportDraw(viewportDraw); }
    // A drawable of a drawing (its id then names it); transients are not.
    virtual bool isPersistent() const { return false; }
    virtual AcDbObjectId id() const { return AcDbObjectId(); }

    // The steps a class overrides. The defaults set nothing and draw nothing.
    virtual uint32_t subSetAttributes(AcGiDrawableTraits* traits);
    virtual bool subWorldDraw(AcGiWorldDraw* worldDraw);
    virtual void subViewportDraw(AcGiViewportDraw* viewportDraw);
};

// ---- transients ------------------------------------------------------------------------------------------
// Drawables an application shows over the drawing without putting them in it. Each is drawn in its
// drawing mode (and sub-mode) in the viewports listed (by number, CVPORT; an empty list: every
// viewport) until it is erased. The host does not own them.
class AcGiTransientManager {
public:
    virtual ~AcGiTransientManager() = default;
    // False for a null drawable, a mode out of range, or one already added.
    virtual bool addTransient(AcGiDrawable* drawable, AcGiTransientDrawingMode mode, int subDrawingMode,
                              const AcGeIntArray& viewportNumbers);
    // Draws it again (in these viewports); false when it is not shown.
    virtual bool updateTransient(AcGiDrawable* drawable, const AcGeIntArray& viewportNumbers);
    // False when it is not shown.
    virtual bool eraseTransient(AcGiDrawable* drawable, const AcGeIntArray& viewportNumbers);
    virtual void eraseTransients(AcGiTransientDrawingMode mode, int subDrawingMode,
                                 const AcGeIntArray& viewportNumbers);
    // The lowest sub-mode of `mode` at or above `subDrawingMode` that no transient uses; answers 0.
    virtual int getFreeSubDrawingMode(AcGiTransientDrawingMode mode, int& subDrawingMode,
                                      const AcGeIntArray& viewportNumbers);
};
AcGiTransientManager* acgiGetTransientManager();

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
