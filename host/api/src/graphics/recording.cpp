// The recording contexts: a drawable's attributes, nesting and traits, resolved into what is shown.
#include "graphics/recording.h"

#include <cmath>

using namespace cadhost::db;

namespace cadhost::detail {

namespace {
AcCmEntityColor indexColor(int index) {
    AcCmEntityColor color;
    color.setColorIndex(static_cast<int16_t>(index));
    return color;
}
AcCmEntityColor entityColorOf(const AcCmColor& color) {
    AcCmEntityColor result;
    if (color.isByColor())
        result.setRGB(color.red(), color.green(), color.blue());
    else
        result.setColorIndex(static_cast<int16_t>(color.colorIndex()));
    return result;
}
// An id that yields no such record gives an empty name, so callers compare or store the result
// without a null check.
std::wstring recordNameOf(AcDbObjectId id) {
    auto* record = resident<AcDbSymbolTableRecord>(id);
    return record ? record->getName() : std::wstring();
}
} // namespace

// ---- traits ---------------------------------------------------------------------------------------------
void GiTraitsImpl::setColor(uint16_t colorIndex) {
    // Indices 0 to 256 pass unchanged, 257 and up become 7; the test comes before the cast, so a
    // large unsigned value cannot turn negative.
    values.color.setColorIndex(static_cast<int16_t>(colorIndex > 256 ? 7 : colorIndex));
}
uint16_t GiTraitsImpl::color() const {
    // A true colour answers 0, the same number as ByBlock; only trueColor() tells the two apart.
    return static_cast<uint16_t>(values.color.isByColor() ? 0 : values.color.colorIndex());
}

// ---- the viewport ---------------------------------------------------------------------------------------
void GiViewportImpl::getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d& pixels, bool) const {
    // At 0.25 units a pixel this gives 4 pixels a unit, the same at every point. A scale of zero
    // or less gives 0 instead of a division by zero.
    const double perUnit = view_.unitsPerPixel > 0 ? 1.0 / view_.unitsPerPixel : 0.0;
    pixels.set(perUnit, perUnit);
}
void GiViewportImpl::getModelToEyeTransform(AcGeMatrix3d& matrix) const {
    // The right-hand matrix acts first: model to world by the innermost transform, then world to
    // eye.
    matrix = view_.worldToEye * transforms_.back();
}
void GiViewportImpl::getEyeToModelTransform(AcGeMatrix3d& matrix) const {
    matrix = (view_.worldToEye * transforms_.back()).inverse();
}
void GiViewportImpl::getCameraLocation(AcGePoint3d& location) const {
    // The camera looks at the target from the lens length away (in a parallel view, from any distance).
    location = view_.target + view_.direction.normal() * view_.lens;
}
void GiViewportImpl::getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const {
    // The view's corners in its display coordinates (DCS: the view coordinates, origin at the target),
    // the system acedTrans converts from with RTSHORT 2.
    const AcGeMatrix3d deviceToEye = view_.eyeToDevice.inverse();
    // Window pixels run y down while the eye's y runs up; the inverse matrix undoes that along
    // with the scale.
    const AcGePoint3d low = deviceToEye * AcGePoint3d(view_.lowerLeft.x, view_.lowerLeft.y, 0);
    const AcGePoint3d high = deviceToEye * AcGePoint3d(view_.upperRight.x, view_.upperRight.y, 0);
    lowerLeft.set(low.x, low.y);
    upperRight.set(high.x, high.y);
}
bool GiViewportImpl::getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front,
                                               double& back) const {
    clipFront = clipBack = false;
    front = back = 0;
    return false;
}
bool GiViewportImpl::layerVisible(const AcDbObjectId& layerId) const {
    auto* layer = resident<AcDbLayerTableRecord>(layerId);
    // A layer id that yields no record counts as visible.
    return !layer || (!layer->isOff() && !layer->isFrozen());
}

// ---- the recorder ---------------------------------------------------------------------------------------
GiRecorder::GiRecorder(const GiView& view, GiSink* sink)
    : view_(view), sink_(sink), geometry_(*this), viewport_(view, transforms_), transforms_{AcGeMatrix3d()} {
    // The drawing is chosen once, here: a recorder kept while the current document changes goes on
    // answering with the first one. The viewport object, constructed before transforms_ by
    // declaration order, merely binds a reference to that stack and must not read it in its
    // constructor.
    AcApDocument* document = acDocManager->curDocument();
    context_.drawing = document ? document->database() : acdbHostApplicationServices()->workingDatabase();
}

AcGiGeometry* GiRecorder::rawGeometry() const {
    // The geometry object has both a world and a viewport base; the cast names the one through
    // which the common base is reached.
    return static_cast<AcGiWorldGeometry*>(&geometry_);
}
bool GiRecorder::regenAbort() const {
    return regenAborted();
}
AcGiSubEntityTraits& GiRecorder::subEntityTraits() const {
    return traits_;
}
bool GiRecorder::isDragging() const {
    return dragging();
}
double GiRecorder::deviation(AcGiDeviationType, const AcGePoint3d&) const {
    // Half a pixel: what a curve's approximation may stray from it without a pixel showing it.
    return view_.unitsPerPixel * 0.5;
}
GiGeometryImpl& GiRecorder::geometry() const {
    return geometry_;
}
AcGiViewport& GiRecorder::viewport() const {
    return viewport_;
}

void GiRecorder::pushTransform(const AcGeMatrix3d& matrix) {
    // Each entry is the whole product down to the world, so back() alone places a point. With a
    // move by 10 in x pushed first and a scale of 2 second, (1,0,0) becomes (2,0,0), then
    // (12,0,0).
    transforms_.push_back(transforms_.back() * matrix);
}
bool GiRecorder::popTransform() {
    if (transforms_.size() <= transformFloor_)
        return false; // nothing pushed (by this drawable)
    transforms_.pop_back();
    return true;
}
void GiRecorder::pushClip(std::vector<AcGePoint3d> outline) {
    // Outlines are stacked as given, not intersected with those below; emit copies the innermost
    // alone.
    clips_.push_back(std::move(outline));
}
void GiRecorder::popClip() {
    if (clips_.size() > clipFloor_)
        clips_.pop_back();
}

// Turns traits as set into what shows. The layer must be settled first, because ByLayer values are
// read from it. Entries in parents_ are already resolved, so ByBlock looks one level up however
// deep the nesting: inside a holder that is ByLayer on a layer of colour 1, a ByBlock line gets 1.
GiRecorder::Shown GiRecorder::resolve(const GiTraits& traits) const {
    Shown shown;
    const Shown* parent = parents_.empty() ? nullptr : &parents_.back();
    shown.layer = traits.layer;
    // What is drawn on layer 0 (or on none, outside a drawing) inside another takes the layer of what
    // holds it.
    if (parent && (traits.layer.isNull() ||
                   (traits.layer.database() && traits.layer == traits.layer.database()->layerZero())))
        shown.layer = parent->layer;
    auto* layer = resident<AcDbLayerTableRecord>(shown.layer);
    // Hiding is inherited: what a hidden holder draws stays hidden even on a visible layer of its
    // own.
    shown.layerHidden = (layer && (layer->isOff() || layer->isFrozen())) || (parent && parent->layerHidden);

    const AcCmEntityColor& color = traits.color;
    if (color.isByLayer())
        shown.color = layer ? entityColorOf(layer->color()) : indexColor(7);
    else if (color.isByBlock())
        shown.color = parent ? parent->color : indexColor(7);
    else if (color.isForeground())
        shown.color = indexColor(7);
    else
        shown.color = color;

    // ByLayer and ByBlock are linetype records, recognised by name; a null id counts as ByLayer.
    const std::wstring linetype = recordNameOf(traits.linetype);
    if (traits.linetype.isNull() || sameName(linetype, L"ByLayer"))
        shown.linetype = layer ? layer->linetypeObjectId() : AcDbObjectId();
    else if (sameName(linetype, L"ByBlock"))
        shown.linetype = parent ? parent->linetype : AcDbObjectId();
    else
        shown.linetype = traits.linetype;

    if (traits.lineWeight == AcDb::kLnWtByLayer)
        shown.lineWeight = layer ? layer->lineWeight() : AcDb::kLnWtByLwDefault;
    else if (traits.lineWeight == AcDb::kLnWtByBlock)
        shown.lineWeight = parent ? parent->lineWeight : AcDb::kLnWtByLwDefault;
    else
        shown.lineWeight = traits.lineWeight;
    return shown;
}

bool GiRecorder::emit(GiPrimitive&& primitive) {
    // Tested before the sink, so that an abort is reported even when nothing is recorded.
    if (regenAborted())
        return true;
    if (!sink_)
        return false;
    primitive.drawable = drawable_;
    primitive.handle = handle_;
    primitive.viewport = view_.number;
    primitive.mode = mode_;
    primitive.viewportDraw = inViewportDraw_;
    // The traits go along unresolved beside the resolved values below; saveProxyGraphics writes
    // these, which keeps ByLayer and ByBlock colours as such in its record.
    primitive.traits = traits_.values;
    const Shown shown = resolve(traits_.values);
    // Index 0 marks a true colour, whose value is in rgb: red 255, green 128, blue 0 pack to
    // 0xFF8000.
    primitive.colorIndex = shown.color.isByColor() ? 0 : shown.color.colorIndex();
    primitive.rgb =
        shown.color.isByColor()
            ? (uint32_t(shown.color.red()) << 16) | (uint32_t(shown.color.green()) << 8) | shown.color.blue()
            : AcCmEntityColor::lookUpRGB(static_cast<uint8_t>(primitive.colorIndex));
    primitive.layerName = recordNameOf(shown.layer);
    primitive.linetypeName = shown.linetype.isNull() ? L"Continuous" : recordNameOf(shown.linetype);
    primitive.lineWeight = shown.lineWeight;
    if (!clips_.empty())
        primitive.clip = clips_.back();
    sink_->add(std::move(primitive));
    return false;
}

void GiRecorder::drawWithAttributes(AcGiDrawable* drawable) {
    if (!drawable || regenAborted())
        return;
    // The drawable writes into traits_, so this must precede the layer test, and the callers must
    // have put the traits back to defaults before it.
    const uint32_t flags = drawable->setAttributes(&traits_);
    if (flags & AcGiDrawable::kDrawableIsInvisible)
        return;
    if (resolve(traits_.values).layerHidden)
        return;
    inViewportDraw_ = false;
    // A false answer from worldDraw asks for the viewport drawing, unless the regeneration was
    // aborted meanwhile. The flag is raised around viewportDraw because emit stamps it on each
    // primitive.
    if (!drawable->worldDraw(static_cast<AcGiWorldDraw*>(this)) && !regenAborted()) {
        inViewportDraw_ = true;
        drawable->viewportDraw(static_cast<AcGiViewportDraw*>(this));
    }
    inViewportDraw_ = false;
}

void GiRecorder::drawTop(AcGiDrawable* drawable, int mode) {
    if (!drawable)
        return;
    const AcRxClass* cls = drawable->isA();
    // Set here and not in drawNested: primitives of nested drawables carry the class name and
    // handle of the top one.
    drawable_ = cls && cls->name() ? cls->name() : L"AcGiDrawable";
    handle_ = drawable->isPersistent() ? drawable->id().handle().asText() : std::wstring();
    mode_ = mode;
    traits_.values = GiTraits();
    // One identity must remain at the bottom, since back() is read without a check; hence the
    // floor of 1 below, while clips may go down to 0.
    transforms_.assign(1, AcGeMatrix3d());
    clips_.clear();
    parents_.clear();
    transformFloor_ = 1;
    clipFloor_ = 0;
    ++sequence_;
    drawWithAttributes(drawable);
}

void GiRecorder::drawNested(AcGiDrawable* drawable) {
    // The holder is resolved with its own traits and parents, so this must come before the traits
    // are reset.
    parents_.push_back(resolve(traits_.values));
    const GiTraits saved = traits_.values;
    const size_t transformFloor = transformFloor_, clipFloor = clipFloor_;
    // The current depth becomes the floor. If the holder leaves 3 transforms, the nested drawable
    // still draws through them, but its popTransform fails until it has pushed a fourth.
    transformFloor_ = transforms_.size();
    clipFloor_ = clips_.size();
    const bool viewportDrawing = inViewportDraw_;
    traits_.values = GiTraits();
    drawWithAttributes(drawable);
    // What the nested drawable left pushed goes with it; it cannot pop what its holder pushed.
    transforms_.resize(transformFloor_);
    clips_.resize(clipFloor_);
    transformFloor_ = transformFloor;
    clipFloor_ = clipFloor;
    traits_.values = saved;
    // drawWithAttributes leaves this flag false; without restoring it, the rest of a holder's
    // viewport drawing would be marked as world drawing.
    inViewportDraw_ = viewportDrawing;
    parents_.pop_back();
}

} // namespace cadhost::detail
