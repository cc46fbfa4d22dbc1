// The views of documents: the model view, one paper view per layout, and the view of a viewport
// entity when the model is seen through it (CVPORT 2, 3, ... on a layout). A view is a centre and a
// height in view coordinates, a target, a direction and a twist; the window shows it in
// SCREENSIZE pixels. The current view is the one of the current document's current layout.
#include "graphics.h"
#include "layouts.h"
#include "ui/ui_state.h"
#include "views.h"

#include <cmath>

using namespace cadhost::db;
using namespace cadhost::detail;
using cadhost::record;

namespace {

// Holds the views of each document and works out which one is current. Everything starts from
// current, which chooses by document, TILEMODE and CVPORT; the coordinate conversions, the UCS
// calls, the system variables and setCurrentViewState build on its answer. The view of a viewport
// lives in the viewport entity itself, while its UCS is the model view's and its history is kept
// with the paper view of its layout. Entries for documents and layouts appear on first use and
// must be dropped with forgetDocumentViews when a document goes.
struct View {
    ViewState state;
    AcGeMatrix3d ucs;
    std::vector<ViewState> previous;
};

// The keys are handles, so a renamed layout keeps its view. A layout missing from cvport counts as
// 1, the paper.
struct DocumentViews {
    View model;
    std::map<uint64_t, View> paper; // by layout handle
    std::map<uint64_t, int> cvport; // by layout handle: 1 paper, 2... a viewport
};

struct Views {
    std::map<AcApDocument*, DocumentViews> documents;
    // Handed out while there is no document or it has no database, so the view pointer from
    // current can be used without a null test.
    View noDocument;
    int width = 1280;
    int height = 800;
    double aspect = 1; // width of a pixel over its height
    AcColorSettings colors{0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000};
    int updates = 0, redraws = 0, regens = 0;
};

Views& views() {
    static Views& v = *new Views; // lives as long as the process
    return v;
}

constexpr size_t kPreviousViews = 10;

// The current layout of a drawing as its layout object's handle (0 for the model).
uint64_t currentLayoutHandle(AcDbDatabase* db) {
    // 0 is also the result when the paper space block cannot be resolved.
    if (db->tilemode())
        return 0;
    auto* block = resident<AcDbBlockTableRecord>(db->paperSpaceId());
    return block ? block->getLayoutId().handle().value() : 0;
}

AcDbViewport* viewportNumbered(AcDbDatabase* db, int number) {
    // A missing block gives an empty array, so the search ends with null like any other miss.
    auto* block = resident<AcDbBlockTableRecord>(db->paperSpaceId());
    for (const AcDbObjectId& id : block ? block->entityIds() : AcDbObjectIdArray())
        if (auto* viewport = resident<AcDbViewport>(id); viewport && viewport->number() == number)
            return viewport;
    return nullptr;
}

// To be fetched anew for each operation. The view pointer leads into the maps of Views, whose
// entries keep their address when others are added but vanish with forgetDocumentViews and
// resetViews.
struct Current {
    AcApDocument* document = nullptr;
    View* view = nullptr;             // the model or paper view (the paper one when a viewport is current)
    AcDbViewport* viewport = nullptr; // the viewport the model is seen through
};

Current current() {
    Current c;
    c.document = acDocManager->curDocument();
    if (!c.document || !c.document->database()) {
        c.view = &views().noDocument;
        return c;
    }
    AcDbDatabase* db = c.document->database();
    DocumentViews& dv = views().documents[c.document];
    if (db->tilemode()) {
        c.view = &dv.model;
        return c;
    }
    const uint64_t layout = currentLayoutHandle(db);
    c.view = &dv.paper[layout];
    const auto it = dv.cvport.find(layout);
    // The number is looked up again on each call. If no viewport has it any more, viewport stays
    // null and the paper view is the current one.
    if (it != dv.cvport.end() && it->second >= 2)
        c.viewport = viewportNumbered(db, it->second);
    return c;
}

ViewState stateOf(const AcDbViewport* viewport) {
    return ViewState{viewport->viewCenter(), viewport->viewHeight(), viewport->viewTarget(),
                     viewport->viewDirection(), viewport->twistAngle()};
}

// View coordinates to world of a state.
AcGeMatrix3d frame(const ViewState& s) {
    return acdbViewToWorld(s.target, s.direction, s.twist);
}

// Window pixels to paper or model coordinates of the view itself.
AcGePoint3d pixelToView(const View& view, const POINT& pixel) {
    Views& v = views();
    // Drawing units per pixel row: a height of 10 in 800 pixels gives 0.0125. In a window of 1280
    // by 800 with aspect 1, pixel (740, 400) then lies 1.25 units right of the centre.
    const double perPixel = view.state.height / v.height;
    // Pixel rows count downwards and view coordinates upwards, so y is subtracted from the middle
    // while x has the middle subtracted from it.
    const AcGePoint3d inView(view.state.center.x + (pixel.x - v.width / 2.0) * perPixel * v.aspect,
                             view.state.center.y + (v.height / 2.0 - pixel.y) * perPixel, 0);
    return frame(view.state) * inView;
}

POINT viewToPixel(const View& view, const AcGePoint3d& point) {
    Views& v = views();
    const AcGePoint3d inView = frame(view.state).inverse() * point;
    const double perPixel = view.state.height / v.height;
    // Adding 0.5 and taking the floor rounds to the nearest pixel on both sides of zero: -1.7
    // becomes -2, where a bare cast would give -1. Points outside the window are not refused, and
    // depth along the view direction is dropped.
    return POINT{
        static_cast<LONG>(
            std::floor((inView.x - view.state.center.x) / (perPixel * v.aspect) + v.width / 2.0 + 0.5)),
        static_cast<LONG>(std::floor(v.height / 2.0 - (inView.y - view.state.center.y) / perPixel + 0.5))};
}

std::optional<VariableValue> pointValue(int type, const AcGePoint3d& p) {
    VariableValue value;
    value.type = type;
    value.point[0] = p.x;
    value.point[1] = p.y;
    value.point[2] = p.z;
    return value;
}

// All viewports share the UCS of the model view, so it is the same on the Model tab and inside a
// viewport; each layout's paper has its own.
AcGeMatrix3d currentUcsMatrix() {
    Current c = current();
    if (c.viewport)
        return views().documents[c.document].model.ucs;
    return c.view->ucs;
}

// ---- the variables of the view and the layouts ----------------------------------------------------------

AcDbDatabase* viewsDatabase() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

// An empty result means that no drawing is there to take the value, as opposed to RTERROR for a
// refused one.
std::optional<int> setCvport(int number) {
    AcApDocument* document = acDocManager->curDocument();
    AcDbDatabase* db = viewsDatabase();
    if (!db)
        return std::nullopt;
    // With TILEMODE on, 2 is the only number cvportOf reports, so it is accepted without storing
    // anything and other numbers are refused.
    if (db->tilemode())
        return number == 2 ? RTNORM : RTERROR;
    // 1 is the paper and needs no viewport; another number must belong to a viewport of the
    // current paper space.
    if (number != 1 && !viewportNumbered(db, number))
        return RTERROR;
    // Stored under the layout, so each one returns to its own viewport after a switch of layouts.
    views().documents[document].cvport[currentLayoutHandle(db)] = number;
    record("CVPORT = " + std::to_string(number));
    return RTNORM;
}

std::optional<int> setTilemode(int value) {
    AcDbDatabase* db = viewsDatabase();
    if (!db)
        return std::nullopt;
    if (value != 0 && value != 1)
        return RTERROR;
    std::wstring name = L"Model";
    // false leaves the model out of the answer, so the name is that of a paper layout to return
    // to.
    if (value == 0)
        acdbLayoutManager()->getActiveLayoutName(name, false, db);
    return acdbLayoutManager()->setCurrentLayout(name.c_str(), db) == Acad::eOk ? RTNORM : RTERROR;
}

// The flag tells a genuine 0, which TILEMODE uses, from the 0 returned for a value of another
// type.
int integerOf(const resbuf& value, bool& ok) {
    ok = value.restype == RTSHORT || value.restype == RTLONG;
    return value.restype == RTSHORT ? value.resval.rint : value.restype == RTLONG ? value.resval.rlong : 0;
}

// An integer variable of the current drawing: its value from `get`, a new one set with `set`. Without a
// drawing the store's value stands.
VariableProvider drawingInteger(int (*get)(AcDbDatabase* db), std::optional<int> (*set)(int value)) {
    // The function pointers are captured by value because the provider outlives this call. The
    // database is looked up at each use, so one provider follows the current document.
    return {[get]() -> std::optional<VariableValue> {
                AcDbDatabase* db = viewsDatabase();
                if (!db)
                    return std::nullopt;
                VariableValue value;
                value.integer = get(db);
                return value;
            },
            [set](const resbuf& rb) -> std::optional<int> {
                bool ok = false;
                const int value = integerOf(rb, ok);
                // Tested before the type: without a drawing even a value of the wrong type gives
                // the empty result, not RTERROR.
                if (!viewsDatabase())
                    return std::nullopt;
                return ok ? set(value) : RTERROR;
            }};
}

int cvportOf(AcDbDatabase* db) {
    if (db->tilemode())
        return 2;
    const auto& numbers = views().documents[acDocManager->curDocument()].cvport;
    // find instead of [] keeps a mere read from adding a cvport entry of 0.
    const auto it = numbers.find(currentLayoutHandle(db));
    return it == numbers.end() ? 1 : it->second;
}

// The constant exists for its initializer, which registers the providers during static
// initialization. The getters cache nothing and work out each value from the state at the time of
// the call; variables given nullptr have no setter here.
const bool kViewVariablesProvided = [] {
    provideVariable(L"TILEMODE", RTSHORT,
                    drawingInteger([](AcDbDatabase* db) { return db->tilemode() ? 1 : 0; }, setTilemode));
    provideVariable(L"CVPORT", RTSHORT, drawingInteger(cvportOf, setCvport));
    provideVariable(L"CTAB", RTSTR,
                    {[]() -> std::optional<VariableValue> {
                         AcDbDatabase* db = viewsDatabase();
                         if (!db)
                             return std::nullopt;
                         VariableValue value;
                         value.type = RTSTR;
                         acdbLayoutManager()->getActiveLayoutName(value.text, true, db);
                         return value;
                     },
                     [](const resbuf& rb) -> std::optional<int> {
                         AcDbDatabase* db = viewsDatabase();
                         // Two refusals share this test: no drawing gives the empty result, a
                         // wrong type or a null string gives RTERROR.
                         if (!db || rb.restype != RTSTR || !rb.resval.rstring)
                             return db ? std::optional<int>(RTERROR) : std::nullopt;
                         return acdbLayoutManager()->setCurrentLayout(rb.resval.rstring, db) == Acad::eOk
                                    ? RTNORM
                                    : RTERROR;
                     }});
    provideVariable(L"VIEWCTR", RT3DPOINT,
                    {[]() -> std::optional<VariableValue> {
                         const ViewState s = currentViewState();
                         // The centre is stored in view coordinates, so it goes to world first and
                         // then into the UCS. With UCS axes parallel to world and the origin at
                         // (100, 0, 0), a world centre of (105, 50, 0) reads as (5, 50, 0).
                         const AcGePoint3d world = frame(s) * AcGePoint3d(s.center.x, s.center.y, 0);
                         return pointValue(RT3DPOINT, currentUcsMatrix().inverse() * world);
                     },
                     nullptr});
    provideVariable(L"VIEWSIZE", RTREAL,
                    {[]() -> std::optional<VariableValue> {
                         VariableValue value;
                         value.type = RTREAL;
                         value.real = currentViewState().height;
                         return value;
                     },
                     nullptr});
    provideVariable(L"VIEWDIR", RT3DPOINT,
                    {[]() -> std::optional<VariableValue> {
                         AcGeVector3d d = currentViewState().direction;
                         // Transformed as a vector, so the UCS turns the direction but its origin
                         // does not shift it.
                         d.transformBy(currentUcsMatrix().inverse());
                         return pointValue(RT3DPOINT, AcGePoint3d(d.x, d.y, d.z));
                     },
                     nullptr});
    provideVariable(L"SCREENSIZE", RTPOINT,
                    {[]() -> std::optional<VariableValue> {
                         const SIZE size = currentViewPixels();
                         return pointValue(RTPOINT, AcGePoint3d(size.cx, size.cy, 0));
                     },
                     nullptr});
    provideVariable(L"UCSORG", RT3DPOINT,
                    {[]() -> std::optional<VariableValue> {
                         return pointValue(RT3DPOINT, currentUcsMatrix() * AcGePoint3d::kOrigin);
                     },
                     nullptr});
    // The axis number selects x or y inside the shared getter. The init capture copies it, since a
    // structured binding cannot be captured by name in C++17 and the getter outlives the loop.
    for (auto [name, axis] : {std::pair{L"UCSXDIR", 0}, std::pair{L"UCSYDIR", 1}})
        provideVariable(name, RT3DPOINT,
                        {[axis = axis]() -> std::optional<VariableValue> {
                             AcGePoint3d origin;
                             AcGeVector3d x, y, z;
                             currentUcsMatrix().getCoordSystem(origin, x, y, z);
                             const AcGeVector3d& v = axis == 0 ? x : y;
                             return pointValue(RT3DPOINT, AcGePoint3d(v.x, v.y, v.z));
                         },
                         nullptr});
    return true;
}();

} // namespace

// ---- the host API
// -------------------------------------------------------------------------------------------

Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs) {
    record("acedGetCurrentUCS()");
    // A fault set for this function becomes its status, and ucs is left unwritten.
    if (auto fault = cadhost::takeFault("acedGetCurrentUCS"))
        return static_cast<Acad::ErrorStatus>(*fault);
    ucs = currentUcsMatrix();
    return Acad::eOk;
}

Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs) {
    record("acedSetCurrentUCS()");
    if (auto fault = cadhost::takeFault("acedSetCurrentUCS"))
        return static_cast<Acad::ErrorStatus>(*fault);
    Current c = current();
    if (!c.document)
        return Acad::eNoDocument;
    // VIEWCTR and VIEWDIR invert this matrix, which a singular one does not allow.
    if (ucs.isSingular())
        return Acad::eInvalidInput;
    (c.viewport ? views().documents[c.document].model : *c.view).ucs = ucs;
    return Acad::eOk;
}

bool acedCoordFromPixelToWorld(int windowNumber, POINT pixel, ads_point world) {
    AcGePoint3d point;
    // Only window numbers 0 and -1 are accepted; on failure the caller's array is not touched.
    if ((windowNumber != 0 && windowNumber != -1) || !world || !acedCoordFromPixelToWorld(pixel, point))
        return false;
    world[0] = point.x;
    world[1] = point.y;
    world[2] = point.z;
    return true;
}

bool acedCoordFromPixelToWorld(const POINT& pixel, AcGePoint3d& world) {
    Current c = current();
    if (!c.document)
        return false;
    // A pixel belongs to the window, so it is resolved through the model or paper view first. Only
    // then does a current viewport carry the paper point on into the model.
    world = pixelToView(*c.view, pixel);
    if (c.viewport)
        world.transformBy(c.viewport->paperToModel());
    return true;
}

bool acedCoordFromWorldToPixel(int windowNumber, const ads_point world, POINT& pixel) {
    Current c = current();
    if (!c.document || !world || (windowNumber != 0 && windowNumber != -1))
        return false;
    AcGePoint3d point(world[0], world[1], world[2]);
    // The reverse order of the pixel conversion: from model to paper first, then from paper to
    // pixels.
    if (c.viewport)
        point.transformBy(c.viewport->paperToModel().inverse());
    pixel = viewToPixel(*c.view, point);
    return true;
}

bool acedGetCurrentColors(AcColorSettings* colors) {
    record("acedGetCurrentColors()");
    // With a null pointer the test stops early, so a waiting fault is not used up.
    if (!colors || cadhost::takeFault("acedGetCurrentColors"))
        return false;
    *colors = views().colors;
    return true;
}

bool acedSetCurrentColors(AcColorSettings* colors) {
    record("acedSetCurrentColors()");
    if (!colors)
        return false;
    views().colors = *colors;
    return true;
}

void acedUpdateDisplay() {
    record("acedUpdateDisplay()");
    ++views().updates;
}

int acedRedraw(const ads_name entity, int mode) {
    record("acedRedraw(" + std::to_string(mode) + ")");
    // A name whose first element is 0 counts as no entity and means the whole display, the only
    // case that raises the redraw count.
    if (entity && entity[0]) {
        AcDbObjectId id;
        if (acdbGetObjectId(id, entity) != Acad::eOk || !resident<AcDbEntity>(id))
            return RTERROR;
    } else {
        ++views().redraws;
    }
    return RTNORM;
}

// ---- the host's own side ---------------------------------------------------------------------------------

namespace cadhost::detail {

int viewWidthInPixels() {
    return views().width;
}
int viewHeightInPixels() {
    return views().height;
}

ViewState windowViewState() {
    return current().view->state;
}

double pixelAspect() {
    return views().aspect;
}

AcColorSettings displayColors() {
    return views().colors;
}

ViewState currentViewState() {
    Current c = current();
    return c.viewport ? stateOf(c.viewport) : c.view->state;
}

SIZE currentViewPixels() {
    Current c = current();
    if (!c.viewport)
        return SIZE{views().width, views().height};
    // Paper units per pixel. A paper view 400 high in 800 pixels gives 0.5, so a viewport of 200
    // by 100 covers 400 by 200 pixels.
    const double perPixel = c.view->state.height / views().height;
    return SIZE{static_cast<LONG>(std::lround(c.viewport->width() / perPixel)),
                static_cast<LONG>(std::lround(c.viewport->height() / perPixel))};
}

double currentPixelSize() {
    const SIZE pixels = currentViewPixels();
    // A viewport that is tiny on the screen can round to 0 pixels; 1.0 then avoids a division by
    // zero. Otherwise a model height of 50 over 200 pixels gives 0.25.
    return pixels.cy > 0 ? currentViewState().height / pixels.cy : 1.0;
}

AcGeMatrix3d currentViewFrame() {
    return frame(currentViewState());
}

Acad::ErrorStatus setCurrentViewState(const ViewState& state, bool rememberIt) {
    // Written as a negation so that NaN is refused as well. The height serves as a divisor in
    // viewToPixel, and a direction of zero length gives no view frame.
    if (!(state.height > 0) || !std::isfinite(state.height) || state.direction.isZeroLength())
        return Acad::eInvalidInput;
    Current c = current();
    if (!c.document)
        return Acad::eNoDocument;
    auto remember = [rememberIt](std::vector<ViewState>& list, const ViewState& s) {
        if (!rememberIt)
            return;
        list.push_back(s);
        // The history is bounded: the eleventh entry pushes out the oldest.
        if (list.size() > kPreviousViews)
            list.erase(list.begin());
    };
    // The new state goes into the entity, and so into the drawing, only when the viewport is not
    // locked.
    if (c.viewport && !c.viewport->isLocked()) {
        HostWork work;
        AcDbViewport* viewport = nullptr;
        if (Acad::ErrorStatus s = acdbOpenObject(viewport, c.viewport->objectId(), AcDb::kForWrite);
            s != Acad::eOk)
            return s;
        // Remembered after the open has succeeded, so a failure leaves the history alone. The list
        // is that of the layout's paper view, shared by its viewports and the paper.
        remember(c.view->previous, stateOf(viewport));
        viewport->setViewCenter(state.center);
        viewport->setViewHeight(state.height);
        viewport->setViewTarget(state.target);
        viewport->setViewDirection(state.direction);
        viewport->setTwistAngle(state.twist);
        // Closed before the regeneration below, as an object left open for write blocks other
        // opens.
        viewport->close();
    } else {
        // A locked viewport keeps its view: the paper moves instead.
        remember(c.view->previous, c.view->state);
        c.view->state = state;
    }
    ++views().redraws;
    regenerateCurrentView();
    return Acad::eOk;
}

// Only takes the state off the list; applying it is up to the caller. Applying it with remember on
// would push the view just left, and repeated calls would swap between two views.
bool takePreviousView(ViewState& state) {
    Current c = current();
    if (!c.document || c.view->previous.empty())
        return false;
    state = c.view->previous.back();
    c.view->previous.pop_back();
    return true;
}

AcGeMatrix3d currentUcs() {
    return currentUcsMatrix();
}

AcDbObjectId currentSpaceBlock(AcDbDatabase* db) {
    if (!db)
        return {};
    if (db->tilemode())
        return db->modelSpaceId();
    Current c = current();
    // CVPORT counts only for the current document's database; another drawing on a layout always
    // gives its paper space.
    return c.document && c.document->database() == db && c.viewport ? db->modelSpaceId() : db->paperSpaceId();
}

void countRedraw() {
    ++views().redraws;
}

void countRegen() {
    ++views().regens;
}

void forgetDocumentViews(AcApDocument* document) {
    // The key is the document's address, so an entry left behind would pass its views to a later
    // document at the same address.
    views().documents.erase(document);
}

// Returns screen size, colours, counters and the snap marker size to their starting values. The
// variable providers stay registered and work on the fresh state.
void resetViews() {
    *acdbCustomOsnapManager() = AcDbCustomOsnapManager();
    Views& v = views();
    v.documents.clear();
    v.noDocument = View();
    v.width = 1280;
    v.height = 800;
    v.aspect = 1;
    v.colors = AcColorSettings{0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000};
    v.updates = v.redraws = v.regens = 0;
}

} // namespace cadhost::detail

namespace cadhost {

void setScreenSize(int width, int height, double pixelAspect) {
    // All three values are taken or none. Both height and aspect are divisors in the pixel
    // conversions, so zero must not get in.
    if (width > 0 && height > 0 && pixelAspect > 0) {
        views().width = width;
        views().height = height;
        views().aspect = pixelAspect;
    }
}

DisplayCounts displayCounts() {
    return DisplayCounts{views().updates, views().redraws, views().regens};
}

} // namespace cadhost
