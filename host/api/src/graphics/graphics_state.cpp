// The graphics' state: the journal of primitives, the regeneration abort and dragging switches; and
// what a drawing context does that the host does not give it (the defaults of the graphics classes).
#include "graphics/recording.h"
#include "ui/ui_state.h"

#include <charconv>
#include <cmath>

namespace cadhost::detail {

namespace {

// Keeps the primitives in the order they were emitted, which is also the order of the journal's
// lines.
class JournalSink final : public GiSink {
public:
    void add(GiPrimitive&& primitive) override { primitives.push_back(std::move(primitive)); }
    std::vector<GiPrimitive> primitives;
};

struct GraphicsState {
    bool journalOn = false;
    JournalSink journal;
    bool abort = false, dragging = false;
};
// Made at the first use and never destroyed, so calls during shutdown still find it.
GraphicsState& state() {
    static GraphicsState& s = *new GraphicsState; // lives as long as the process
    return s;
}

std::string point(const AcGePoint3d& p) {
    return "(" + giNumber(p.x) + "," + giNumber(p.y) + "," + giNumber(p.z) + ")";
}
std::string vector(const AcGeVector3d& v) {
    return point(AcGePoint3d(v.x, v.y, v.z));
}
std::string points(const std::vector<AcGePoint3d>& list) {
    std::string text;
    // Each point brings its own leading space, so the result can be appended as it stands, and an
    // empty list adds nothing.
    for (const AcGePoint3d& p : list)
        text += " " + point(p);
    return text;
}

// Gives the part of a journal line after the kind's name. The text of each kind starts with its
// own space, as describe adds none.
std::string geometryOf(const GiPrimitive& p) {
    switch (p.kind) {
    case GiKind::Polyline:
    case GiKind::Polygon:
    case GiKind::Xline:
    case GiKind::Ray:
        return points(p.points);
    // Bulges and widths are written only where they are not zero, so a plain outline reads as its
    // points. The lists are read by the index of the point and must be as long as the points.
    case GiKind::Pline: {
        std::string text = p.closed ? " closed" : "";
        for (size_t i = 0; i < p.points.size(); ++i) {
            text += " " + point(p.points[i]);
            if (p.bulges[i] != 0)
                text += " bulge " + giNumber(p.bulges[i]);
            if (p.startWidths[i] != 0 || p.endWidths[i] != 0)
                text += " width " + giNumber(p.startWidths[i]) + "/" + giNumber(p.endWidths[i]);
        }
        return text;
    }
    case GiKind::Circle:
        return " centre " + point(p.points[0]) + " radius " + giNumber(p.radius) + " normal " +
               vector(p.normal);
    // The start vector has the radius as its length, and the sweep is counterclockwise about the
    // normal. A simple arc gets no closing word.
    case GiKind::Arc:
        return " centre " + point(p.points[0]) + " radius " + giNumber(p.radius) + " normal " +
               vector(p.normal) + " start " + vector(p.startVector) + " sweep " + giNumber(p.sweep) +
               (p.arcType == kAcGiArcSector  ? " sector"
                : p.arcType == kAcGiArcChord ? " chord"
                                             : "");
    case GiKind::Shell: {
        size_t faces = 0;
        // Steps from count to count and counts the positive ones. For {4,0,1,2,3,-3,4,5,6} it
        // stops at 0 and 5 and finds one face. The list must be well formed, as shell() makes it.
        for (size_t at = 0; at < p.faces.size(); at += 1 + size_t(std::abs(p.faces[at])))
            faces += p.faces[at] > 0 ? 1 : 0;
        return " " + std::to_string(p.points.size()) + " vertices " + std::to_string(faces) + " faces" +
               points(p.points) + (p.vertexColors.empty() ? "" : " vertex colours");
    }
    case GiKind::Mesh:
        return " " + std::to_string(p.rows) + "x" + std::to_string(p.columns) + points(p.points);
    case GiKind::Text:
        return " \"" + narrow(p.text) + "\" at " + point(p.points[0]) + " height " + giNumber(p.height) +
               " width " + giNumber(p.width) + " direction " + vector(p.direction) + " font " +
               narrow(p.font);
    }
    return {};
}

std::string colorText(const GiPrimitive& p) {
    // An index other than 0 wins over the colour value. With index 0, 0xFF8000 is written as
    // 255,128,0.
    if (p.colorIndex != 0)
        return std::to_string(p.colorIndex);
    return std::to_string((p.rgb >> 16) & 0xFF) + "," + std::to_string((p.rgb >> 8) & 0xFF) + "," +
           std::to_string(p.rgb & 0xFF);
}

} // namespace

// Six decimals hide rounding noise, so the same drawing gives the same text: 0.1 + 0.2 is written
// as 0.3.
std::string giNumber(double value) {
    double rounded = std::round(value * 1e6) / 1e6;
    // Negative zero compares equal to zero, so -0.0000001, which rounds to it, is caught here as
    // well.
    if (rounded == 0)
        rounded = 0; // no "-0"
    char buffer[64];
    // to_chars writes the shortest digits that read back as the same value and ignores the locale,
    // so the decimal point is always a point. That needs far fewer than 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return std::string(buffer, result.ptr);
}

bool regenAborted() {
    return state().abort;
}
bool dragging() {
    return state().dragging;
}
// Null tells the caller that nothing is being journalled, so it must be tested before use.
GiSink* journalSink() {
    return state().journalOn ? &state().journal : nullptr;
}

// Puts the switches back to their starting values and drops the recorded primitives and the
// transients.
void resetGraphics() {
    state().journalOn = false;
    state().journal.primitives.clear();
    state().abort = state().dragging = false;
    resetTransients();
}

} // namespace cadhost::detail

namespace cadhost {

using namespace detail;

// These words go into the journal's lines, so changing one changes what describe gives.
const char* giKindName(GiKind kind) {
    switch (kind) {
    case GiKind::Polyline:
        return "polyline";
    case GiKind::Polygon:
        return "polygon";
    case GiKind::Pline:
        return "pline";
    case GiKind::Circle:
        return "circle";
    case GiKind::Arc:
        return "arc";
    case GiKind::Xline:
        return "xline";
    case GiKind::Ray:
        return "ray";
    case GiKind::Shell:
        return "shell";
    case GiKind::Mesh:
        return "mesh";
    case GiKind::Text:
        return "text";
    }
    return "?";
}

// Writes one line: the source and the viewport, then the kind with its geometry, and the traits
// after the bar. Colour, layer, linetype and lineweight are always there; what follows them
// appears only when it differs from the plain case.
std::string GiPrimitive::describe() const {
    // The dash holds the place of a missing handle, so the fields keep their order.
    std::string line = narrow(drawable) + " " + (handle.empty() ? "-" : narrow(handle));
    // A negative mode means there is none to tell.
    if (mode >= 0)
        line += " mode " + std::to_string(mode);
    line += " vp " + std::to_string(viewport);
    if (viewportDraw)
        line += " viewportDraw";
    // The space is made a std::string because two character pointers cannot be added.
    line += std::string(" ") + giKindName(kind) + geometryOf(*this);
    line += " | colour " + colorText(*this) + " layer " + narrow(layerName) + " linetype " +
            narrow(linetypeName) + " lw " + std::to_string(int(lineWeight));
    if (traits.linetypeScale != 1)
        line += " lts " + giNumber(traits.linetypeScale);
    if (traits.fillType == kAcGiFillAlways)
        line += " filled";
    if (traits.marker != 0)
        line += " marker " + std::to_string(traits.marker);
    // Only transparency by alpha or by block is written; other settings leave no word.
    if (traits.transparency.isByAlpha())
        line += " alpha " + std::to_string(traits.transparency.alpha());
    else if (traits.transparency.isByBlock())
        line += " alpha byblock";
    if (!clip.empty())
        line += " clipped";
    return line;
}

// Switching off stops the recording but keeps what is there; clearGraphicsJournal empties it.
void setGraphicsJournal(bool on) {
    state().journalOn = on;
}
bool graphicsJournalOn() {
    return state().journalOn;
}
// This is the live list, not a copy: it grows as drawing goes on and is emptied by a clear or a
// reset, so references to its elements must not be held across those.
const std::vector<GiPrimitive>& graphicsJournal() {
    return state().journal.primitives;
}
void clearGraphicsJournal() {
    state().journal.primitives.clear();
}
// The lines are made anew from the primitives at each call.
std::vector<std::string> graphicsJournalLines() {
    std::vector<std::string> lines;
    for (const GiPrimitive& p : state().journal.primitives)
        lines.push_back(p.describe());
    return lines;
}
// Stays in force until it is set back or resetGraphics runs; regenAborted reads it.
void setRegenAbort(bool abort) {
    state().abort = abort;
}
void setDragging(bool dragging) {
    state().dragging = dragging;
}

} // namespace cadhost

// ---- the defaults of the graphics classes ----------------------------------------------------------------
namespace {

// Geometry that records nothing, for contexts that are not the host's own.
class NullGeometry final : public AcGiWorldGeometry, public AcGiViewportGeometry {
public:
    // Pushes have no effect below, so both transforms are always the identity and agree with each
    // other.
    void getModelToWorldTransform(AcGeMatrix3d& matrix) const override { matrix = AcGeMatrix3d(); }
    void getWorldToModelTransform(AcGeMatrix3d& matrix) const override { matrix = AcGeMatrix3d(); }
    // False is the answer for "do not abort", so a drawable runs through its whole drawing though
    // nothing is kept.
    bool pushModelTransform(const AcGeVector3d&) override { return false; }
    bool pushModelTransform(const AcGeMatrix3d&) override { return false; }
    bool popModelTransform() override { return false; }
    bool circle(const AcGePoint3d&, double, const AcGeVector3d&) const override { return false; }
    bool circle(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) const override { return false; }
    bool circularArc(const AcGePoint3d&, double, const AcGeVector3d&, const AcGeVector3d&, double,
                     AcGiArcType) const override {
        return false;
    }
    bool circularArc(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType) const override {
        return false;
    }
    bool polyline(uint32_t, const AcGePoint3d*, const AcGeVector3d*, intptr_t) const override {
        return false;
    }
    bool polygon(uint32_t, const AcGePoint3d*) const override { return false; }
    bool pline(const AcDbPolyline&, uint32_t, uint32_t) const override { return false; }
    bool mesh(uint32_t, uint32_t, const AcGePoint3d*, const AcGiEdgeData*, const AcGiFaceData*,
              const AcGiVertexData*, bool) const override {
        return false;
    }
    bool shell(uint32_t, const AcGePoint3d*, uint32_t, const int32_t*, const AcGiEdgeData*,
               const AcGiFaceData*, const AcGiVertexData*, const resbuf*, bool) const override {
        return false;
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
              const ACHAR*) const override {
        return false;
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*, int, bool,
              const AcGiTextStyle&) const override {
        return false;
    }
    bool xline(const AcGePoint3d&, const AcGePoint3d&) const override { return false; }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) const override { return false; }
    bool draw(AcGiDrawable*) const override { return false; }
    // False here says that no clip was pushed, so there is none to pop.
    bool pushClipBoundary(AcGiClipBoundary*) override { return false; }
    void popClipBoundary() override {}
    void setExtents(AcGePoint3d*) const override {}
};
// One object can serve all contexts, as it holds no state.
NullGeometry& nullGeometry() {
    static NullGeometry geometry;
    return geometry;
}

} // namespace

// The object is both world and viewport geometry; the cast names the side through which it becomes
// an AcGiGeometry.
AcGiGeometry* AcGiCommonDraw::rawGeometry() const {
    return static_cast<AcGiWorldGeometry*>(&nullGeometry());
}
AcGiRegenType AcGiCommonDraw::regenType() const {
    return kAcGiStandardDisplay;
}
bool AcGiCommonDraw::regenAbort() const {
    return false;
}
AcGiSubEntityTraits& AcGiCommonDraw::subEntityTraits() const {
    // Traits that keep what is set (one set that every such context shares).
    static thread_local cadhost::detail::GiTraitsImpl traits;
    return traits;
}
bool AcGiCommonDraw::isDragging() const {
    return false;
}
// The same for every kind of deviation and every point, in contexts that do not override it.
double AcGiCommonDraw::deviation(AcGiDeviationType, const AcGePoint3d&) const {
    return 0.5;
}
uint32_t AcGiCommonDraw::numberOfIsolines() const {
    return 4;
}
AcGiContext* AcGiCommonDraw::context() {
    // Shared by all callers and owned by this function, so nobody may delete it.
    static AcGiContext none;
    return &none;
}
AcGiWorldGeometry& AcGiWorldDraw::geometry() const {
    return nullGeometry();
}
AcGiViewportGeometry& AcGiViewportDraw::geometry() const {
    return nullGeometry();
}
uint32_t AcGiViewportDraw::sequenceNumber() const {
    return 0;
}
AcDbObjectId AcGiViewportDraw::viewportObjectId() const {
    return AcDbObjectId();
}

// This and the next three answer the identity, so model, world and eye coordinates coincide and
// each pair of transforms are inverses.
void AcGiViewport::getModelToEyeTransform(AcGeMatrix3d& matrix) const {
    matrix = AcGeMatrix3d();
}
void AcGiViewport::getEyeToModelTransform(AcGeMatrix3d& matrix) const {
    matrix = AcGeMatrix3d();
}
void AcGiViewport::getWorldToEyeTransform(AcGeMatrix3d& matrix) const {
    matrix = AcGeMatrix3d();
}
void AcGiViewport::getEyeToWorldTransform(AcGeMatrix3d& matrix) const {
    matrix = AcGeMatrix3d();
}
bool AcGiViewport::isPerspective() const {
    return false;
}
void AcGiViewport::getCameraLocation(AcGePoint3d& location) const {
    // Camera, target, up vector and viewDir fit together: from the target (0,0,0) to (0,0,1) is
    // the Z axis, a plan view with Y up. Change them together.
    location.set(0, 0, 1);
}
void AcGiViewport::getCameraTarget(AcGePoint3d& target) const {
    target.set(0, 0, 0);
}
void AcGiViewport::getCameraUpVector(AcGeVector3d& up) const {
    up = AcGeVector3d::kYAxis;
}
AcGeVector3d AcGiViewport::viewDir() const {
    return AcGeVector3d::kZAxis;
}
void AcGiViewport::getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const {
    // Both corners coincide, so the viewport has no size; a caller that divides by its width or
    // height must check first.
    lowerLeft.set(0, 0);
    upperRight.set(0, 0);
}
int16_t AcGiViewport::acadWindowId() const {
    return 0;
}
uintptr_t AcGiViewport::viewportId() const {
    return 0;
}
AcDbObjectId AcGiViewport::viewportObjectId() const {
    return AcDbObjectId();
}
bool AcGiViewport::getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front,
                                             double& back) const {
    // The outputs are set even though the answer is false, so a caller that reads them regardless
    // finds no clipping.
    clipFront = clipBack = false;
    front = back = 0;
    return false;
}
double AcGiViewport::linetypeScaleMultiplier() const {
    return 1.0;
}
bool AcGiViewport::layerVisible(const AcDbObjectId&) const {
    return true;
}

uint32_t AcGiDrawable::subSetAttributes(AcGiDrawableTraits*) {
    return kDrawableNone;
}
bool AcGiDrawable::subWorldDraw(AcGiWorldDraw*) {
    // True says that the drawing is complete, so no call of subViewportDraw is needed for each
    // viewport. A class that draws by viewport must override both and answer false here.
    return true;
}
void AcGiDrawable::subViewportDraw(AcGiViewportDraw*) {}
