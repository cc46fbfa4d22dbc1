// The transient manager: drawables shown over the drawing in a drawing mode, in the viewports listed,
// until they are erased. Adding or updating one draws it at once; every regeneration draws them again
// after the entities of each view, by mode.
#include "graphics/view_drawing.h"
#include "ui/ui_state.h"

#include <algorithm>

namespace cadhost::detail {

namespace {

struct Transient {
    AcGiDrawable* drawable = nullptr;
    AcGiTransientDrawingMode mode = kAcGiMain;
    int subMode = 0;
    AcGeIntArray viewports; // empty: every viewport
};

std::vector<Transient>& transients() {
    static auto& list = *new std::vector<Transient>; // lives as long as the process
    return list;
}

std::vector<Transient>::iterator find(AcGiDrawable* drawable) {
    return std::find_if(transients().begin(), transients().end(),
                        [&](const Transient& t) { return t.drawable == drawable; });
}

bool showsIn(const AcGeIntArray& viewports, int number) {
    return viewports.empty() || std::find(viewports.begin(), viewports.end(), number) != viewports.end();
}

std::string listed(const AcGeIntArray& viewports) {
    std::string text;
    for (int number : viewports)
        text += (text.empty() ? "" : " ") + std::to_string(number);
    return "[" + text + "]";
}

std::string className(const AcGiDrawable* drawable) {
    const AcRxClass* cls = drawable ? drawable->isA() : nullptr;
    return cls && cls->name() ? narrow(cls->name()) : "AcGiDrawable";
}

// The transient drawn now in the views of the current document that it shows in (for the journal).
void drawNow(const Transient& transient) {
    if (GiSink* sink = journalSink())
        drawInViews(acDocManager->curDocument(), sink, [&](GiRecorder& recorder, const GiView& view) {
            if (showsIn(transient.viewports, view.number))
                recorder.drawTop(transient.drawable, transient.mode);
        });
}

} // namespace

void drawTransients(GiRecorder& recorder, int viewNumber) {
    // By mode, then in the order they were added; a copy, since drawing may add or erase transients.
    std::vector<Transient> shown = transients();
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Transient& a, const Transient& b) { return a.mode < b.mode; });
    for (const Transient& transient : shown) {
        if (regenAborted())
            return;
        if (showsIn(transient.viewports, viewNumber) && find(transient.drawable) != transients().end())
            recorder.drawTop(transient.drawable, transient.mode);
    }
}

void resetTransients() {
    transients().clear();
}

void forgetTransientsOf(HMODULE module, const std::wstring& moduleName) {
    auto& list = transients();
    for (auto it = list.begin(); it != list.end();) {
        // The drawable's class lives in the module: its table of virtual functions is the module's.
        const void* table = *reinterpret_cast<void* const*>(it->drawable);
        if (moduleOfAddress(table) == module || moduleOfAddress(it->drawable) == module) {
            cadhost::record("reactorLeftBehind(" + narrow(moduleName) + ", transient)");
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cadhost::detail

using namespace cadhost::detail;

bool AcGiTransientManager::addTransient(AcGiDrawable* drawable, AcGiTransientDrawingMode mode,
                                        int subDrawingMode, const AcGeIntArray& viewportNumbers) {
    cadhost::record("addTransient(" + className(drawable) + ", " + std::to_string(mode) + ", " +
                    std::to_string(subDrawingMode) + ", " + listed(viewportNumbers) + ")");
    if (!drawable || mode < kAcGiMain || mode >= kAcGiDrawingModeCount ||
        find(drawable) != transients().end())
        return false;
    transients().push_back({drawable, mode, subDrawingMode, viewportNumbers});
    drawNow(transients().back());
    return true;
}

bool AcGiTransientManager::updateTransient(AcGiDrawable* drawable, const AcGeIntArray& viewportNumbers) {
    cadhost::record("updateTransient(" + className(drawable) + ", " + listed(viewportNumbers) + ")");
    auto it = find(drawable);
    if (it == transients().end())
        return false;
    it->viewports = viewportNumbers;
    drawNow(*it);
    return true;
}

bool AcGiTransientManager::eraseTransient(AcGiDrawable* drawable, const AcGeIntArray& viewportNumbers) {
    cadhost::record("eraseTransient(" + className(drawable) + ", " + listed(viewportNumbers) + ")");
    auto it = find(drawable);
    if (it == transients().end())
        return false;
    transients().erase(it);
    return true;
}

void AcGiTransientManager::eraseTransients(AcGiTransientDrawingMode mode, int subDrawingMode,
                                           const AcGeIntArray& viewportNumbers) {
    cadhost::record("eraseTransients(" + std::to_string(mode) + ", " + std::to_string(subDrawingMode) + ", " +
                    listed(viewportNumbers) + ")");
    auto& list = transients();
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const Transient& t) { return t.mode == mode && t.subMode == subDrawingMode; }),
        list.end());
}

int AcGiTransientManager::getFreeSubDrawingMode(AcGiTransientDrawingMode mode, int& subDrawingMode,
                                                const AcGeIntArray&) {
    for (bool taken = true; taken;) {
        taken = std::any_of(transients().begin(), transients().end(), [&](const Transient& t) {
            return t.mode == mode && t.subMode == subDrawingMode;
        });
        if (taken)
            ++subDrawingMode;
    }
    return 0;
}

AcGiTransientManager* acgiGetTransientManager() {
    static auto& manager = *new AcGiTransientManager; // lives as long as the process
    return &manager;
}
