// A world and viewport drawing context for the drawing tests: it records every primitive with the
// traits in force (colour, line weight, linetype, linetype scale, fill, selection marker) and the
// model transforms, in order. And the platform polylines the tests draw.
#pragma once

#include "graphics.h"
#include "krsPline3d.h"

#include <initializer_list>

#include <string>
#include <vector>

namespace krs::test {

// A platform polyline in the x-y plane through the points, closed and of a constant width when asked.
inline krsPline3d polylineOf(std::initializer_list<KrGePoint3d> points, bool closed = false,
                             double width = 0) {
    // The points are copied into the platform's own array type, which set() takes.
    KrsArray<KrGePoint3d> vertices;
    for (const KrGePoint3d& p : points)
        vertices.Add(p);
    krsPline3d polyline;
    polyline.set(vertices, KrsArray<double>(), KrGeVector3d::kZAxis);
    polyline.setClosed(closed);
    // A width of 0 leaves setConstantWidth uncalled, so a thin polyline keeps whatever width a new
    // one has.
    if (width != 0)
        polyline.setConstantWidth(width);
    return polyline;
}

// One drawing call, copied at the moment it was made, so later trait changes don't alter it.
// Fields the call has no value for keep their defaults: a circle given by three points has those
// points and radius 0.
struct DrawnPrimitive {
    // The calls polygon() and pline() are recorded as well, under the kinds "polygon" and "pline".
    std::string kind; // "polyline", "circle", "arc", "shell", "text", "xline", "ray", "mesh", "draw"
    // In world coordinates: the transforms in force have already been applied.
    std::vector<AcGePoint3d> points;
    double radius = 0, sweep = 0;
    std::wstring text;
    // Zero as long as the drawing code has set no marker.
    intptr_t marker = 0;
    AcCmEntityColor color;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    AcDbObjectId linetype;
    double linetypeScale = 1;
    AcGiFillType fill = kAcGiFillNever;
    int depth = 0; // model transforms pushed
    // A mesh's attribute data: edge 1, face 2, vertex 4; and the first face's colour.
    unsigned meshData = 0;
    // Written only when the mesh came with face data that has true colours.
    AcCmEntityColor firstFaceColor;
};

// Holds the current traits as the drawing code sets them. Nothing resets them between primitives,
// so a value stays in force until it is set again. Thickness and transparency are dropped and read
// back as fixed values.
class RecordingTraits final : public AcGiDrawableTraits {
public:
    // The index and the true colour share one member, so the later call wins: after setColor(1),
    // trueColor() gives a colour with index 1.
    void setColor(uint16_t index) override { color_.setColorIndex(static_cast<int16_t>(index)); }
    void setTrueColor(const AcCmEntityColor& color) override { color_ = color; }
    // Can be read back through layerId(), but is not copied into the recorded primitives.
    void setLayer(AcDbObjectId layer) override { layer_ = layer; }
    void setLineType(AcDbObjectId linetype) override { linetype_ = linetype; }
    void setSelectionMarker(intptr_t marker) override { marker_ = marker; }
    void setFillType(AcGiFillType fill) override { fill_ = fill; }
    void setLineWeight(AcDb::LineWeight weight) override { weight_ = weight; }
    void setLineTypeScale(double scale) override { scale_ = scale; }
    void setThickness(double) override {}
    void setTransparency(const AcCmTransparency&) override {}
    uint16_t color() const override { return static_cast<uint16_t>(color_.colorIndex()); }
    AcCmEntityColor trueColor() const override { return color_; }
    AcDbObjectId layerId() const override { return layer_; }
    AcDbObjectId lineTypeId() const override { return linetype_; }
    intptr_t selectionMarker() const override { return marker_; }
    AcGiFillType fillType() const override { return fill_; }
    AcDb::LineWeight lineWeight() const override { return weight_; }
    double lineTypeScale() const override { return scale_; }
    double thickness() const override { return 0; }
    AcCmTransparency transparency() const override { return AcCmTransparency(); }

private:
    AcCmEntityColor color_;
    AcDbObjectId layer_, linetype_;
    intptr_t marker_ = 0;
    AcGiFillType fill_ = kAcGiFillNever;
    AcDb::LineWeight weight_ = AcDb::kLnWtByLayer;
    double scale_ = 1;
};

// Serves the world and the viewport interface with one set of overrides. The drawing calls are
// const in the interface, yet they can append, because the list is held by reference.
class RecordingGeometry final : public AcGiWorldGeometry, public AcGiViewportGeometry {
public:
    RecordingGeometry(std::vector<DrawnPrimitive>& drawn, const RecordingTraits& traits)
        : drawn_(drawn), traits_(traits) {}
    void getModelToWorldTransform(AcGeMatrix3d& m) const override { m = top(); }
    void getWorldToModelTransform(AcGeMatrix3d& m) const override { m = top().inverse(); }
    bool pushModelTransform(const AcGeVector3d& normal) override {
        // Goes through the matrix overload, so each push adds one entry, whichever form was used,
        // and one pop undoes it.
        return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
    }
    bool pushModelTransform(const AcGeMatrix3d& m) override {
        // Each entry is the product of all pushes so far, so add() needs only the last one. The
        // inner transform acts first: after a move by (10,0,0) and then a scale by 2, the point
        // (1,0,0) becomes (2,0,0) and then (12,0,0).
        transforms_.push_back(top() * m);
        return true;
    }
    bool popModelTransform() override {
        // A pop with nothing pushed is ignored, so the recorded depth can't fall below 0.
        if (!transforms_.empty())
            transforms_.pop_back();
        return true;
    }
    bool circle(const AcGePoint3d& c, double r, const AcGeVector3d&) const override {
        // The centre is transformed but the radius is stored as passed, so a scaling push does not
        // show in it. The normal is not kept.
        return add("circle", {c}, r);
    }
    bool circle(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) const override {
        return add("circle", {a, b, c});
    }
    bool circularArc(const AcGePoint3d& c, double r, const AcGeVector3d&, const AcGeVector3d&, double sweep,
                     AcGiArcType) const override {
        // Keeps centre, radius and sweep; the normal, the start direction and the arc type are not
        // recorded.
        return add("arc", {c}, r, sweep);
    }
    bool circularArc(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                     AcGiArcType) const override {
        return add("arc", {a, b, c});
    }
    bool polyline(uint32_t n, const AcGePoint3d* p, const AcGeVector3d*, intptr_t) const override {
        // The caller's array is copied, since it need not outlive the call. The marker argument is
        // ignored; the recorded marker comes from the traits.
        return add("polyline", std::vector<AcGePoint3d>(p, p + n));
    }
    bool polygon(uint32_t n, const AcGePoint3d* p) const override {
        return add("polygon", std::vector<AcGePoint3d>(p, p + n));
    }
    // Noted without points, so a test can count these calls but not check their geometry.
    bool pline(const AcDbPolyline&, uint32_t, uint32_t) const override { return add("pline", {}); }
    bool mesh(uint32_t rows, uint32_t columns, const AcGePoint3d* p, const AcGiEdgeData* edges,
              const AcGiFaceData* faces, const AcGiVertexData* vertices, bool) const override {
        // The grid has rows times columns points, kept in the order given.
        add("mesh", std::vector<AcGePoint3d>(p, p + rows * columns));
        // The entry add() has just appended; the reference holds only until the next primitive is
        // recorded.
        DrawnPrimitive& drawn = drawn_.back();
        // Edge and vertex data without face data give 1 | 4 = 5.
        drawn.meshData = (edges ? 1u : 0u) | (faces ? 2u : 0u) | (vertices ? 4u : 0u);
        if (faces && faces->trueColors())
            drawn.firstFaceColor = faces->trueColors()[0];
        return false;
    }
    bool shell(uint32_t n, const AcGePoint3d* p, uint32_t, const int32_t*, const AcGiEdgeData*,
               const AcGiFaceData*, const AcGiVertexData*, const resbuf*, bool) const override {
        // Only the vertices are kept; the face list is not, so a test can't tell from the record
        // how they were joined.
        return add("shell", std::vector<AcGePoint3d>(p, p + n));
    }
    bool text(const AcGePoint3d& p, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
              const ACHAR* s) const override {
        // Keeps position and string. The two zeros fill radius and sweep to reach the text
        // parameter.
        return add("text", {p}, 0, 0, s);
    }
    bool text(const AcGePoint3d& p, const AcGeVector3d&, const AcGeVector3d&, const ACHAR* s, int, bool,
              const AcGiTextStyle&) const override {
        return add("text", {p}, 0, 0, s);
    }
    bool xline(const AcGePoint3d& a, const AcGePoint3d& b) const override { return add("xline", {a, b}); }
    bool ray(const AcGePoint3d& a, const AcGePoint3d& b) const override { return add("ray", {a, b}); }
    // The nested drawable is not asked to draw itself, so its own primitives don't appear in the
    // list.
    bool draw(AcGiDrawable*) const override { return add("draw", {}); }
    // Clipping has no effect here: primitives are recorded whole, whatever boundary is pushed.
    bool pushClipBoundary(AcGiClipBoundary*) override { return true; }
    void popClipBoundary() override {}
    void setExtents(AcGePoint3d*) const override {}

private:
    AcGeMatrix3d top() const { return transforms_.empty() ? AcGeMatrix3d::kIdentity : transforms_.back(); }
    bool add(const char* kind, std::vector<AcGePoint3d> points, double radius = 0, double sweep = 0,
             const ACHAR* text = nullptr) const {
        DrawnPrimitive p;
        p.kind = kind;
        // The vector was passed by value, so the points can be transformed in place.
        for (AcGePoint3d& point : points)
            point = top() * point;
        p.points = std::move(points);
        p.radius = radius;
        p.sweep = sweep;
        // A std::wstring can't be made from a null pointer, so kinds without text get an empty
        // string.
        p.text = text ? text : L"";
        p.marker = traits_.selectionMarker();
        p.color = traits_.trueColor();
        p.lineWeight = traits_.lineWeight();
        p.linetype = traits_.lineTypeId();
        p.linetypeScale = traits_.lineTypeScale();
        p.fill = traits_.fillType();
        p.depth = static_cast<int>(transforms_.size());
        drawn_.push_back(std::move(p));
        // In AcGi a primitive that returns false lets the drawing go on, while true asks it to
        // stop.
        return false;
    }
    std::vector<DrawnPrimitive>& drawn_;
    const RecordingTraits& traits_;
    std::vector<AcGeMatrix3d> transforms_;
};

class RecordingViewport final : public AcGiViewport {
public:
    void getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d& pixels, bool) const override {
        // One pixel per drawing unit at each point, so sizes worked out from pixels are the same
        // everywhere.
        pixels = AcGePoint2d(1, 1);
    }
};

// Both drawings in one: `world` and `viewport` are the same recorder.
class RecordingDraw final : public AcGiWorldDraw, public AcGiViewportDraw {
public:
    // geometry_ refers to this object's own drawn and traits_, so hand a recorder on by reference
    // or pointer, not as a copy.
    RecordingDraw() : geometry_(drawn, traits_) {}
    RecordingGeometry& geometry() const override { return geometry_; }
    // The recorder has two geometry interfaces as bases; the cast says which one the plain
    // geometry pointer comes from.
    AcGiGeometry* rawGeometry() const override { return static_cast<AcGiWorldGeometry*>(&geometry_); }
    AcGiSubEntityTraits& subEntityTraits() const override { return traits_; }
    bool regenAbort() const override { return abort; }
    // A fixed tolerance, so curves split by deviation come out the same for each point and type
    // asked.
    double deviation(AcGiDeviationType, const AcGePoint3d&) const override { return 0.01; }
    AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
    AcGiContext* context() override { return &context_; }
    AcGiViewport& viewport() const override { return viewport_; }
    AcGiWorldDraw* world() { return this; }
    AcGiViewportDraw* perViewport() { return this; }
    // The primitives of one kind.
    std::vector<DrawnPrimitive> of(const std::string& kind) const {
        // Returns copies in drawing order, which stay valid when more is drawn; an unknown kind
        // gives an empty list.
        std::vector<DrawnPrimitive> found;
        for (const DrawnPrimitive& p : drawn)
            if (p.kind == kind)
                found.push_back(p);
        return found;
    }

    std::vector<DrawnPrimitive> drawn;
    // A test sets this to make regenAbort() report that the drawing should stop.
    bool abort = false;
    struct Context final : AcGiContext {
        bool plotting = false;
        bool isPlotGeneration() const override { return plotting; }
    } context_;

private:
    // Mutable because the const accessors of the drawing interfaces hand out non-const references
    // to these members.
    mutable RecordingTraits traits_;
    mutable RecordingGeometry geometry_;
    mutable RecordingViewport viewport_;
};

} // namespace krs::test
