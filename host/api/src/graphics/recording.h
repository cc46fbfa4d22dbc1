// The recording graphics: the contexts drawables draw through when the host draws a view. What they
// draw becomes primitives (cadhost_graphics.h) with their traits as set and as shown, for a sink: the
// journal, a picture, or nothing at all.
#pragma once

#include "cadhost_graphics.h"
#include "host_state.h"

#include <vector>

namespace cadhost::detail {

// One view drawn: the model or a paper layout in the document window, or the model through a viewport
// of a layout.
struct GiView {
    int number = 2;           // CVPORT
    AcDbObjectId viewportId;  // the viewport entity the model is seen through, else null
    AcGeMatrix3d worldToEye;  // world to view coordinates (x right, y up, z towards the viewer)
    AcGeMatrix3d eyeToDevice; // view coordinates to window pixels (y down)
    AcGePoint3d target;
    AcGeVector3d direction{0, 0, 1}; // from the target towards the viewer
    AcGeVector3d up{0, 1, 0};
    bool perspective = false;
    double lens = 50;
    double unitsPerPixel = 1;
    AcGePoint2d lowerLeft, upperRight; // the view's corners in window pixels
    std::vector<AcGePoint2d> clip;     // window pixels: the viewport's outline the view is clipped to
    uint32_t background = 0;           // 0xRRGGBB
};

// Where primitives go.
class GiSink {
public:
    virtual ~GiSink() = default;
    virtual void beginView(const GiView&) {}
    virtual void add(GiPrimitive&& primitive) = 0;
};

class GiRecorder;

// The traits of what is drawn; the recorder resolves them into what is shown.
class GiTraitsImpl final : public AcGiDrawableTraits {
public:
    GiTraits values;
    void setColor(uint16_t colorIndex) override;
    void setTrueColor(const AcCmEntityColor& color) override { values.color = color; }
    void setLayer(AcDbObjectId layerId) override { values.layer = layerId; }
    void setLineType(AcDbObjectId linetypeId) override { values.linetype = linetypeId; }
    void setSelectionMarker(intptr_t marker) override { values.marker = marker; }
    void setFillType(AcGiFillType fillType) override { values.fillType = fillType; }
    void setLineWeight(AcDb::LineWeight weight) override { values.lineWeight = weight; }
    void setLineTypeScale(double scale) override { values.linetypeScale = scale; }
    void setThickness(double thickness) override { values.thickness = thickness; }
    void setTransparency(const AcCmTransparency& transparency) override {
        values.transparency = transparency;
    }
    uint16_t color() const override;
    AcCmEntityColor trueColor() const override { return values.color; }
    AcDbObjectId layerId() const override { return values.layer; }
    AcDbObjectId lineTypeId() const override { return values.linetype; }
    intptr_t selectionMarker() const override { return values.marker; }
    AcGiFillType fillType() const override { return values.fillType; }
    AcDb::LineWeight lineWeight() const override { return values.lineWeight; }
    double lineTypeScale() const override { return values.linetypeScale; }
    double thickness() const override { return values.thickness; }
    AcCmTransparency transparency() const override { return values.transparency; }
};

// The geometry of both drawings: one object serves the world and the viewport geometry.
class GiGeometryImpl final : public AcGiWorldGeometry, public AcGiViewportGeometry {
public:
    explicit GiGeometryImpl(GiRecorder& recorder) : recorder_(recorder) {}
    void getModelToWorldTransform(AcGeMatrix3d& matrix) const override;
    void getWorldToModelTransform(AcGeMatrix3d& matrix) const override;
    bool pushModelTransform(const AcGeVector3d& normal) override;
    bool pushModelTransform(const AcGeMatrix3d& matrix) override;
    bool popModelTransform() override;
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override;
    bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const override;
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const override;
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType) const override;
    bool polyline(uint32_t count, const AcGePoint3d* points, const AcGeVector3d* normal,
                  intptr_t baseSubEntMarker) const override;
    bool polygon(uint32_t count, const AcGePoint3d* points) const override;
    bool pline(const AcDbPolyline& polyline, uint32_t from, uint32_t count) const override;
    bool mesh(uint32_t rows, uint32_t columns, const AcGePoint3d* points, const AcGiEdgeData* edgeData,
              const AcGiFaceData* faceData, const AcGiVertexData* vertexData,
              bool autoGenerateNormals) const override;
    bool shell(uint32_t vertexCount, const AcGePoint3d* points, uint32_t faceListSize,
               const int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
               const AcGiVertexData* vertexData, const resbuf* attributes,
               bool autoGenerateNormals) const override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              double height, double width, double oblique, const ACHAR* text) const override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              const ACHAR* text, int length, bool raw, const AcGiTextStyle& style) const override;
    bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const override;
    bool ray(const AcGePoint3d& base, const AcGePoint3d& through) const override;
    bool draw(AcGiDrawable* drawable) const override;
    bool pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;
    void setExtents(AcGePoint3d*) const override {}

private:
    // A line through two points, unbounded one way (a ray) or both (an xline).
    bool constructionLine(GiKind kind, const AcGePoint3d& from, const AcGePoint3d& through) const;

    GiRecorder& recorder_;
};

class GiViewportImpl final : public AcGiViewport {
public:
    // `transforms`: the model transforms of the drawing in progress (the model's eye transforms go
    // through the innermost).
    GiViewportImpl(const GiView& view, const std::vector<AcGeMatrix3d>& transforms)
        : view_(view), transforms_(transforms) {}
    void getNumPixelsInUnitSquare(const AcGePoint3d& point, AcGePoint2d& pixels,
                                  bool includePerspective) const override;
    void getModelToEyeTransform(AcGeMatrix3d& matrix) const override;
    void getEyeToModelTransform(AcGeMatrix3d& matrix) const override;
    void getWorldToEyeTransform(AcGeMatrix3d& matrix) const override { matrix = view_.worldToEye; }
    void getEyeToWorldTransform(AcGeMatrix3d& matrix) const override { matrix = view_.worldToEye.inverse(); }
    bool isPerspective() const override { return view_.perspective; }
    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override { target = view_.target; }
    void getCameraUpVector(AcGeVector3d& up) const override { up = view_.up; }
    AcGeVector3d viewDir() const override { return view_.direction; }
    void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const override;
    int16_t acadWindowId() const override { return static_cast<int16_t>(view_.number); }
    uintptr_t viewportId() const override { return static_cast<uintptr_t>(view_.number); }
    AcDbObjectId viewportObjectId() const override { return view_.viewportId; }
    bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front,
                                   double& back) const override;
    double linetypeScaleMultiplier() const override { return 1.0; }
    bool layerVisible(const AcDbObjectId& layerId) const override;

private:
    const GiView& view_;
    const std::vector<AcGeMatrix3d>& transforms_;
};

// Draws drawables in one view for a sink (null: drawn for nothing, as with the journal off).
class GiRecorder final : public AcGiWorldDraw, public AcGiViewportDraw {
public:
    GiRecorder(const GiView& view, GiSink* sink);
    GiRecorder(const GiRecorder&) = delete;
    GiRecorder& operator=(const GiRecorder&) = delete;

    // Draws a drawable at the top: its attributes, then its world drawing, and its viewport drawing
    // when the world drawing asks for it. Invisible drawables and entities on layers that are off or
    // frozen are not drawn. `mode` is a transient's drawing mode (-1 for the drawing's own).
    void drawTop(AcGiDrawable* drawable, int mode = -1);
    void setRegenType(AcGiRegenType type) { regenType_ = type; }

    // AcGiCommonDraw
    AcGiGeometry* rawGeometry() const override;
    AcGiRegenType regenType() const override { return regenType_; }
    bool regenAbort() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;
    bool isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    uint32_t numberOfIsolines() const override { return 4; }
    AcGiContext* context() override { return &context_; }
    // AcGiWorldDraw and AcGiViewportDraw (the same geometry serves both)
    GiGeometryImpl& geometry() const override;
    AcGiViewport& viewport() const override;
    uint32_t sequenceNumber() const override { return sequence_; }
    AcDbObjectId viewportObjectId() const override { return view_.viewportId; }

    // ---- for the geometry ----
    // False while primitives go nowhere (they need not be built then).
    bool recording() const { return sink_ != nullptr; }
    const AcGeMatrix3d& modelToWorld() const { return transforms_.back(); }
    void pushTransform(const AcGeMatrix3d& matrix);
    bool popTransform();
    void pushClip(std::vector<AcGePoint3d> outline);
    void popClip();
    // A primitive of the drawable being drawn, with the traits now in force. Answers as the geometry
    // does: true when the regeneration was aborted (and the primitive not recorded).
    bool emit(GiPrimitive&& primitive);
    // A nested drawable in this context (block references draw their entities so).
    void drawNested(AcGiDrawable* drawable);

private:
    // What a drawable shows, resolved: the values a by-block property of what it draws takes.
    struct Shown {
        AcCmEntityColor color;
        AcDbObjectId layer, linetype;
        AcDb::LineWeight lineWeight = AcDb::kLnWtByLwDefault;
        bool layerHidden = false;
    };
    Shown resolve(const GiTraits& traits) const;
    // Attributes then drawing; false when the drawable does not show.
    void drawWithAttributes(AcGiDrawable* drawable);

    const GiView& view_;
    GiSink* sink_;
    mutable GiTraitsImpl traits_;
    mutable GiGeometryImpl geometry_;
    mutable GiViewportImpl viewport_;
    // The drawing of the view's document (or of the working database).
    struct Context final : AcGiContext {
        AcDbDatabase* drawing = nullptr;
        AcDbDatabase* database() const override { return drawing; }
    } context_;
    std::vector<AcGeMatrix3d> transforms_;
    std::vector<std::vector<AcGePoint3d>> clips_;
    std::vector<Shown> parents_; // the drawables a nested drawable is drawn inside, outermost first
    size_t transformFloor_ = 1, clipFloor_ = 0; // what the drawable being drawn may pop down to
    AcGiRegenType regenType_ = kAcGiStandardDisplay;
    std::wstring drawable_, handle_;
    int mode_ = -1;
    bool inViewportDraw_ = false;
    uint32_t sequence_ = 0;
};

// ---- the state of the graphics ---------------------------------------------------------------------
bool regenAborted();
bool dragging();
// The journal as a sink (null while the journal is off).
GiSink* journalSink();
// Numbers as the journal and the pictures write them: rounded to six decimals, shortest form.
std::string giNumber(double value);

} // namespace cadhost::detail
