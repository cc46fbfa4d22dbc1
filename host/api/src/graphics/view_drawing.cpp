// Drawing what a document window shows: the model (TILEMODE 1), or the paper of the current layout
// and the model through each of its viewports that is on; each view's entities in draw order, then
// the transients shown in it. REGEN and a new view draw it all; a changed entity is drawn where it shows.
#include "graphics/recording.h"
#include "graphics/view_drawing.h"
#include "ui/ui_state.h"

#include <cmath>

using namespace cadhost::db;

namespace cadhost::detail {

namespace {

uint32_t gBackground = 0; // of the view being drawn

// View coordinates to window pixels for a view state of a window of `width` x `height` pixels.
AcGeMatrix3d eyeToPixels(const ViewState& state, double width, double height, double aspect,
                         double& perPixel) {
    perPixel = state.height / height;
    const double sx = 1.0 / (perPixel * aspect), sy = -1.0 / perPixel;
    AcGeMatrix3d m;
    m(0, 0) = sx, m(0, 3) = width / 2 - state.center.x * sx;
    m(1, 1) = sy, m(1, 3) = height / 2 - state.center.y * sy;
    return m;
}

AcGeVector3d upOf(const AcGeMatrix3d& viewToWorld) {
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    viewToWorld.getCoordSystem(origin, x, y, z);
    return y.normal();
}

// The outline a viewport clips to, on the paper: its clip entity's (a polyline's vertices, points of a
// circle) or its rectangle.
std::vector<AcGePoint3d> viewportOutline(const AcDbViewport& viewport) {
    std::vector<AcGePoint3d> outline;
    if (viewport.isNonRectClipOn()) {
        if (auto* polyline = resident<AcDbPolyline>(viewport.nonRectClipEntityId())) {
            for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
                AcGePoint3d p;
                polyline->getPointAt(i, p);
                outline.push_back(p);
            }
        } else if (auto* circle = resident<AcDbCircle>(viewport.nonRectClipEntityId())) {
            for (int k = 0; k < 64; ++k) {
                const double a = 2 * 3.141592653589793 * k / 64;
                outline.push_back(circle->center() +
                                  AcGeVector3d(std::cos(a), std::sin(a), 0) * circle->radius());
            }
        }
    }
    if (outline.size() < 3) {
        const AcGePoint3d c = viewport.centerPoint();
        const double w = viewport.width() / 2, h = viewport.height() / 2;
        outline = {c + AcGeVector3d(-w, -h, 0), c + AcGeVector3d(w, -h, 0), c + AcGeVector3d(w, h, 0),
                   c + AcGeVector3d(-w, h, 0)};
    }
    return outline;
}

GiView viewOf(const ViewState& state, int number, double width, double height, uint32_t background) {
    GiView view;
    view.number = number;
    const AcGeMatrix3d viewToWorld = acdbViewToWorld(state.target, state.direction, state.twist);
    view.worldToEye = viewToWorld.inverse();
    view.eyeToDevice = eyeToPixels(state, width, height, pixelAspect(), view.unitsPerPixel);
    view.target = state.target;
    view.direction = state.direction.normal();
    view.up = upOf(viewToWorld);
    view.lowerLeft.set(0, height);
    view.upperRight.set(width, 0);
    view.background = background;
    return view;
}

// The model seen through a viewport of the paper `paper` shows.
GiView viewThrough(const AcDbViewport& viewport, const GiView& paper) {
    GiView view;
    view.number = viewport.number();
    view.viewportId = viewport.objectId();
    const ViewState state{viewport.viewCenter(), viewport.viewHeight(), viewport.viewTarget(),
                          viewport.viewDirection(), viewport.twistAngle()};
    const AcGeMatrix3d viewToWorld = acdbViewToWorld(state.target, state.direction, state.twist);
    view.worldToEye = viewToWorld.inverse();
    // The model's view coordinates, to the model, to the paper, to the window.
    view.eyeToDevice = paper.eyeToDevice * paper.worldToEye * viewport.paperToModel().inverse() * viewToWorld;
    view.target = state.target;
    view.direction = state.direction.normal();
    view.up = upOf(viewToWorld);
    view.perspective = viewport.isPerspectiveOn();
    view.lens = viewport.lensLength();
    view.unitsPerPixel =
        viewport.customScale() > 0 ? paper.unitsPerPixel / viewport.customScale() : paper.unitsPerPixel;
    const AcGeMatrix3d paperToDevice = paper.eyeToDevice * paper.worldToEye;
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const AcGePoint3d& corner : viewportOutline(viewport)) {
        const AcGePoint3d pixel = paperToDevice * corner;
        view.clip.emplace_back(pixel.x, pixel.y);
        left = std::min(left, pixel.x), right = std::max(right, pixel.x);
        top = std::min(top, pixel.y), bottom = std::max(bottom, pixel.y);
    }
    view.lowerLeft.set(left, bottom);
    view.upperRight.set(right, top);
    view.background = paper.background;
    return view;
}

// The views a document's window shows now.
std::vector<GiView> windowViews(AcApDocument* document) {
    std::vector<GiView> views;
    AcDbDatabase* db = document ? document->database() : nullptr;
    if (!db)
        return views;
    const double width = viewWidthInPixels(), height = viewHeightInPixels();
    const AcColorSettings colors = displayColors();
    if (db->tilemode()) {
        views.push_back(viewOf(windowViewState(), 2, width, height, colors.dwGfxModelBkColor));
        return views;
    }
    views.push_back(viewOf(windowViewState(), 1, width, height, colors.dwGfxLayoutBkColor));
    const GiView paper = views.front();
    auto* block = resident<AcDbBlockTableRecord>(db->paperSpaceId());
    for (const AcDbObjectId& id : block ? block->entityIds() : AcDbObjectIdArray())
        if (auto* viewport = resident<AcDbViewport>(id); viewport && !id.isErased() && viewport->number() > 1)
            views.push_back(viewThrough(*viewport, paper));
    return views;
}

// The block a view shows the entities of.
AcDbObjectId blockOf(const GiView& view, AcDbDatabase* db) {
    return view.number == 1 ? db->paperSpaceId() : db->modelSpaceId();
}

// A block's entities in draw order (its sort table's, else the block's own order), erased ones left out.
AcDbObjectIdArray drawOrder(AcDbObjectId blockId) {
    auto* block = resident<AcDbBlockTableRecord>(blockId);
    if (!block)
        return {};
    if (auto* dictionary = resident<AcDbDictionary>(block->extensionDictionary())) {
        AcDbObjectId tableId;
        AcDbObjectIdArray ids;
        if (dictionary->getAt(L"ACAD_SORTENTS", tableId) == Acad::eOk)
            if (auto* table = resident<AcDbSortentsTable>(tableId);
                table && table->getFullDrawOrder(ids) == Acad::eOk)
                return ids;
    }
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : block->entityIds())
        if (!id.isErased())
            ids.append(id);
    return ids;
}

void setUpView(const GiView& view, GiSink* sink) {
    gBackground = view.background;
    if (sink)
        sink->beginView(view);
}

// Draws one view: the entities of its block (or only `only`), then (with `transients`) the transients
// shown in it.
void drawView(const GiView& view, AcDbDatabase* db, GiSink* sink, AcDbEntity* only, bool transients) {
    setUpView(view, sink);
    GiRecorder recorder(view, sink);
    if (only) {
        drawEntity(recorder, only);
    } else {
        for (const AcDbObjectId& id : drawOrder(blockOf(view, db))) {
            if (regenAborted())
                return;
            drawEntityOf(recorder, id);
        }
    }
    if (transients)
        drawTransients(recorder, view.number);
}

} // namespace

void drawEntity(GiRecorder& recorder, AcDbEntity* entity) {
    // What is drawn is open for read while it draws, as drawables expect (one open for write already is).
    GraphicsOpen quiet;
    AcDbEntity* opened = nullptr;
    const bool open = acdbOpenAcDbEntity(opened, entity->objectId(), AcDb::kForRead) == Acad::eOk;
    noteDrawn(entity);
    recorder.drawTop(entity);
    if (open)
        opened->close();
}

void drawEntityOf(GiRecorder& recorder, AcDbObjectId id) {
    if (auto* entity = resident<AcDbEntity>(id))
        drawEntity(recorder, entity);
}

void drawDocumentViews(AcApDocument* document, GiSink* sink) {
    AcDbDatabase* db = document ? document->database() : nullptr;
    if (!db)
        return;
    for (const GiView& view : windowViews(document)) {
        drawView(view, db, sink, nullptr, true);
        if (regenAborted())
            break;
    }
}

void drawInViews(AcApDocument* document, GiSink* sink,
                 const std::function<void(GiRecorder& recorder, const GiView& view)>& draw) {
    for (const GiView& view : windowViews(document)) {
        setUpView(view, sink);
        GiRecorder recorder(view, sink);
        draw(recorder, view);
    }
}

void regenerateCurrentView() {
    drawDocumentViews(acDocManager->curDocument(), journalSink());
}

void drawWhereShown(AcDbEntity* entity, GiSink* sink, int onlyView) {
    AcDbDatabase* db = entity ? entity->database() : nullptr;
    AcApDocument* document = db ? acDocManager->document(db) : nullptr;
    if (!document || entity->objectId().isErased())
        return;
    for (const GiView& view : windowViews(document))
        if (blockOf(view, db) == entity->ownerId() && (onlyView < 0 || onlyView == view.number))
            drawView(view, db, sink, entity, false);
}

void entityGraphicsChanged(AcDbEntity* entity) {
    // An entity that changes while one is drawn (a drawing that changes something) is not drawn again then.
    static bool drawing = false;
    if (drawing)
        return;
    struct Drawing {
        Drawing() { drawing = true; }
        ~Drawing() { drawing = false; }
    } now;
    drawWhereShown(entity, journalSink(), -1);
}

void drawEntityNow(AcDbEntity* entity) {
    drawWhereShown(entity, journalSink(), -1);
}

uint32_t displayBackground() {
    return gBackground;
}

} // namespace cadhost::detail

namespace cadhost {

std::vector<GiPrimitive> drawCurrentView() {
    class ListSink final : public detail::GiSink {
    public:
        void add(GiPrimitive&& primitive) override { list.push_back(std::move(primitive)); }
        std::vector<GiPrimitive> list;
    } sink;
    detail::drawDocumentViews(acDocManager->curDocument(), &sink);
    return std::move(sink.list);
}

} // namespace cadhost
