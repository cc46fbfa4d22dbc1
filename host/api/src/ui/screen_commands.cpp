// The host's commands of the screen (group "CADHOST"): drawing lines, selecting, zooming, redrawing,
// the UCS, layouts and viewports, the right click, menus, the Options dialog and the Properties palette.
#include "selection/selection_state.h"
#include "ui/ui_state.h"

#include <charconv>
#include <cmath>
#include <cstring>

using namespace cadhost::db;
using namespace cadhost::detail;
using cadhost::record;

namespace {

// Each answer buffer and the length passed to acedGetString with it use this constant, so the
// limit and the real size stay in step when it changes.
constexpr size_t kScreenAnswer = 1024;

// Gives null after telling the user, so a caller only has to return. The message goes through
// writeLine alone: unlike refuse, it notes no error.
AcApDocument* documentOrSay() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document)
        writeLine(L"\nNo drawing is open.\n");
    return document;
}

// Pass the message without line breaks: they are added for the command line only, and the noted
// error keeps the bare text. The prompt loops do not use this function, because they show one text
// and note another that includes the refused answer.
void refuse(const std::wstring& message) {
    writeLine(L"\n" + message + L"\n");
    cadhost::noteError(message);
}

// "2", "2x", "0.5X" or "2xp": the factor, and whether it is relative to the current view.
bool parseScale(const std::wstring& text, double& factor, bool& relative) {
    // The factor may be used only when the result is true: "2abc" writes 2 into it and is still
    // refused.
    std::string s = narrow(text);
    relative = false;
    for (const char* suffix : {"xp", "XP", "Xp", "xP", "x", "X"})
        if (s.size() > std::strlen(suffix) &&
            s.compare(s.size() - std::strlen(suffix), std::string::npos, suffix) == 0) {
            s.resize(s.size() - std::strlen(suffix));
            relative = true;
            break;
        }
    // from_chars takes no leading blank or plus sign, and the end check refuses leftovers: "2xx"
    // loses one "x" and fails on the other. It does accept "inf", which isfinite then stops; zero,
    // negative numbers and NaN fail the test for a factor above 0.
    auto r = std::from_chars(s.data(), s.data() + s.size(), factor);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && factor > 0 && std::isfinite(factor);
}

// ---- SELECT
// ------------------------------------------------------------------------------------------------

void selectCommand() {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    std::vector<AcDbObjectId> ids;
    // A cancelled or empty selection leaves the previous one as it was.
    if (selectOnCommandLine(ids, false, nullptr) == RTNORM && !ids.empty())
        setPreviousSelection(document, ids);
}

// ---- ZOOM
// ---------------------------------------------------------------------------------------------------

// The height a view needs to show a box of view coordinates.
double fittingHeight(double width, double height) {
    // The lower limits here and below keep a view of zero pixels in height or width from causing a
    // division by zero.
    const double aspect =
        static_cast<double>(currentViewPixels().cx) / std::max<LONG>(currentViewPixels().cy, 1);
    // The larger of two needs wins. In a view of 800 by 400 pixels the aspect is 2, so a box 30
    // wide and 10 high needs max(10, 30 / 2) = 15. A box without size gives 0, which the caller
    // has to handle.
    return std::max(height, width / std::max(aspect, 1e-9));
}

void zoomTo(ViewState view, const char* how) {
    // The record is made before the view is set, so it also holds zooms that are then refused.
    record(std::string("zoom(") + how + ")");
    if (setCurrentViewState(view) != Acad::eOk)
        refuse(L"The view cannot be shown.");
}

void zoomWindow(const double* first, const double* second) {
    // The corners come in coordinates of the current UCS, while center and height belong to the
    // view. The product works from right to left: UCS to world first, then world to view.
    const AcGeMatrix3d toView = currentViewFrame().inverse();
    const AcGePoint3d a = toView * (currentUcs() * AcGePoint3d(first[0], first[1], first[2]));
    const AcGePoint3d b = toView * (currentUcs() * AcGePoint3d(second[0], second[1], second[2]));
    // Only a window flat in both directions is refused. One with width but no height still works,
    // since fittingHeight derives a height from the width.
    if (std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12) {
        refuse(L"The window has no size.");
        return;
    }
    ViewState view = currentViewState();
    // The midpoint and the absolute differences let the corners come in either order. Corners at
    // (2,1) and (8,5) in the view give center (5,3) and a box of 6 by 4.
    view.center.set((a.x + b.x) / 2, (a.y + b.y) / 2);
    view.height = fittingHeight(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
    zoomTo(view, "window");
}

// Needs an open document, which zoomCommand checks before anything here runs. Both All and Extents
// end up here, and only the entities of the current space count.
void zoomExtents() {
    AcDbDatabase* db = acDocManager->curDocument()->database();
    auto* block = resident<AcDbBlockTableRecord>(currentSpaceBlock(db));
    const AcGeMatrix3d toView = currentViewFrame().inverse();
    AcDbExtents all;
    for (const AcDbObjectId& id : block ? block->entityIds() : AcDbObjectIdArray())
        if (auto* entity = resident<AcDbEntity>(id); entity && !id.isErased()) {
            AcDbExtents extents;
            // Entities that cannot give extents, or give empty ones, are left out, so one of them
            // does not spoil the box of the rest.
            if (entity->getGeomExtents(extents) == Acad::eOk && !extents.isEmpty()) {
                // Each box is turned into view coordinates before it is merged, because width and
                // height are measured along the axes of the view, which need not be those of the
                // world.
                extents.transformBy(toView);
                all.addExt(extents);
            }
        }
    // An empty space is no error: the user gets a line of text, nothing is noted and the view is
    // not touched.
    if (all.isEmpty()) {
        writeLine(L"\nThe drawing is empty: the view stays.\n");
        return;
    }
    ViewState view = currentViewState();
    const double width = all.maxPoint().x - all.minPoint().x, height = all.maxPoint().y - all.minPoint().y;
    view.center.set((all.minPoint().x + all.maxPoint().x) / 2, (all.minPoint().y + all.maxPoint().y) / 2);
    view.height = fittingHeight(width, height);
    // When everything lies on a single point, width and height are 0 and so is the fitting height.
    // The current height is kept then, and only the center moves.
    if (view.height <= 0)
        view.height = currentViewState().height;
    zoomTo(view, "extents");
}

void zoomScale(double factor, bool relative) {
    ViewState view = currentViewState();
    view.height = relative ? view.height / factor : view.height / factor;
    zoomTo(view, "scale");
}

// Zooms as the first answer says; false when the answer is none of the choices.
bool zoomAsAnswered(const wchar_t* answer) {
    const std::wstring option =
        optionOf(answer, {L"All", L"Center", L"Extents", L"Previous", L"Scale", L"Window"});
    // The zeros matter for a typed corner such as "1,2", which fills only the first two numbers
    // and leaves z at 0.
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
    double factor = 1;
    bool relative = false;
    // From here on a true result means only that the answer was understood. It is also returned
    // when a later prompt is cancelled or the zoom is refused, so that zoomCommand does not ask
    // its first question again.
    if (option == L"All" || option == L"Extents") {
        zoomExtents();
    } else if (option == L"Previous") {
        ViewState view;
        if (!takePreviousView(view)) {
            refuse(L"No previous view saved.");
            return true;
        }
        record("zoom(previous)");
        setCurrentViewState(view, false);
    } else if (option == L"Window") {
        // The second corner is asked for only after the first has been given, and cancelling
        // either one leaves the view alone.
        if (acedGetPoint(nullptr, L"Specify first corner: ", first) == RTNORM &&
            acedGetPoint(first, L"Specify opposite corner: ", second) == RTNORM)
            zoomWindow(first, second);
    } else if (option == L"Center") {
        if (acedGetPoint(nullptr, L"Specify center point: ", first) != RTNORM)
            return true;
        ViewState view = currentViewState();
        const std::wstring prompt = L"Enter magnification or height <" + formatNumber(view.height) + L">: ";
        // Asks until the height can be read. Enter keeps the height and still moves the center; a
        // cancel drops the whole zoom, including the center already given.
        for (;;) {
            wchar_t height[kScreenAnswer] = {};
            if (acedGetString(0, prompt.c_str(), height, kScreenAnswer) != RTNORM)
                return true;
            if (!height[0])
                break; // the height stays
            if (parseScale(height, factor, relative)) {
                // A relative answer divides the present height, a plain one replaces it. With a
                // height of 10, "2x" gives 5 and "2" gives 2.
                view.height = relative ? view.height / factor : factor;
                break;
            }
            writeLine(L"Requires a height or a magnification (nX).\n");
            cadhost::noteError(std::wstring(L"zoom height refused: ") + height);
        }
        const AcGePoint3d center =
            currentViewFrame().inverse() * (currentUcs() * AcGePoint3d(first[0], first[1], first[2]));
        view.center.set(center.x, center.y);
        zoomTo(view, "center");
    } else if (option == L"Scale") {
        // Enter does not end this loop: an empty text is no number, so the scale is asked for
        // again. Only a cancel or a readable scale leaves it.
        for (;;) {
            wchar_t scale[kScreenAnswer] = {};
            if (acedGetString(0, L"Enter a scale factor (nX or nXP): ", scale, kScreenAnswer) != RTNORM)
                return true;
            if (parseScale(scale, factor, relative))
                break;
            writeLine(L"Requires a scale factor (nX or nXP).\n");
            cadhost::noteError(std::wstring(L"zoom scale refused: ") + scale);
        }
        zoomScale(factor, relative);
    } else if (parseScale(answer, factor, relative)) {
        zoomScale(factor, relative);
    } else {
        // A point: the first corner of a window.
        const std::string s = narrow(answer);
        // An answer such as "2,3" gets this far because parseScale must use up the whole text and
        // stops at the comma.
        const size_t comma = s.find(',');
        if (comma == std::string::npos)
            return false;
        auto a = std::from_chars(s.data(), s.data() + comma, first[0]);
        auto b = std::from_chars(s.data() + comma + 1, s.data() + s.size(), first[1]);
        // Both numbers must fill their part of the text exactly. "1,2,3" and "1, 2" are therefore
        // refused, and the first question is asked again.
        if (a.ec != std::errc() || a.ptr != s.data() + comma || b.ec != std::errc() ||
            b.ptr != s.data() + s.size())
            return false;
        if (acedGetPoint(first, L"Specify opposite corner: ", second) == RTNORM)
            zoomWindow(first, second);
    }
    return true;
}

void zoomCommand() {
    if (!documentOrSay())
        return;
    // The tests run from left to right: a cancel or Enter ends the command before zoomAsAnswered
    // sees the answer, and only a false result from it leads to another round.
    for (;;) {
        wchar_t answer[kScreenAnswer] = {};
        if (acedGetString(0,
                          L"Specify corner of window, enter a scale factor (nX or nXP), or\n"
                          L"[All/Center/Extents/Previous/Scale/Window] <real time>: ",
                          answer, kScreenAnswer) != RTNORM ||
            !answer[0] || zoomAsAnswered(answer))
            return;
        writeLine(L"Requires a corner point, a scale factor (nX or nXP) or an option.\n");
        cadhost::noteError(std::wstring(L"zoom option refused: ") + answer);
    }
}

// ---- LINE (what scripts select, zoom to and show through viewports) -------------------------------------

void lineCommand() {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    double from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Specify first point: ", from) != RTNORM)
        return;
    // Each round adds one line, and its end becomes the start of the next: (0,0), (5,0), (5,5)
    // give two lines. Lines added earlier stay when the prompt is cancelled or a later line fails.
    while (acedGetPoint(from, L"Specify next point: ", to) == RTNORM) {
        AcDbDatabase* db = document->database();
        // Both points stay in UCS coordinates between rounds, because acedGetPoint takes its base
        // point that way. Only the line's own ends are turned into world coordinates.
        const AcGeMatrix3d ucs = currentUcs();
        auto* line = new AcDbLine(ucs * AcGePoint3d(from[0], from[1], from[2]),
                                  ucs * AcGePoint3d(to[0], to[1], to[2]));
        line->setDatabaseDefaults(db);
        // The lock lives for one round, so it is released before the next point is asked for.
        AcAxDocLock lock(db);
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId id;
        if (acdbOpenObject(space, currentSpaceBlock(db), AcDb::kForWrite) != Acad::eOk ||
            space->appendAcDbEntity(id, line) != Acad::eOk) {
            // A line that was not appended has no owner in the database and must be deleted here.
            // The space is null if opening it failed; if only the append failed, it is still open
            // and has to be closed.
            delete line;
            if (space)
                space->close();
            refuse(L"The line cannot be added now.");
            return;
        }
        // Once appended, the line belongs to the database: it is closed and must not be deleted.
        line->close();
        space->close();
        std::copy(to, to + 3, from);
    }
}

// ---- REDRAW, REGEN, UCS ----------------------------------------------------------------------------------

void redrawCommand() {
    record("redraw()");
    countRedraw();
}

// Unlike redrawCommand, this needs an open document, because it goes on to regenerate the current
// view.
void regenCommand() {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    record("regen()");
    countRegen();
    regenerateCurrentView();
}

// "x,y" or "x,y,z".
bool parseUcsOrigin(const std::string& s, double* point) {
    // For "1,2", start goes 0, 2, 4 and passes the length 3, which is how the loop knows the text
    // is used up.
    size_t start = 0;
    int count = 0;
    while (count < 3 && start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos)
            end = s.size();
        auto r = std::from_chars(s.data() + start, s.data() + end, point[count]);
        if (r.ec != std::errc() || r.ptr != s.data() + end)
            return false;
        ++count;
        start = end + 1;
    }
    // Being past the end rules out a fourth number: "1,2,3,4" stops after three with text left
    // over. A trailing comma fails earlier, since the empty piece behind it is no number.
    return count >= 2 && start > s.size();
}

void ucsCommand() {
    if (!documentOrSay())
        return;
    double point[3] = {0, 0, 0};
    for (;;) {
        wchar_t answer[kScreenAnswer] = {};
        if (acedGetString(0, L"Specify origin of UCS or [World] <World>: ", answer, kScreenAnswer) != RTNORM)
            return;
        // Enter means World, as the prompt offers, and so does any beginning of the word, such as
        // "W" or "_w".
        if (!answer[0] || optionOf(answer, {L"World"}) == L"World") {
            acedSetCurrentUCS(AcGeMatrix3d::kIdentity);
            return;
        }
        if (parseUcsOrigin(narrow(answer), point))
            break;
        writeLine(L"Requires a point (x,y or x,y,z) or World.\n");
        cadhost::noteError(std::wstring(L"UCS origin refused: ") + answer);
    }
    // The translation stands on the right, so the typed point counts in the current UCS and the
    // axes keep their directions. With an unrotated UCS at (10,0,0), "5,0" moves the origin to
    // (15,0,0).
    acedSetCurrentUCS(currentUcs() * AcGeMatrix3d::translation(AcGeVector3d(point[0], point[1], point[2])));
}

// ---- LAYOUT, MVIEW, MSPACE, PSPACE
// --------------------------------------------------------------------------

void layoutStatus(Acad::ErrorStatus status, const std::wstring& name) {
    // Turns the layout manager's status into words for the user; success stays silent. A status
    // without its own sentence is shown by its number, so no failure passes unreported.
    switch (status) {
    case Acad::eOk:
        return;
    case Acad::eKeyNotFound:
        refuse(L"Layout \"" + name + L"\" not found.");
        return;
    case Acad::eDuplicateKey:
        refuse(L"A layout \"" + name + L"\" exists already.");
        return;
    case Acad::eNotApplicable:
        refuse(L"The Model layout cannot be changed.");
        return;
    case Acad::eDelLastLayout:
        refuse(L"The last layout cannot be deleted.");
        return;
    default:
        refuse(L"Layout \"" + name + L"\" refused: the host's status " + std::to_wstring(status) + L".");
    }
}

void layoutCommand() {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcDbLayoutManager* manager = acdbLayoutManager();
    std::wstring current;
    // This name is the default answer for Delete, Rename and Set, and marks the current layout in
    // the list.
    manager->getActiveLayoutName(current, true, db);
    std::wstring option;
    while (option.empty()) {
        wchar_t answer[kScreenAnswer] = {};
        if (acedGetString(0, L"Enter layout option [Delete/New/Rename/Set/?] <set>: ", answer,
                          kScreenAnswer) != RTNORM)
            return;
        // Enter chooses Set. optionOf gives an empty text for an unknown or ambiguous answer,
        // which keeps the loop going.
        option = answer[0] ? optionOf(answer, {L"Delete", L"New", L"Rename", L"Set", L"?"}) : L"Set";
        if (option.empty()) {
            writeLine(L"Requires one of the options Delete, New, Rename, Set or ?.\n");
            cadhost::noteError(std::wstring(L"layout option refused: ") + answer);
        }
    }
    // Has three outcomes: the typed name, the fallback on Enter, or the one-character text "\x03"
    // on a cancel. The mark is needed because an empty text already means Enter without a
    // fallback. Callers must test for it before they use the name.
    auto ask = [&](const std::wstring& prompt, const std::wstring& fallback) {
        wchar_t name[kScreenAnswer] = {};
        const std::wstring shown = prompt + (fallback.empty() ? L"" : L" <" + fallback + L">") + L": ";
        // The first argument 1 lets the answer contain spaces, which layout names may have; the
        // option prompt passes 0, so there a space ends the input.
        if (acedGetString(1, shown.c_str(), name, kScreenAnswer) != RTNORM)
            return std::wstring(L"\x03");
        return name[0] ? std::wstring(name) : fallback;
    };
    // A new name that no layout may carry is refused and asked again.
    auto askNewName = [&](const std::wstring& prompt, const std::wstring& fallback) {
        for (;;) {
            const std::wstring name = ask(prompt, fallback);
            // The cancel mark and an empty name pass through unchecked, as neither is a name to
            // judge; the callers deal with them.
            if (name == L"\x03" || name.empty() || validSymbolName(name))
                return name;
            writeLine(L"\"" + name +
                      L"\" cannot name a layout: a layout name has 1 to 255 characters, none of them "
                      L"< > / \\ \" : ; ? , = ` |.\n");
            cadhost::noteError(L"layout name refused: " + name);
        }
    };
    if (option == L"New") {
        int n = 1;
        // Offers the first free number as the default: with Layout1 and Layout2 present it is
        // Layout3.
        while (manager->layoutExists((L"Layout" + std::to_wstring(n)).c_str(), db))
            ++n;
        const std::wstring name = askNewName(L"Enter name of new layout", L"Layout" + std::to_wstring(n));
        if (name == L"\x03")
            return;
        AcDbObjectId layout, block;
        // As in the other branches, the lock is taken only after the last prompt, so the document
        // is not held while the user types.
        AcAxDocLock lock(db);
        layoutStatus(manager->createLayout(name.c_str(), layout, block, db), name);
        manager->updateLayoutTabs();
    } else if (option == L"Delete") {
        const std::wstring name = ask(L"Enter name of layout to delete", current);
        if (name == L"\x03")
            return;
        AcAxDocLock lock(db);
        layoutStatus(manager->deleteLayout(name.c_str(), db), name);
    } else if (option == L"Rename") {
        const std::wstring from = ask(L"Enter layout to rename", current);
        if (from == L"\x03")
            return;
        const std::wstring to = askNewName(L"Enter new layout name", L"");
        // There is no fallback for the new name, so Enter gives an empty text and ends the command
        // without renaming.
        if (to == L"\x03" || to.empty())
            return;
        AcAxDocLock lock(db);
        layoutStatus(manager->renameLayout(from.c_str(), to.c_str(), db), from);
    } else if (option == L"Set") {
        const std::wstring name = ask(L"Enter layout to make current", current);
        if (name == L"\x03")
            return;
        AcAxDocLock lock(db);
        layoutStatus(manager->setCurrentLayout(name.c_str(), db), name);
    } else {
        for (const std::wstring& name : layoutNames(db))
            writeLine(name + (sameName(name, current) ? L" (current)\n" : L"\n"));
    }
}

void mviewCommand() {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    // A true tilemode means that the Model tab is current, where there is no sheet to put a
    // viewport on.
    if (db->tilemode()) {
        refuse(L"MVIEW works on a layout only.");
        return;
    }
    // The corners have no starting values and may be read only after both prompts have returned
    // RTNORM.
    double first[3], second[3];
    if (acedGetPoint(nullptr, L"Specify corner of viewport: ", first) != RTNORM ||
        acedGetPoint(first, L"Specify opposite corner: ", second) != RTNORM)
        return;
    // One missing dimension is enough to refuse, unlike in zoomWindow, because a viewport needs
    // both a width and a height.
    if (first[0] == second[0] || first[1] == second[1]) {
        refuse(L"The viewport has no size.");
        return;
    }
    AcAxDocLock lock(db);
    AcDbBlockTableRecord* paper = nullptr;
    if (acdbOpenObject(paper, db->paperSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        refuse(L"The layout cannot be changed now.");
        return;
    }
    auto* viewport = new AcDbViewport;
    viewport->setDatabaseDefaults(db);
    // Corners (10,20) and (110,80) give center (60,50), width 100 and height 60, whichever corner
    // came first.
    viewport->setCenterPoint(AcGePoint3d((first[0] + second[0]) / 2, (first[1] + second[1]) / 2, 0));
    viewport->setWidth(std::fabs(second[0] - first[0]));
    viewport->setHeight(std::fabs(second[1] - first[1]));
    AcDbObjectId id;
    if (paper->appendAcDbEntity(id, viewport) != Acad::eOk) {
        // The failed append left the viewport without an owner, so it is deleted here, and the
        // paper space must still be closed.
        delete viewport;
        paper->close();
        refuse(L"The viewport cannot be added.");
        return;
    }
    // Scale and on state are set while the viewport is still open, after its size is known and it
    // has joined the paper space.
    viewport->setStandardScale(AcDbViewport::kScaleToFit);
    viewport->setOn();
    viewport->close();
    paper->close();
    // The handle exists only since the append, so the record cannot be made earlier.
    record("mview(" + narrow(id.handle().asText()) + ")");
}

void spaceCommand(bool model) {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    if (db->tilemode()) {
        refuse(L"This command works on a layout only.");
        return;
    }
    resbuf value{};
    value.restype = RTSHORT;
    // CVPORT 1 stands for the paper space itself. PSPACE sets just that; MSPACE has to replace it
    // with the number of a viewport.
    value.resval.rint = 1;
    if (model) {
        // The first viewport that is on.
        auto* paper = resident<AcDbBlockTableRecord>(db->paperSpaceId());
        for (const AcDbObjectId& id : paper ? paper->entityIds() : AcDbObjectIdArray())
            if (auto* viewport = resident<AcDbViewport>(id); viewport && viewport->number() > 1) {
                value.resval.rint = static_cast<short>(viewport->number());
                break;
            }
        // Still 1 means that the search found nothing. Without this test MSPACE would quietly set
        // paper space.
        if (value.resval.rint == 1) {
            refuse(L"The layout has no viewport that is on.");
            return;
        }
    }
    acedSetVar(L"CVPORT", &value);
}

// ---- the right click, menus, dialogs and the palette ------------------------------------------------------

std::vector<AcDbObjectId> selectedOrAsk(AcApDocument* document) {
    // Objects already selected win, and the user is asked only when there are none. The list can
    // still be empty after a cancel, and the callers pass it on as it is.
    std::vector<AcDbObjectId> ids = pickfirstOf(document);
    if (ids.empty())
        selectOnCommandLine(ids, false, nullptr);
    return ids;
}

void rightClickCommand() {
    AcApDocument* document = documentOrSay();
    if (!document)
        return;
    openContextMenu(selectedOrAsk(document));
}

void menuLoadCommand() {
    wchar_t name[kScreenAnswer] = {};
    // Spaces are allowed in the answer, since file names may contain them.
    if (acedGetString(1, L"\nMenu file to load: ", name, kScreenAnswer) != RTNORM || !name[0])
        return;
    std::shared_ptr<MenuGroupDef> group;
    const HRESULT hr = loadMenuGroup(name, group);
    // E_INVALIDARG is itself a failure code, so it has to be tested before FAILED or its own
    // message would never appear. The group is read only on success.
    if (hr == E_INVALIDARG)
        refuse(std::wstring(L"Cannot find the menu file ") + name + L".");
    else if (FAILED(hr))
        refuse(std::wstring(L"The menu file ") + name + L" is no menu or its group is loaded already.");
    else
        writeLine(L"\nMenu group " + group->name + L" loaded.\n");
}

void propertiesCommand() {
    AcApDocument* document = documentOrSay();
    if (document)
        showProperties(selectedOrAsk(document));
}

// Needs no open document, unlike propertiesCommand, which has to find objects to show.
void propertiesCloseCommand() {
    closeProperties();
    writeLine(L"\nThe Properties palette is closed.\n");
}

} // namespace

namespace cadhost::detail {

// Ties the command names to the functions above. MSPACE and PSPACE share spaceCommand, and the
// small lambdas supply its argument, because the entries are called without one.
void registerScreenCommands() {
    addHostCommands({
        {L"LINE", lineCommand},
        {L"SELECT", selectCommand},
        {L"ZOOM", zoomCommand},
        {L"REDRAW", redrawCommand},
        {L"REGEN", regenCommand},
        {L"-EXPORTVIEW", exportViewCommand},
        {L"UCS", ucsCommand},
        {L"LAYOUT", layoutCommand},
        {L"MVIEW", mviewCommand},
        {L"MSPACE", [] { spaceCommand(true); }},
        {L"PSPACE", [] { spaceCommand(false); }},
        {L"RIGHTCLICK", rightClickCommand},
        {L"MENULOAD", menuLoadCommand},
        {L"OPTIONS", runOptionsDialog},
        {L"PROPERTIES", propertiesCommand},
        {L"PROPERTIESCLOSE", propertiesCloseCommand},
    });
}

} // namespace cadhost::detail
