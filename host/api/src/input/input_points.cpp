// The input point manager of each document: point monitors, the point filter and input-context
// reactors; the input point of a cursor position, filtered and then shown to the monitors.
#include "input/input_state.h"
#include "cadhost_graphics.h"
#include "graphics/view_drawing.h"
#include "selection/selection_state.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace cadhost::detail;

// Turns a raw cursor position into the input point of the current document. trackPoint tries a
// snap, looks for an entity under the cursor, lets the one filter replace the point or ask for a
// retry, then tells the monitors and stores the outcome in this struct, where cursorGraphicsOf and
// cursorTooltipOf read it. Managers are made on first use, one per document, and live until
// forgetInputPointManager. Registered objects are bare pointers the manager does not own, so their
// base destructors take them out of every manager.
struct AcEdInputPointManager::Impl {
    AcApDocument* document = nullptr;
    std::vector<AcEdInputPointMonitor*> monitors;
    // At most one per document; null while none is registered.
    AcEdInputPointFilter* filter = nullptr;
    std::vector<AcEdInputContextReactor*> reactors;
    // A nesting count, not a flag: each turn-on needs its own turn-off.
    int forcedPicks = 0;
    // The computed point of the last completed trackPoint, after snap and filter; a retry leaves
    // it as it was.
    AcGePoint3d lastPoint;
    // What the monitors drew and added to the cursor tooltip at the last cursor position.
    std::vector<cadhost::GiPrimitive> cursorGraphics;
    std::wstring cursorTooltip;
};

namespace {

// The history bit of a point an object snap found.
constexpr int kOsnappedHistory = 0x80;

// The map is allocated once and not freed, so a monitor, filter or reactor destroyed during
// process exit can still walk it. The key is only an address: an entry left behind would be handed
// to a later document created at the same place.
std::map<const AcApDocument*, std::unique_ptr<AcEdInputPointManager>>& managers() {
    static auto& m = *new std::map<const AcApDocument*, std::unique_ptr<AcEdInputPointManager>>;
    return m;
}

// The cursor graphics: kept by the input point manager until the next cursor position.
class CursorSink final : public GiSink {
public:
    std::vector<cadhost::GiPrimitive> drawn;
    // Whatever drawable the recorder named is overwritten, so everything kept here is marked as
    // belonging to the cursor.
    void add(cadhost::GiPrimitive&& primitive) override {
        primitive.drawable = L"cursor";
        drawn.push_back(std::move(primitive));
    }
};

// Falls back to 2 when the variable cannot be read or is not a short.
int currentViewNumber() {
    resbuf value{};
    return acedGetVar(L"CVPORT", &value) == RTNORM && value.restype == RTSHORT ? value.resval.rint : 2;
}

// An item that is not in the list, or null, leaves the list unchanged, which is why the remove
// methods answer eOk for something never added.
template <class T> void forget(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

CADHOST_RX_DEFINE_MEMBERS(AcEdInputPointManager)
CADHOST_RX_DEFINE_MEMBERS(AcEdInputPointMonitor)
CADHOST_RX_DEFINE_MEMBERS(AcEdInputPointFilter)
CADHOST_RX_DEFINE_MEMBERS(AcEdInputContextReactor)

AcEdInputPointManager::AcEdInputPointManager(AcApDocument* document) : impl_(new Impl) {
    impl_->document = document;
}
AcEdInputPointManager::~AcEdInputPointManager() {
    delete impl_;
}

AcEdInputPointManager* AcApDocument::inputPointManager() const {
    // The lookup itself inserts an empty slot for an unknown document, filled just below. So even
    // a mere read such as cursorTooltipOf creates a manager, and a call after
    // forgetInputPointManager starts again with an empty one.
    auto& slot = managers()[this];
    if (!slot)
        slot = std::make_unique<AcEdInputPointManager>(const_cast<AcApDocument*>(this));
    return slot.get();
}

Acad::ErrorStatus AcEdInputPointManager::addPointMonitor(AcEdInputPointMonitor* monitor) {
    cadhost::record("addPointMonitor");
    if (!monitor)
        return Acad::eInvalidInput;
    // Adding a monitor twice keeps one entry and still succeeds. The order of adding is the order
    // of the calls and of the tooltip lines.
    if (std::find(impl_->monitors.begin(), impl_->monitors.end(), monitor) == impl_->monitors.end())
        impl_->monitors.push_back(monitor);
    return Acad::eOk;
}
Acad::ErrorStatus AcEdInputPointManager::removePointMonitor(AcEdInputPointMonitor* monitor) {
    cadhost::record("removePointMonitor");
    forget(impl_->monitors, monitor);
    return Acad::eOk;
}
Acad::ErrorStatus AcEdInputPointManager::registerPointFilter(AcEdInputPointFilter* filter) {
    cadhost::record("registerPointFilter");
    // Registering the current filter again is accepted; a different one is refused until
    // revokePointFilter or the destructor of the current one clears the place.
    if (!filter || (impl_->filter && impl_->filter != filter))
        return Acad::eInvalidInput;
    impl_->filter = filter;
    return Acad::eOk;
}
Acad::ErrorStatus AcEdInputPointManager::revokePointFilter() {
    cadhost::record("revokePointFilter");
    impl_->filter = nullptr;
    return Acad::eOk;
}
AcEdInputPointFilter* AcEdInputPointManager::currentPointFilter() const {
    return impl_->filter;
}
Acad::ErrorStatus AcEdInputPointManager::addInputContextReactor(AcEdInputContextReactor* reactor) {
    cadhost::record("addInputContextReactor");
    if (!reactor)
        return Acad::eInvalidInput;
    if (std::find(impl_->reactors.begin(), impl_->reactors.end(), reactor) == impl_->reactors.end())
        impl_->reactors.push_back(reactor);
    return Acad::eOk;
}
Acad::ErrorStatus AcEdInputPointManager::removeInputContextReactor(AcEdInputContextReactor* reactor) {
    cadhost::record("removeInputContextReactor");
    forget(impl_->reactors, reactor);
    return Acad::eOk;
}
Acad::ErrorStatus AcEdInputPointManager::turnOnForcedPick() {
    ++impl_->forcedPicks;
    return Acad::eOk;
}
Acad::ErrorStatus AcEdInputPointManager::turnOffForcedPick() {
    // Refusing at zero keeps the count from going negative when turn-offs outnumber turn-ons.
    if (impl_->forcedPicks == 0)
        return Acad::eInvalidInput;
    --impl_->forcedPicks;
    return Acad::eOk;
}
int AcEdInputPointManager::forcedPickCount() const {
    return impl_->forcedPicks;
}

// ---- the default answers ---------------------------------------------------------------------------

AcEdInputPointMonitor::~AcEdInputPointMonitor() {
    // One monitor may be registered with several documents, so all managers are searched, not just
    // the current document's.
    for (auto& entry : managers())
        forget(entry.second->impl()->monitors, this);
}
// Bridges the two forms of the callback: the default of this one unpacks the input point into the
// long argument list, so a subclass can override either form. A tooltip left null does not touch
// the result's text.
Acad::ErrorStatus AcEdInputPointMonitor::monitorInputPoint(const AcEdInputPoint& in,
                                                           AcEdInputPointMonitorResult& out) {
    bool append = false;
    ACHAR* tooltip = nullptr;
    const Acad::ErrorStatus status =
        monitorInputPoint(append, tooltip, in.drawContext(), in.document(), in.pointComputed(), in.history(),
                          in.lastPoint(), in.rawPoint(), in.grippedPoint(), in.cartesianSnappedPoint(),
                          in.osnappedPoint(), in.osnapMask(), in.pickedEntities(), in.gsSelectionMark(),
                          in.keyPointEntities(), in.computedPoint(), in.tooltipString());
    out.setAppendToTooltipStr(append);
    if (tooltip)
        out.setAdditionalTooltipString(tooltip);
    return status;
}
Acad::ErrorStatus AcEdInputPointMonitor::monitorInputPoint(
    bool&, ACHAR*&, AcGiViewportDraw*, AcApDocument*, bool, int, const AcGePoint3d&, const AcGePoint3d&,
    const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, int, const AcDbObjectIdArray&,
    const std::vector<int64_t>&, const AcDbObjectIdArray&, const AcGePoint3d&, const ACHAR*) {
    return Acad::eOk;
}

AcEdInputPointFilter::~AcEdInputPointFilter() {
    for (auto& entry : managers())
        if (entry.second->impl()->filter == this)
            entry.second->impl()->filter = nullptr;
}
Acad::ErrorStatus AcEdInputPointFilter::processInputPoint(const AcEdInputPoint&,
                                                          AcEdInputPointFilterResult&) {
    return Acad::eOk;
}

AcEdInputContextReactor::~AcEdInputContextReactor() {
    for (auto& entry : managers())
        forget(entry.second->impl()->reactors, this);
}
void AcEdInputContextReactor::beginGetPoint(const AcGePoint3d*, const ACHAR*, int, const ACHAR*) {}
void AcEdInputContextReactor::endGetPoint(Acad::PromptStatus, const AcGePoint3d&, const ACHAR*&) {}
void AcEdInputContextReactor::beginGetDistance(const AcGePoint3d*, const ACHAR*, int, const ACHAR*) {}
void AcEdInputContextReactor::endGetDistance(Acad::PromptStatus, const double&, const ACHAR*&) {}
void AcEdInputContextReactor::beginGetAngle(const AcGePoint3d*, const ACHAR*, int, const ACHAR*) {}
void AcEdInputContextReactor::endGetAngle(Acad::PromptStatus, const double&, const ACHAR*&) {}
void AcEdInputContextReactor::beginEntsel(const ACHAR*, int, const ACHAR*) {}
void AcEdInputContextReactor::endEntsel(Acad::PromptStatus, const AcDbObjectId&, const AcGePoint3d&,
                                        const ACHAR*) {}
void AcEdInputContextReactor::beginSSGet(const ACHAR*, int, const ACHAR*) {}
void AcEdInputContextReactor::endSSGet(Acad::PromptStatus, const AcDbObjectIdArray&) {}
void AcEdInputContextReactor::beginDragSequence(const ACHAR*) {}
void AcEdInputContextReactor::endDragSequence(Acad::PromptStatus, AcGePoint3d&, AcGePoint3d&) {}

namespace cadhost::detail {

// Answers the raw point unchanged when there is no document, and nullopt when the filter asks for
// another point.
std::optional<AcGePoint3d> trackPoint(const AcGePoint3d& raw) {
    AcApDocument* document = acDocManager->curDocument();
    if (!document)
        return raw;
    AcEdInputPointManager::Impl& m = *document->inputPointManager()->impl();
    AcEdInputPoint::Data data;
    data.document = document;
    data.lastPoint = m.lastPoint;
    // Without a snap or filter these five stay equal: a cursor at (3,4,0) reports (3,4,0) for
    // each.
    data.rawPoint = data.grippedPoint = data.cartesianSnappedPoint = data.osnappedPoint = data.computedPoint =
        raw;
    // A snap mode typed before the pick: the input point is its snap point, found by the entities.
    if (snapAtPick(raw, data.osnappedPoint, data.osnapMask)) {
        data.computedPoint = data.osnappedPoint;
        data.history |= kOsnappedHistory;
    }
    const double at[3] = {raw.x, raw.y, raw.z};
    // The pick is made at the raw position, even when a snap has moved the computed point.
    if (AcDbObjectId picked = pickAt(at); !picked.isNull()) {
        data.pickedEntities.append(picked);
        data.gsSelectionMark.push_back(1);
        data.keyPointEntities.append(picked);
    }
    std::wstring tooltip;
    if (AcEdInputPointFilter* filter = m.filter) {
        AcEdInputPointFilterResult result;
        callReactor("processInputPoint", filter,
                    [&] { filter->processInputPoint(AcEdInputPoint(data), result); });
        // Leaves before anything is stored: the monitors hear nothing, and the graphics, tooltip
        // and last point of the previous position remain.
        if (result.retry())
            return std::nullopt;
        // Only the computed point is replaced, so monitors can still compare it with the raw and
        // snapped ones.
        if (result.pointChanged())
            data.computedPoint = result.newPoint();
        tooltip = result.newTooltipString();
    }
    // The filter's text reaches the monitors as input; it is not part of the cursor tooltip kept
    // below.
    data.tooltipString = tooltip;
    // Copied because a monitor may add or remove monitors while it is told, which would upset a
    // loop over the live list. The copy is taken after the filter ran, so the filter's own changes
    // already count.
    const std::vector<AcEdInputPointMonitor*> monitors = m.monitors;
    std::wstring cursorTooltip;
    const auto tellMonitors = [&] {
        for (AcEdInputPointMonitor* monitor : monitors) {
            AcEdInputPointMonitorResult result;
            callReactor("monitorInputPoint", monitor,
                        [&] { monitor->monitorInputPoint(AcEdInputPoint(data), result); });
            // Text counts only when the monitor also asks to append it. Answers "A", "" and "B"
            // give "A\nB": an empty text adds no blank line.
            if (result.appendToTooltipStr() && *result.additionalTooltipString())
                cursorTooltip +=
                    (cursorTooltip.empty() ? L"" : L"\n") + std::wstring(result.additionalTooltipString());
        }
    };
    CursorSink cursor;
    bool told = false;
    const int viewNumber = currentViewNumber();
    drawInViews(document, &cursor, [&](GiRecorder& recorder, const GiView& view) {
        // Monitors are told once per cursor position, in the current viewport, however many views
        // are drawn.
        if (told || view.number != viewNumber)
            return;
        told = true;
        data.drawContext = &recorder;
        tellMonitors();
        // The recorder belongs to this callback, so the pointer must not outlive it.
        data.drawContext = nullptr;
    });
    // No view had the current number: the monitors are still told, with a null draw context.
    if (!told)
        tellMonitors();
    m.cursorGraphics = std::move(cursor.drawn);
    m.cursorTooltip = std::move(cursorTooltip);
    // Stored last, so callbacks see the previous position as the last point: moving from (0,0) to
    // (5,0) reports (0,0) during the second call.
    m.lastPoint = data.computedPoint;
    return data.computedPoint;
}

void tellInputContext(const std::function<void(AcEdInputContextReactor*)>& call) {
    AcApDocument* document = acDocManager->curDocument();
    if (!document)
        return;
    // A copy, so a reactor that registers or removes reactors does not disturb this loop; its
    // change counts from the next event.
    const std::vector<AcEdInputContextReactor*> reactors = document->inputPointManager()->impl()->reactors;
    for (AcEdInputContextReactor* reactor : reactors)
        callReactor("input context event", reactor, [&] { call(reactor); });
}

// The reference points into the manager: the next trackPoint replaces the contents, and
// forgetInputPointManager ends its life.
const std::vector<cadhost::GiPrimitive>& cursorGraphicsOf(AcApDocument* document) {
    return document->inputPointManager()->impl()->cursorGraphics;
}

const std::wstring& cursorTooltipOf(AcApDocument* document) {
    return document->inputPointManager()->impl()->cursorTooltip;
}

void forgetInputPointManager(const AcApDocument* document) {
    // Destroys the manager with its lists, not the registered objects. An unknown document is
    // ignored.
    managers().erase(document);
}

} // namespace cadhost::detail
