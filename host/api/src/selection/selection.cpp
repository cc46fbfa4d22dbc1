// Selection sets and where they come from: the whole drawing, the current space, a window or a
// crossing window, the last entity, the pickfirst and previous sets, and the person at the command
// line ("Select objects: ").
#include "selection/selection_state.h"
#include "entity_names.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>

using namespace cadhost::db;
using namespace cadhost::detail;
using cadhost::record;

namespace {

constexpr int64_t kSetTag = 0x5353; // the second word of a selection set's name
constexpr size_t kMaxSets = 128;    // as the host allows at once

// The process-wide state behind this code: selection sets by number, and two lists for each
// document. The document pointers serve only as keys, so their entries stay until
// forgetDocumentSelections() or resetSelections() removes them.
struct Selections {
    std::map<int64_t, std::vector<AcDbObjectId>> sets;
    // Numbers are not reused, and resetSelections() leaves the counter alone, so the name of a
    // freed set cannot come to mean a newer one.
    int64_t next = 1;
    std::map<AcApDocument*, std::vector<AcDbObjectId>> pickfirst;
    std::map<AcApDocument*, std::vector<AcDbObjectId>> previous;
};

Selections& selections() {
    static Selections& s = *new Selections; // lives as long as the process
    return s;
}

// Resolves a name to its set, or null for a null name, a foreign second word or a freed set. The
// pointer stays good while other sets come and go, as map nodes do not move, but ends when this
// set is erased.
std::vector<AcDbObjectId>* setOf(const ads_name name) {
    if (!name || name[1] != kSetTag)
        return nullptr;
    auto it = selections().sets.find(name[0]);
    return it == selections().sets.end() ? nullptr : &it->second;
}

// Writes the name only on success, so the caller's array is untouched when the limit is reached.
bool newSet(std::vector<AcDbObjectId> ids, ads_name name) {
    Selections& s = selections();
    // The limit counts sets that exist now, so each acedSSFree() makes room for another.
    if (s.sets.size() >= kMaxSets) {
        record("acedSSGet: too many selection sets");
        return false;
    }
    const int64_t id = s.next++;
    s.sets[id] = std::move(ids);
    name[0] = id;
    name[1] = kSetTag;
    return true;
}

// The last condition also drops ids that do not lead to an entity, such as those of other object
// types.
bool isLive(const AcDbObjectId& id) {
    return !id.isNull() && !id.isErased() && resident<AcDbEntity>(id);
}

std::vector<AcDbObjectId> alive(const std::vector<AcDbObjectId>& ids) {
    std::vector<AcDbObjectId> out;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(out), isLive);
    return out;
}

// Shown on the screen: visible, on a layer that is neither off nor frozen.
bool isShown(const AcDbEntity* entity) {
    if (entity->visibility() != AcDb::kVisible)
        return false;
    auto* layer = resident<AcDbLayerTableRecord>(entity->layerId());
    // A layer that cannot be reached does not hide its entities.
    return !layer || (!layer->isOff() && !layer->isFrozen());
}

// Keeps the order of the block's own list, which lastEntity(), pickAt() and acdbEntLast() rely on
// to find the latest entity. A block that cannot be reached gives an empty list.
std::vector<AcDbObjectId> entitiesOf(AcDbObjectId blockId, bool shownOnly) {
    std::vector<AcDbObjectId> out;
    auto* block = resident<AcDbBlockTableRecord>(blockId);
    for (const AcDbObjectId& id : block ? block->entityIds() : AcDbObjectIdArray())
        if (auto* entity = resident<AcDbEntity>(id);
            entity && !id.isErased() && (!shownOnly || isShown(entity)))
            out.push_back(id);
    return out;
}

AcDbDatabase* currentDatabase() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

std::vector<AcDbObjectId> currentSpaceEntities(bool shownOnly) {
    AcDbDatabase* db = currentDatabase();
    return db ? entitiesOf(currentSpaceBlock(db), shownOnly) : std::vector<AcDbObjectId>();
}

// Every entity of model space and of the layouts.
std::vector<AcDbObjectId> drawingEntities(AcDbDatabase* db) {
    std::vector<AcDbObjectId> out;
    if (!db)
        return out;
    // Blocks that are not layouts are passed over, so entities inside ordinary block definitions
    // do not appear. Hidden entities are included.
    for (const AcDbObjectId& block : resident<AcDbBlockTable>(db->blockTableId())->recordIds())
        if (auto* record = resident<AcDbBlockTableRecord>(block);
            record && record->isLayout() && !block.isErased())
            for (const AcDbObjectId& id : entitiesOf(block, false))
                out.push_back(id);
    return out;
}

// The extents of an entity in the current view's coordinates (x, y on the screen).
bool viewExtents(const AcDbEntity* entity, double (&box)[4]) {
    AcDbExtents extents;
    // An entity without usable extents is skipped by the callers, so it cannot be selected by a
    // window or a point.
    if (entity->getGeomExtents(extents) != Acad::eOk || extents.isEmpty())
        return false;
    extents.transformBy(currentViewFrame().inverse());
    box[0] = extents.minPoint().x;
    box[1] = extents.minPoint().y;
    box[2] = extents.maxPoint().x;
    box[3] = extents.maxPoint().y;
    return true;
}

// Goes from the user coordinate system to world and then to the view, so that the result can be
// compared with the boxes from viewExtents().
AcGePoint3d ucsToView(const double* point) {
    const AcGePoint3d world = currentUcs() * AcGePoint3d(point[0], point[1], point[2]);
    return currentViewFrame().inverse() * world;
}

// Inside (window) or inside or crossing (crossing) the rectangle of two UCS points.
std::vector<AcDbObjectId> byWindow(const double* first, const double* second, bool crossing) {
    const AcGePoint3d a = ucsToView(first), b = ucsToView(second);
    // Sorting the coordinates lets the two corners come in either order.
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    std::vector<AcDbObjectId> out;
    for (const AcDbObjectId& id : currentSpaceEntities(true)) {
        double box[4];
        if (!viewExtents(resident<AcDbEntity>(id), box))
            continue;
        // Touching the border counts as inside. With a rectangle from 0 to 10 in x and a box from
        // 8 to 12, `inside` fails as 12 > 10, while the x part of `touching` holds as 8 <= 10 and
        // 12 >= 0. The test uses the box and not the real shape, so a crossing window over the
        // empty corner of a circle's box selects the circle.
        const bool inside = box[0] >= left && box[2] <= right && box[1] >= bottom && box[3] <= top;
        const bool touching = box[0] <= right && box[2] >= left && box[1] <= top && box[3] >= bottom;
        if (inside || (crossing && touching))
            out.push_back(id);
    }
    return out;
}

} // namespace

// The topmost shown entity whose extents, grown by the pick box, hold the point.
AcDbObjectId cadhost::detail::pickAt(const double* point) {
    const AcGePoint3d p = ucsToView(point);
    // The margin is added on each side, so a horizontal line, whose box has no height, can still
    // be hit.
    const double box = 3 * currentPixelSize();
    const auto candidates = currentSpaceEntities(true);
    // Going backwards tests the entities latest in the block first, which makes them win where
    // boxes overlap.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        double e[4];
        if (viewExtents(resident<AcDbEntity>(*it), e) && p.x >= e[0] - box && p.x <= e[2] + box &&
            p.y >= e[1] - box && p.y <= e[3] + box)
            return *it;
    }
    // The null id tells selectOnCommandLine() to take the point as a window corner.
    return {};
}

namespace {

// Considers shown entities only, while acdbEntLast() also counts hidden ones.
std::vector<AcDbObjectId> lastEntity() {
    const auto candidates = currentSpaceEntities(true);
    return candidates.empty() ? std::vector<AcDbObjectId>() : std::vector<AcDbObjectId>{candidates.back()};
}

// A null filter lets the list through unchanged. With a filter the order is kept, and ids that no
// longer lead to an entity are dropped.
std::vector<AcDbObjectId> filtered(const std::vector<AcDbObjectId>& ids, const FilterNode* filter) {
    if (!filter)
        return ids;
    std::vector<AcDbObjectId> out;
    for (const AcDbObjectId& id : ids)
        if (auto* entity = resident<AcDbEntity>(id); entity && matchesFilter(filterGroups(entity), *filter))
            out.push_back(id);
    return out;
}

// Accepts two or three numbers separated by commas; "10,5" gives (10, 5, 0). The output is written
// only when the whole text is valid, so a refused text leaves the caller's point as it was.
bool parsePoint(const std::wstring& text, double* point) {
    const std::string s = narrow(text);
    double values[3] = {0, 0, 0};
    int count = 0;
    size_t start = 0;
    while (count < 3 && start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos)
            end = s.size();
        const char* b = s.data() + start;
        const char* e = s.data() + end;
        // std::from_chars does not accept a leading plus sign, so it is stepped over here.
        if (b != e && *b == '+')
            ++b;
        // std::from_chars ignores the locale, so the decimal sign is a point. The checks refuse
        // trailing characters such as "5x", and also "inf" and "nan", which the function itself
        // can read.
        auto r = std::from_chars(b, e, values[count]);
        if (r.ec != std::errc() || r.ptr != e || !std::isfinite(values[count]))
            return false;
        ++count;
        start = end + 1;
        if (end == s.size())
            break;
    }
    // After a complete text `start` lies beyond its end: "1,2" has size 3 and leaves 4. "1,2,3,4"
    // stops after three numbers with start 6 and size 7, so the surplus number is noticed.
    if (count < 2 || start <= s.size())
        return false;
    std::copy(values, values + 3, point);
    return true;
}

// An entity of the current drawing by its handle ("2A", or "#C" for a handle that reads as an option).
AcDbObjectId byHandle(std::wstring text) {
    if (!text.empty() && text[0] == L'#')
        text.erase(0, 1);
    // Sixteen hexadecimal digits fill a 64-bit handle, so longer texts are refused before
    // conversion.
    if (text.empty() || text.size() > 16 ||
        !std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswxdigit(c) != 0; }))
        return {};
    AcDbDatabase* db = currentDatabase();
    AcDbObjectId id;
    if (!db || db->getAcDbObjectId(id, false, AcDbHandle(text.c_str())) != Acad::eOk || !isLive(id))
        return {};
    auto* entity = resident<AcDbEntity>(id);
    auto* owner = entity ? resident<AcDbBlockTableRecord>(entity->ownerId()) : nullptr;
    // Only entities that lie directly on a layout can be named, not those inside a block
    // definition. The layout need not be the current one.
    return owner && owner->isLayout() ? id : AcDbObjectId();
}

// selectOnCommandLine() compares the result of optionOf() with these exact spellings, so a change
// here needs the same change there.
const std::vector<std::wstring> kSelectOptions{L"Window",   L"Crossing", L"ALL",   L"Last",
                                               L"Previous", L"Add",      L"Remove"};

} // namespace

namespace cadhost::detail {

// Gives code outside this file the shown entities through the file-local helper.
std::vector<AcDbObjectId> shownEntitiesOfCurrentSpace() {
    return currentSpaceEntities(true);
}

} // namespace cadhost::detail

namespace cadhost::detail {

// Asks until an empty answer, a cancelled prompt, a keyword or, with `single`, a first success
// ends the loop. These return RTNORM, RTCAN, RTKWORD and RTNORM in turn. With RTKWORD `chosen`
// keeps what was picked before the keyword, and selectWithKeywords() depends on that.
int selectOnCommandLine(std::vector<AcDbObjectId>& chosen, bool single, const FilterNode* filter,
                        const wchar_t* prompt, std::vector<SelectionWindow>* windows,
                        const std::vector<std::wstring>* keywords, std::wstring* keyword) {
    chosen.clear();
    // Records the corners as they were entered, before byWindow() converts them to the view.
    // Windows are noted even if they select nothing.
    const auto noteWindow = [&](const double* first, const double* second, bool crossing) {
        if (!windows)
            return;
        SelectionWindow window;
        std::copy(first, first + 3, window.first);
        std::copy(second, second + 3, window.second);
        window.crossing = crossing;
        windows->push_back(window);
    };
    bool removing = false;
    AcApDocument* document = acDocManager->curDocument();
    PointPromptScope picks; // a pick ("@pick x,y") selects at its point
    for (;;) {
        wchar_t answer[256] = {};
        if (acedGetString(0,
                          removing ? L"Remove objects: "
                          : prompt ? prompt
                                   : L"Select objects: ",
                          answer, 256) != RTNORM)
            return RTCAN;
        const std::wstring typed = answer;
        if (typed.empty())
            return RTNORM;
        // The caller's keywords are tried before the built-in options, so they win where both
        // would fit. While objects are being removed they are not looked at.
        if (keywords && keyword && !removing) {
            if (std::wstring own = optionOf(typed, *keywords); !own.empty()) {
                *keyword = own;
                return RTKWORD;
            }
        }
        std::vector<AcDbObjectId> found;
        bool understood = true;
        const std::wstring option = optionOf(typed, kSelectOptions);
        double first[3], second[3];
        if (option == L"Window" || option == L"Crossing") {
            // Cancelling a corner ends the whole selection, not just this option.
            if (acedGetPoint(nullptr, L"Specify first corner: ", first) != RTNORM ||
                acedGetPoint(first, L"Specify opposite corner: ", second) != RTNORM)
                return RTCAN;
            found = byWindow(first, second, option == L"Crossing");
            noteWindow(first, second, option == L"Crossing");
        } else if (option == L"ALL") {
            found = currentSpaceEntities(true);
        } else if (option == L"Last") {
            found = lastEntity();
        } else if (option == L"Previous") {
            // The stored list may be older than later erasures, so it is reduced to live entities
            // on reading.
            found = alive(selections().previous[document]);
        } else if (option == L"Add" || option == L"Remove") {
            // The mode lasts until the opposite option is typed; the option itself selects
            // nothing.
            removing = option == L"Remove";
            continue;
        } else if (parsePoint(typed, first)) {
            if (AcDbObjectId id = pickAt(first); !id.isNull()) {
                found.push_back(id);
            } else {
                // Nothing under the point: it is the first corner of a window; dragged to the right it
                // is a window, to the left a crossing window.
                if (acedGetPoint(first, L"Specify opposite corner: ", second) != RTNORM)
                    return RTCAN;
                // The direction is judged by x in user coordinates: from 5 to 2 is a crossing
                // window, while equal x values give a plain one.
                found = byWindow(first, second, second[0] < first[0]);
                noteWindow(first, second, second[0] < first[0]);
            }
        } else if (AcDbObjectId id = byHandle(typed); !id.isNull()) {
            found.push_back(id);
        } else {
            understood = false;
        }
        if (!understood) {
            // A text that is not understood is reported and asked for again; what was chosen so
            // far is kept.
            writeLine(L"*Invalid selection*\nExpects a point, a handle or "
                      L"Window/Crossing/ALL/Last/Previous/Add/Remove.\n");
            cadhost::noteError(L"selection refused: " + typed);
            continue;
        }
        // Filtering here covers each way of finding entities, so the count shown below leaves out
        // those the filter rejected.
        found = filtered(found, filter);
        int changed = 0;
        for (const AcDbObjectId& id : found) {
            // The lookup keeps `chosen` free of duplicates, and it makes removing an entity that
            // was not chosen do nothing.
            auto it = std::find(chosen.begin(), chosen.end(), id);
            if (removing && it != chosen.end()) {
                chosen.erase(it);
                ++changed;
            } else if (!removing && it == chosen.end()) {
                chosen.push_back(id);
                ++changed;
            }
        }
        // The total is left out while it would only repeat the first addition. Three new entities
        // print "3 found"; two more, one of them already chosen, print "2 found, 4 total".
        writeLine(std::to_wstring(found.size()) + (removing ? L" removed" : L" found") +
                  (chosen.size() != static_cast<size_t>(changed) || removing
                       ? L", " + std::to_wstring(chosen.size()) + L" total"
                       : L"") +
                  L"\n");
        // `single` ends the prompt after the first successful answer. It does not cut the result
        // to one entity, so a window may still deliver several.
        if (single && !chosen.empty())
            return RTNORM;
    }
}

// Writes the reduced list back, so erased entities leave the stored pickfirst set too, without an
// event. The caller gets a copy.
std::vector<AcDbObjectId> pickfirstOf(AcApDocument* document) {
    auto& list = selections().pickfirst[document];
    list = alive(list);
    return list;
}

void setPickfirst(AcApDocument* document, const std::vector<AcDbObjectId>& ids) {
    auto& list = selections().pickfirst[document];
    // Setting the same entities in the same order fires no event.
    if (list == ids)
        return;
    // The list is stored before the event, so a handler that asks for the pickfirst set sees the
    // new one.
    list = ids;
    if (document == acDocManager->curDocument())
        fireEditor("pickfirstModified", L"");
}

// Stores the ids unchecked; the places that read the previous set pass them through alive().
void setPreviousSelection(AcApDocument* document, const std::vector<AcDbObjectId>& ids) {
    selections().previous[document] = ids;
}

// The lists are keyed by address, so without this a later document at the same address would
// inherit them.
void forgetDocumentSelections(AcApDocument* document) {
    selections().pickfirst.erase(document);
    selections().previous.erase(document);
}

// Names handed out earlier stop resolving, and setOf() answers null for them.
void resetSelections() {
    Selections& s = selections();
    s.sets.clear();
    s.pickfirst.clear();
    s.previous.clear();
}

} // namespace cadhost::detail

namespace {

// Returns a reference to the static pointer, so the same function serves for reading and for
// setting. The pointer is null until a callback is registered.
resbuf* (*&keywordCallback())(const ACHAR*) {
    static resbuf* (*callback)(const ACHAR*) = nullptr;
    return callback;
}

// Selection on the command line where a keyword of acedInitGet calls the keyword callback: the
// selection set it answers joins the selection, a text it answers is shown; selecting goes on.
int selectWithKeywords(std::vector<AcDbObjectId>& ids, bool single, const FilterNode* filter,
                       const wchar_t* prompt) {
    const std::wstring initGet = takeInitGetKeywords();
    std::vector<std::wstring> keywords;
    // Splits at spaces and drops empty pieces, so a double space between two keywords does no
    // harm.
    for (size_t start = 0; start < initGet.size();) {
        size_t end = initGet.find(L' ', start);
        if (end == std::wstring::npos)
            end = initGet.size();
        if (end > start)
            keywords.push_back(initGet.substr(start, end - start));
        start = end + 1;
    }
    ids.clear();
    for (;;) {
        // Each round needs its own list, since selectOnCommandLine() clears the one it gets.
        // Merging it into `ids` afterwards keeps the picks made before a keyword.
        std::vector<AcDbObjectId> chosen;
        std::wstring keyword;
        const int rc = selectOnCommandLine(chosen, single, filter, prompt, nullptr, &keywords, &keyword);
        for (const AcDbObjectId& id : chosen)
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        if (rc != RTKWORD)
            return rc;
        // Set before the callback runs, so that the callback can already ask for the keyword.
        setLastKeyword(keyword);
        record("keywordCallback(" + narrow(keyword) + ")");
        resbuf* answer = keywordCallback() ? keywordCallback()(keyword.c_str()) : nullptr;
        bool stop = false; // an entity name answered: the selection ends with an error
        for (const resbuf* rb = answer; rb; rb = rb->rbnext) {
            stop = stop || rb->restype == RTENAME;
            if (rb->restype == RTPICKS) {
                // The length stays 0 if the name leads to no set, and the loop below then adds
                // nothing.
                int32_t length = 0;
                acedSSLength(rb->resval.rlname, &length);
                for (int32_t i = 0; i < length; ++i) {
                    ads_name entity;
                    AcDbObjectId id;
                    if (acedSSName(rb->resval.rlname, i, entity) == RTNORM &&
                        acdbGetObjectId(id, entity) == Acad::eOk &&
                        std::find(ids.begin(), ids.end(), id) == ids.end())
                        ids.push_back(id);
                }
            } else if (rb->restype == RTSTR && rb->resval.rstring) {
                writeLine(std::wstring(rb->resval.rstring) + L"\n");
            }
        }
        // The callback hands over its answer list, which is released once its entities and texts
        // have been used.
        if (answer)
            acutRelRb(answer);
        // Checked after the whole list, so texts and sets that follow the entity name have still
        // been handled.
        if (stop)
            return RTERROR;
        // Entities supplied by the callback also satisfy a single selection.
        if (single && !ids.empty())
            return RTNORM;
    }
}

} // namespace

// ---- the host API
// -------------------------------------------------------------------------------------------

int acedSSSetKwordCallbackPtr(resbuf* (*callback)(const ACHAR*)) {
    // Null removes the callback; a keyword then simply leads back to the prompt.
    keywordCallback() = callback;
    return RTNORM;
}

int acedSSGetKwordCallbackPtr(resbuf* (**callback)(const ACHAR*)) {
    if (!callback)
        return RTERROR;
    *callback = keywordCallback();
    return RTNORM;
}

// The mode decides where the entities come from, the filter thins them out, and the result becomes
// a new set that the caller frees with acedSSFree(). An unknown mode, a malformed filter, an empty
// result and too many sets all give RTERROR; a cancelled prompt gives RTCAN.
int acedSSGet(const ACHAR* mode, const void* point1, const void* point2, const resbuf* filter,
              ads_name selection) {
    std::wstring m = mode ? upper(mode) : L"";
    // The returns below go through this helper, so refused calls are recorded as well as
    // successful ones.
    auto done = [&](int rc, size_t count) {
        record("acedSSGet(" + narrow(mode ? mode : L"") + ") = " + std::to_string(rc) +
               (rc == RTNORM ? " (" + std::to_string(count) + ")" : ""));
        return rc;
    };
    if (!selection)
        return done(RTERROR, 0);
    // Cleared before anything can fail, so after an error the caller holds a null name and not an
    // old one.
    selection[0] = selection[1] = 0;
    if (auto fault = cadhost::takeFault("acedSSGet", mode ? mode : L""))
        return done(*fault, 0);
    FilterNode tree;
    if (filter && !parseFilter(filter, tree))
        return done(RTERROR, 0);
    const FilterNode* useFilter = filter ? &tree : nullptr;
    // A leading underscore has no effect: "_X" is the same as "X".
    if (!m.empty() && m[0] == L'_')
        m.erase(0, 1);
    AcApDocument* document = acDocManager->curDocument();
    std::vector<AcDbObjectId> ids;
    // Stays true for modes that make a fresh selection. "I" and "P" reuse a stored one and must
    // not overwrite the previous set.
    bool remember = true;
    // ":$": the caller's prompt (point1 holds two texts: the selection's and the removal's).
    const wchar_t* prompt = nullptr;
    if (const size_t own = m.find(L":$"); own != std::wstring::npos) {
        // Taken out before the modes are compared, so ":S:$" goes on as ":S" and ":$" alone as the
        // empty mode.
        m.erase(own, 2);
        prompt = point1 ? static_cast<const ACHAR* const*>(point1)[0] : nullptr;
    }
    // ":K" (with ":S" or alone): the keywords of acedInitGet are answered by the keyword callback.
    const bool withKeywords = m == L":K" || m == L":S:K" || m == L":K:S";
    if (m.empty() || m == L":S" || withKeywords) {
        if (!document)
            return done(RTERROR, 0);
        const bool single = m.find(L":S") != std::wstring::npos;
        if (!withKeywords) {
            if (selectOnCommandLine(ids, single, useFilter, prompt) == RTCAN)
                return done(RTCAN, 0);
        } else if (const int rc = selectWithKeywords(ids, single, useFilter, prompt);
                   rc == RTCAN || rc == RTERROR) {
            return done(rc, 0);
        }
    } else if (m == L"X") {
        // Works on the host's working database instead of the current document, and reaches the
        // other layouts and hidden entities as well.
        ids = filtered(drawingEntities(acdbHostApplicationServices()->workingDatabase()), useFilter);
    } else if (m == L"I") {
        ids = filtered(pickfirstOf(document), useFilter);
        remember = false;
    } else if (m == L"P") {
        ids = filtered(alive(selections().previous[document]), useFilter);
        remember = false;
    } else if (m == L"L") {
        ids = filtered(lastEntity(), useFilter);
    } else if (m == L"A") {
        // Includes hidden entities of the current space, unlike the typed option ALL, which takes
        // shown ones.
        ids = filtered(currentSpaceEntities(false), useFilter);
    } else if ((m == L"W" || m == L"C") && point1 && point2) {
        ids = filtered(
            byWindow(static_cast<const double*>(point1), static_cast<const double*>(point2), m == L"C"),
            useFilter);
    } else {
        // A window mode without both of its points also ends here.
        return done(RTERROR, 0);
    }
    // An empty result takes up no set, so there is nothing for the caller to free.
    if (ids.empty())
        return done(RTERROR, 0);
    // The ids are copied into the set because they are needed again for the previous selection.
    if (!newSet(ids, selection))
        return done(RTERROR, 0);
    if (remember && document)
        setPreviousSelection(document, ids);
    return done(RTNORM, ids.size());
}

// Drops the set but leaves its entities alone. Freeing the same name twice gives RTERROR the
// second time.
int acedSSFree(const ads_name selection) {
    if (!setOf(selection))
        return RTERROR;
    selections().sets.erase(selection[0]);
    return RTNORM;
}

// Entities erased after they joined the set still count, since sets are not reduced to live ones
// as the pickfirst list is.
int acedSSLength(const ads_name selection, int32_t* length) {
    const auto* set = setOf(selection);
    if (!set || !length)
        return RTERROR;
    *length = static_cast<int32_t>(set->size());
    return RTNORM;
}

int acedSSName(const ads_name selection, int32_t index, ads_name entity) {
    const auto* set = setOf(selection);
    // Indices start at 0, so a set of three answers 0 to 2. Callers can also loop until RTERROR.
    if (!set || !entity || index < 0 || static_cast<size_t>(index) >= set->size())
        return RTERROR;
    // The name is built in a local array so that the caller's stays unchanged on failure.
    ads_name name{};
    if (acdbGetAdsName(name, (*set)[static_cast<size_t>(index)]) != Acad::eOk)
        return RTERROR;
    entity[0] = name[0];
    entity[1] = name[1];
    return RTNORM;
}

// A null or zero set name makes a new set, empty or holding the one entity. Otherwise the entity
// joins the existing set, which is changed in place.
int acedSSAdd(const ads_name entity, const ads_name selection, ads_name result) {
    if (!result)
        return RTERROR;
    AcDbObjectId id;
    const bool withEntity = entity && entity[0];
    if (withEntity && (acdbGetObjectId(id, entity) != Acad::eOk || !isLive(id)))
        return RTERROR;
    const bool withSet = selection && (selection[0] || selection[1]);
    if (!withSet) {
        std::vector<AcDbObjectId> ids;
        if (withEntity)
            ids.push_back(id);
        return newSet(ids, result) ? RTNORM : RTERROR;
    }
    auto* set = setOf(selection);
    // An existing set needs an entity to add; only a new set may do without.
    if (!set || !withEntity)
        return RTERROR;
    // An entity already in the set is not added twice, and the call still succeeds.
    if (std::find(set->begin(), set->end(), id) == set->end())
        set->push_back(id);
    // The result is the name of the same set and not of a copy, so freeing either name frees both.
    result[0] = selection[0];
    result[1] = selection[1];
    return RTNORM;
}

int acedSSDel(const ads_name entity, const ads_name selection) {
    auto* set = setOf(selection);
    AcDbObjectId id;
    if (!set || !entity || acdbGetObjectId(id, entity) != Acad::eOk)
        return RTERROR;
    auto it = std::find(set->begin(), set->end(), id);
    if (it == set->end())
        return RTERROR;
    // Later members move down by one: after deleting index 1, the former index 2 answers to 1. A
    // loop that deletes while counting up has to allow for this.
    set->erase(it);
    return RTNORM;
}

// RTERROR means either that the entity is not a member or that one of the names is invalid.
int acedSSMemb(const ads_name entity, const ads_name selection) {
    const auto* set = setOf(selection);
    AcDbObjectId id;
    if (!set || !entity || acdbGetObjectId(id, entity) != Acad::eOk)
        return RTERROR;
    return std::find(set->begin(), set->end(), id) != set->end() ? RTNORM : RTERROR;
}

int acedSSSetFirst(const ads_name pickfirst, const ads_name) {
    AcApDocument* document = acDocManager->curDocument();
    const auto* set = pickfirst && (pickfirst[0] || pickfirst[1]) ? setOf(pickfirst) : nullptr;
    // Separates a request to clear the pickfirst set from a name that leads to no set. Both leave
    // `set` null, but the second is an error.
    const bool clearing = !pickfirst || (!pickfirst[0] && !pickfirst[1]);
    record("acedSSSetFirst(" + std::string(clearing ? "null" : std::to_string(set ? set->size() : 0)) + ")");
    if (!document || (!clearing && !set))
        return RTERROR;
    // The pickfirst list is a copy, so the caller may free or change its set afterwards.
    setPickfirst(document, clearing ? std::vector<AcDbObjectId>() : alive(*set));
    return RTNORM;
}

// RTNORM with null outputs means that nothing is selected, so callers must test the pointers as
// well as the result.
int acedSSGetFirst(resbuf** gripSet, resbuf** pickfirst) {
    record("acedSSGetFirst()");
    for (resbuf** out : {gripSet, pickfirst})
        if (out)
            *out = nullptr;
    AcApDocument* document = acDocManager->curDocument();
    if (!document)
        return RTERROR;
    const auto ids = pickfirstOf(document);
    if (ids.empty())
        return RTNORM;
    // Each requested output gets a set of its own with the same entities, so each has to be freed
    // separately and counts towards the limit.
    for (resbuf** out : {gripSet, pickfirst}) {
        if (!out)
            continue;
        ads_name name{};
        if (!newSet(ids, name))
            return RTERROR;
        *out = acutNewRb(RTPICKS);
        (*out)->resval.rlname[0] = name[0];
        (*out)->resval.rlname[1] = name[1];
    }
    return RTNORM;
}

namespace cadhost {
// Counts the sets created and not yet freed, which shows whether callers release what they obtain.
int liveSelectionSets() {
    return static_cast<int>(selections().sets.size());
}
} // namespace cadhost

int acdbEntLast(ads_name entity) {
    if (!entity)
        return RTERROR;
    // Searches the current space only and includes hidden entities.
    const auto candidates = currentSpaceEntities(false);
    ads_name name{};
    if (candidates.empty() || acdbGetAdsName(name, candidates.back()) != Acad::eOk)
        return RTERROR;
    entity[0] = name[0];
    entity[1] = name[1];
    return RTNORM;
}
