// The layout manager. Layouts are the entries of a drawing's "ACAD_LAYOUT" dictionary, each with a
// block of its own: "*Model_Space" for the model, "*Paper_Space" for the paper-space layout that is
// active, "*Paper_Space0", "*Paper_Space1", ... for the others (switching layouts swaps the names, so
// the active one is always "*Paper_Space", as drawing files expect). TILEMODE says whether the model
// or that paper-space layout is current.
#include "layouts.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <typeinfo>

using namespace cadhost::db;
using cadhost::record;
using cadhost::detail::narrow;

namespace {

// A copied snapshot of one layout, filled by entriesOf. Name and ids are held by value, so an
// entry can still name its layout after the object has been renamed or erased; later changes to
// the drawing do not reach it.
struct LayoutEntry {
    std::wstring name;
    AcDbObjectId layout;
    AcDbObjectId block;
    int tab = 0;
};

// The reactors are raw pointers that the list does not own. They leave it through removeReactor,
// their own destructor, resetLayouts or forgetLayoutReactorsOf.
struct Layouts {
    std::vector<AcDbLayoutManagerReactor*> reactors;
};

Layouts& layouts() {
    static Layouts& l = *new Layouts; // lives as long as the process
    return l;
}

// Walks a copy of the list because a callback may add or remove reactors, which would invalidate
// iterators into the live one. Each pointer is looked up in the live list again just before its
// call, so a reactor that an earlier callback removed or destroyed is skipped. One added during
// the round is first called in the next round.
template <typename Call> void tellLayoutReactors(Call call) {
    std::vector<AcDbLayoutManagerReactor*> snapshot = layouts().reactors;
    for (AcDbLayoutManagerReactor* r : snapshot)
        if (std::find(layouts().reactors.begin(), layouts().reactors.end(), r) != layouts().reactors.end())
            call(r);
}

// A null argument stands for the working database. The result can still be null when there is
// none, so callers test it before using it.
AcDbDatabase* orWorking(AcDbDatabase* database) {
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

// The layouts of a drawing in tab order.
std::vector<LayoutEntry> entriesOf(AcDbDatabase* db) {
    std::vector<LayoutEntry> list;
    // A null database or a missing dictionary yields an empty list, which is why countLayouts and
    // findLayoutNamed can pass on the result of orWorking untested.
    auto* dictionary = db ? resident<AcDbDictionary>(db->layoutDictionaryId()) : nullptr;
    if (!dictionary)
        return list;
    // The name is read from the layout object, not from the dictionary key, and entries that do
    // not resolve to an AcDbLayout are left out.
    for (const auto& [key, id] : dictionary->entries())
        if (auto* layout = resident<AcDbLayout>(id)) {
            std::wstring name;
            layout->getLayoutName(name);
            list.push_back({name, id, layout->getBlockTableRecordId(), layout->getTabOrder()});
        }
    // Layouts with equal tab numbers keep their dictionary order. Callers depend on the ascending
    // sort: createLayout takes the last entry as the highest tab, and deleteLayout takes the first
    // higher one as the neighbour.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.tab < b.tab; });
    return list;
}

// The result points into the list passed in, so that list must outlive it and stay unchanged. Null
// means no match.
const LayoutEntry* findEntry(const std::vector<LayoutEntry>& list, const std::wstring& name) {
    for (const LayoutEntry& e : list)
        if (cadhost::detail::sameName(e.name, name))
            return &e;
    return nullptr;
}

const LayoutEntry* findEntry(const std::vector<LayoutEntry>& list, AcDbObjectId layout) {
    for (const LayoutEntry& e : list)
        if (e.layout == layout)
            return &e;
    return nullptr;
}

// The model is recognised by its block, not by its name. The database must not be null here.
bool isModel(const LayoutEntry& e, AcDbDatabase* db) {
    return e.block == db->modelSpaceId();
}

// Opens an object for the length of a scope, so that early returns still close it. Check status
// before using object. The order of the two fields matters: they are initialised as declared, and
// acdbOpenObject fills object while status is being initialised. With status first, the null
// initialiser would wipe the opened pointer and the object would never be closed.
template <class T> struct Opened {
    T* object = nullptr;
    Acad::ErrorStatus status;
    Opened(AcDbObjectId id, AcDb::OpenMode mode) : status(acdbOpenObject(object, id, mode)) {}
    ~Opened() {
        if (object)
            object->close();
    }
};

// Gives `block` the name "*Paper_Space" (the active paper-space layout), trading names with the
// block that had it.
Acad::ErrorStatus makeActivePaperBlock(AcDbDatabase* db, AcDbObjectId block) {
    const AcDbObjectId previous = db->paperSpaceId();
    if (previous == block)
        return Acad::eOk;
    Opened<AcDbBlockTableRecord> incoming(block, AcDb::kForWrite);
    if (incoming.status != Acad::eOk)
        return incoming.status;
    // The incoming block's old name has to be read before the renames, since the outgoing block
    // receives it.
    const std::wstring freed = incoming.object->getName();
    if (!previous.isNull() && !previous.isErased()) {
        Opened<AcDbBlockTableRecord> outgoing(previous, AcDb::kForWrite);
        if (outgoing.status != Acad::eOk)
            return outgoing.status;
        // The trade goes through a temporary name so that the two blocks never bear the same one.
        // If A is "*Paper_Space" and B is "*Paper_Space0", A becomes "*Paper_Space~", B becomes
        // "*Paper_Space", and A ends as "*Paper_Space0".
        outgoing.object->setName(L"*Paper_Space~");
        incoming.object->setName(ACDB_PAPER_SPACE);
        outgoing.object->setName(freed.c_str());
    } else {
        incoming.object->setName(ACDB_PAPER_SPACE);
    }
    // The database is pointed at the new block last. Both opens come before the first rename, so a
    // failed open leaves the names and the active block as they were.
    setPaperSpaceBlock(db, block);
    return Acad::eOk;
}

// Makes the entry's layout current: first the block names, then TILEMODE, then the notices. A
// layout that is already current returns eOk without any notice.
Acad::ErrorStatus switchTo(AcDbDatabase* db, const LayoutEntry& entry) {
    const bool model = isModel(entry, db);
    // A paper-space layout is current only when TILEMODE is off and its block is the active one.
    // While the model is current, the active paper block is therefore not current; switching to it
    // finds nothing to rename and just turns TILEMODE off.
    const bool current = model ? db->tilemode() : !db->tilemode() && db->paperSpaceId() == entry.block;
    if (current)
        return Acad::eOk;
    // The right block must be active before TILEMODE goes off, or another paper-space layout would
    // become current. A failure here returns with TILEMODE untouched.
    if (!model)
        if (Acad::ErrorStatus s = makeActivePaperBlock(db, entry.block); s != Acad::eOk)
            return s;
    if (Acad::ErrorStatus s = db->setTilemode(model); s != Acad::eOk)
        return s;
    cadhost::detail::layoutBecameCurrent(db);
    tellLayoutReactors(
        [&](AcDbLayoutManagerReactor* r) { r->layoutSwitched(entry.name.c_str(), entry.layout); });
    return Acad::eOk;
}

// Returns the status of the open or the erase. The object is closed even when the erase is
// refused.
Acad::ErrorStatus eraseObject(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    Acad::ErrorStatus s = acdbOpenObject(object, id, AcDb::kForWrite);
    if (s != Acad::eOk)
        return s;
    s = object->erase();
    object->close();
    return s;
}

// Records the call with its status as a number and hands the status back, so that a return
// statement can do both at once.
Acad::ErrorStatus result(const std::string& call, Acad::ErrorStatus status) {
    record(call + " = " + std::to_string(status));
    return status;
}

} // namespace

// ---- reactors ---------------------------------------------------------------------------------------------

CADHOST_RX_DEFINE_MEMBERS(AcDbLayoutManagerReactor)
AcDbLayoutManagerReactor::~AcDbLayoutManagerReactor() {
    // A reactor takes itself off the list when destroyed, so tellLayoutReactors is not left with a
    // dangling pointer. Nothing happens if it was not registered.
    auto& list = layouts().reactors;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
// The empty bodies let a derived reactor override just the notices it wants.
void AcDbLayoutManagerReactor::layoutCreated(const ACHAR*, const AcDbObjectId&) {}
void AcDbLayoutManagerReactor::layoutToBeRemoved(const ACHAR*, const AcDbObjectId&) {}
void AcDbLayoutManagerReactor::layoutRemoved(const ACHAR*, const AcDbObjectId&) {}
void AcDbLayoutManagerReactor::layoutToBeRenamed(const ACHAR*, const ACHAR*, const AcDbObjectId&) {}
void AcDbLayoutManagerReactor::layoutRenamed(const ACHAR*, const ACHAR*, const AcDbObjectId&) {}
void AcDbLayoutManagerReactor::layoutSwitched(const ACHAR*, const AcDbObjectId&) {}
void AcDbLayoutManagerReactor::refreshLayoutTabs() {}

// ---- the manager -----------------------------------------------------------------------------------------

CADHOST_RX_DEFINE_MEMBERS(AcDbLayoutManager)

AcDbLayoutManager* acdbLayoutManager() {
    // One shared instance, built on the first call. It has static storage, so callers must not
    // delete it.
    static AcDbLayoutManager manager;
    return &manager;
}

AcDbLayoutManager* AcDbHostApplicationServices::layoutManager() const {
    return acdbLayoutManager();
}

Acad::ErrorStatus AcDbLayoutManager::setCurrentLayout(const ACHAR* layoutName, AcDbDatabase* database) {
    // The text is built before the checks so that refused calls are recorded too; a null name
    // shows as empty.
    const std::string call = "setCurrentLayout(" + narrow(layoutName ? layoutName : L"") + ")";
    AcDbDatabase* db = orWorking(database);
    if (!db || !layoutName)
        return result(call, Acad::eInvalidInput);
    // A fault that applies to this call ends it here, with the fault's value as the status, before
    // the drawing is changed.
    if (auto fault = cadhost::takeFault("setCurrentLayout", layoutName))
        return result(call, static_cast<Acad::ErrorStatus>(*fault));
    const auto list = entriesOf(db);
    const LayoutEntry* entry = findEntry(list, layoutName);
    if (!entry)
        return result(call, Acad::eKeyNotFound);
    HostWork work;
    return result(call, switchTo(db, *entry));
}

Acad::ErrorStatus AcDbLayoutManager::setCurrentLayoutId(AcDbObjectId layoutId) {
    // The drawing comes from the id itself, not from the working database. An id without one, or
    // one that is not a listed layout, is refused. Otherwise the call goes on by name through
    // setCurrentLayout, which does the recording and the fault check.
    AcDbDatabase* db = layoutId.database();
    const auto list = entriesOf(db);
    const LayoutEntry* entry = db ? findEntry(list, layoutId) : nullptr;
    if (!entry)
        return result("setCurrentLayoutId()", Acad::eInvalidInput);
    return setCurrentLayout(entry->name.c_str(), db);
}

Acad::ErrorStatus AcDbLayoutManager::getActiveLayoutName(std::wstring& name, bool allowModel,
                                                         AcDbDatabase* database) {
    name.clear();
    AcDbDatabase* db = orWorking(database);
    if (!db)
        return Acad::eNoDatabase;
    const auto list = entriesOf(db);
    for (const LayoutEntry& e : list) {
        const bool model = isModel(e, db);
        // With TILEMODE on, allowModel decides: true gives the model's name, false gives the
        // paper-space layout whose block is active. With TILEMODE off the active paper-space
        // layout is returned either way.
        if ((model && db->tilemode() && allowModel) ||
            (!model && e.block == db->paperSpaceId() && (!db->tilemode() || !allowModel))) {
            name = e.name;
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

AcDbObjectId AcDbLayoutManager::getActiveLayoutBTRId(AcDbDatabase* database) {
    AcDbDatabase* db = orWorking(database);
    if (!db)
        return {};
    return db->tilemode() ? db->modelSpaceId() : db->paperSpaceId();
}

// A null name, a missing database and an unknown name all give a null id, and layoutExists relies
// on that.
AcDbObjectId AcDbLayoutManager::findLayoutNamed(const ACHAR* layoutName, AcDbDatabase* database) {
    const auto list = entriesOf(orWorking(database));
    const LayoutEntry* entry = layoutName ? findEntry(list, layoutName) : nullptr;
    return entry ? entry->layout : AcDbObjectId();
}

bool AcDbLayoutManager::layoutExists(const ACHAR* layoutName, AcDbDatabase* database) {
    return !findLayoutNamed(layoutName, database).isNull();
}

int AcDbLayoutManager::countLayouts(AcDbDatabase* database) {
    return static_cast<int>(entriesOf(orWorking(database)).size());
}

Acad::ErrorStatus AcDbLayoutManager::createLayout(const ACHAR* layoutName, AcDbObjectId& layoutId,
                                                  AcDbObjectId& blockTableRecordId, AcDbDatabase* database) {
    // Both ids are cleared first, so a call refused by the checks below does not leave old values
    // with the caller.
    layoutId.setNull();
    blockTableRecordId.setNull();
    const std::string call = "createLayout(" + narrow(layoutName ? layoutName : L"") + ")";
    AcDbDatabase* db = orWorking(database);
    if (!db || !layoutName || !validSymbolName(layoutName))
        return result(call, Acad::eInvalidInput);
    if (auto fault = cadhost::takeFault("createLayout", layoutName))
        return result(call, static_cast<Acad::ErrorStatus>(*fault));
    const auto list = entriesOf(db);
    if (findEntry(list, layoutName))
        return result(call, Acad::eDuplicateKey);
    HostWork work;
    std::wstring blockName;
    // Takes the lowest free number: with "*Paper_Space0" and "*Paper_Space2" present, the new
    // block is "*Paper_Space1". The plain "*Paper_Space" is not considered, since a new layout
    // does not become active.
    for (int n = 0; blockName.empty(); ++n)
        if (findRecord(db->blockTableId(), L"*Paper_Space" + std::to_wstring(n)).isNull())
            blockName = L"*Paper_Space" + std::to_wstring(n);
    // Both containers are opened before anything is created, so a failure to open either one
    // leaves no half-made layout behind.
    Opened<AcDbBlockTable> table(db->blockTableId(), AcDb::kForWrite);
    Opened<AcDbDictionary> dictionary(db->layoutDictionaryId(), AcDb::kForWrite);
    if (table.status != Acad::eOk || dictionary.status != Acad::eOk)
        return result(call, table.status != Acad::eOk ? table.status : dictionary.status);
    auto* block = new AcDbBlockTableRecord;
    block->setName(blockName.c_str());
    // Until add succeeds the block belongs to this function and has to be deleted on failure.
    // Afterwards the drawing owns it, and it is only closed.
    if (Acad::ErrorStatus s = table.object->add(blockTableRecordId, block); s != Acad::eOk) {
        delete block;
        return result(call, s);
    }
    // Block and layout refer to each other by id, which fixes the order: add supplies the block's
    // id for the layout, then setAt supplies the layout's id for the block. The block stays open
    // until that second id is known.
    auto* layout = new AcDbLayout;
    layout->setLayoutName(layoutName);
    layout->setBlockTableRecordId(blockTableRecordId);
    // The list is sorted, so its last entry has the highest tab: tabs 0, 1 and 4 give the new
    // layout 5. The first layout in an empty list gets 0.
    layout->setTabOrder(list.empty() ? 0 : list.back().tab + 1);
    dictionary.object->setAt(layoutName, layout, layoutId);
    layout->close();
    block->setLayoutId(layoutId);
    block->close();
    // Recorded ahead of the notices, so the journal shows the creation before anything the
    // reactors cause.
    result(call, Acad::eOk);
    tellLayoutReactors([&](AcDbLayoutManagerReactor* r) { r->layoutCreated(layoutName, layoutId); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayoutManager::deleteLayout(const ACHAR* layoutName, AcDbDatabase* database) {
    const std::string call = "deleteLayout(" + narrow(layoutName ? layoutName : L"") + ")";
    AcDbDatabase* db = orWorking(database);
    if (!db || !layoutName)
        return result(call, Acad::eInvalidInput);
    if (auto fault = cadhost::takeFault("deleteLayout", layoutName))
        return result(call, static_cast<Acad::ErrorStatus>(*fault));
    auto list = entriesOf(db);
    const LayoutEntry* found = findEntry(list, layoutName);
    if (!found)
        return result(call, Acad::eKeyNotFound);
    const LayoutEntry entry = *found;
    if (isModel(entry, db))
        return result(call, Acad::eNotApplicable);
    // The other paper-space layouts, still in tab order. One must remain to take over the active
    // name, so the last one cannot be deleted.
    std::vector<LayoutEntry> others;
    for (const LayoutEntry& e : list)
        if (!isModel(e, db) && e.layout != entry.layout)
            others.push_back(e);
    if (others.empty())
        return result(call, Acad::eDelLastLayout);
    // Sent while the layout is still whole. It does not promise a removal: if the takeover below
    // fails, the call returns without layoutRemoved.
    tellLayoutReactors(
        [&](AcDbLayoutManagerReactor* r) { r->layoutToBeRemoved(entry.name.c_str(), entry.layout); });
    HostWork work;
    // Another paper-space layout takes over the active name (and becomes current if this one was).
    const LayoutEntry* next = &others.front();
    // Picks the neighbour with the next higher tab, or the first one if there is none. With tabs
    // 1, 2 and 3, deleting 2 chooses 3, and deleting 3 chooses 1.
    for (const LayoutEntry& e : others)
        if (e.tab > entry.tab) {
            next = &e;
            break;
        }
    if (db->paperSpaceId() == entry.block) {
        // If the doomed layout is current, a full switch is made and reactors hear layoutSwitched.
        // If the model is current, only the block names are traded, so the model stays current and
        // no switch is announced.
        const bool wasCurrent = !db->tilemode();
        if (wasCurrent) {
            if (Acad::ErrorStatus s = switchTo(db, *next); s != Acad::eOk)
                return result(call, s);
        } else if (Acad::ErrorStatus s = makeActivePaperBlock(db, next->block); s != Acad::eOk) {
            return result(call, s);
        }
    }
    // The block's contents are erased before the block itself, skipping entities that are already
    // erased.
    if (auto* block = resident<AcDbBlockTableRecord>(entry.block))
        for (const AcDbObjectId& id : block->entityIds())
            if (!id.isErased())
                eraseObject(id);
    eraseObject(entry.block);
    {
        // The entry is taken out before the layout is erased, and the inner scope closes the
        // dictionary before eraseObject opens the layout.
        Opened<AcDbDictionary> dictionary(db->layoutDictionaryId(), AcDb::kForWrite);
        if (dictionary.object)
            dictionary.object->remove(entry.layout);
    }
    eraseObject(entry.layout);
    result(call, Acad::eOk);
    tellLayoutReactors(
        [&](AcDbLayoutManagerReactor* r) { r->layoutRemoved(entry.name.c_str(), entry.layout); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayoutManager::renameLayout(const ACHAR* oldName, const ACHAR* newName,
                                                  AcDbDatabase* database) {
    const std::string call =
        "renameLayout(" + narrow(oldName ? oldName : L"") + ", " + narrow(newName ? newName : L"") + ")";
    AcDbDatabase* db = orWorking(database);
    if (!db || !oldName || !newName || !validSymbolName(newName))
        return result(call, Acad::eInvalidInput);
    const auto list = entriesOf(db);
    const LayoutEntry* entry = findEntry(list, oldName);
    if (!entry)
        return result(call, Acad::eKeyNotFound);
    // The model keeps its name, and no paper-space layout may take the name "Model".
    if (isModel(*entry, db) || cadhost::detail::sameName(newName, L"Model"))
        return result(call, Acad::eNotApplicable);
    // A match with the layout itself is allowed, so a new spelling that sameName treats as equal
    // to the old name can still be set.
    if (const LayoutEntry* other = findEntry(list, newName); other && other->layout != entry->layout)
        return result(call, Acad::eDuplicateKey);
    const LayoutEntry renamed = *entry;
    tellLayoutReactors([&](AcDbLayoutManagerReactor* r) {
        r->layoutToBeRenamed(renamed.name.c_str(), newName, renamed.layout);
    });
    HostWork work;
    Opened<AcDbDictionary> dictionary(db->layoutDictionaryId(), AcDb::kForWrite);
    Opened<AcDbLayout> layout(renamed.layout, AcDb::kForWrite);
    if (dictionary.status != Acad::eOk || layout.status != Acad::eOk)
        return result(call, dictionary.status != Acad::eOk ? dictionary.status : layout.status);
    // The key is looked up by id because it is stored apart from the layout's own name and need
    // not equal it. Both are changed to keep them in step.
    std::wstring key;
    dictionary.object->nameAt(renamed.layout, key);
    dictionary.object->setName(key.c_str(), newName);
    layout.object->setLayoutName(newName);
    result(call, Acad::eOk);
    tellLayoutReactors([&](AcDbLayoutManagerReactor* r) {
        r->layoutRenamed(renamed.name.c_str(), newName, renamed.layout);
    });
    return Acad::eOk;
}

void AcDbLayoutManager::updateLayoutTabs() {
    record("updateLayoutTabs()");
    tellLayoutReactors([](AcDbLayoutManagerReactor* r) { r->refreshLayoutTabs(); });
}

Acad::ErrorStatus AcDbLayoutManager::getViewportsContainingPoint(const AcGePoint3d& point,
                                                                 AcDbObjectIdArray& viewports,
                                                                 AcDbDatabase* database) {
    viewports.clear();
    AcDbDatabase* db = orWorking(database);
    if (!db)
        return Acad::eNoDatabase;
    // Viewports are sought in paper space only; while the model is current the answer is eOk with
    // an empty list.
    if (db->tilemode())
        return Acad::eOk;
    auto* block = resident<AcDbBlockTableRecord>(db->paperSpaceId());
    for (const AcDbObjectId& id : block ? block->entityIds() : AcDbObjectIdArray()) {
        auto* viewport = resident<AcDbViewport>(id);
        if (!viewport || id.isErased() || !viewport->isOn())
            continue;
        AcDbExtents area;
        auto* clip =
            viewport->isNonRectClipOn() ? resident<AcDbEntity>(viewport->nonRectClipEntityId()) : nullptr;
        // The clip entity's extents are used when clipping is on and they can be had; otherwise
        // the viewport's own extents serve. The test below ignores z and includes the borders, so
        // with x from 0 to 10 a point at 10 counts.
        if (!clip || clip->getGeomExtents(area) != Acad::eOk || area.isEmpty())
            viewport->getGeomExtents(area);
        if (point.x >= area.minPoint().x && point.x <= area.maxPoint().x && point.y >= area.minPoint().y &&
            point.y <= area.maxPoint().y)
            viewports.append(id);
    }
    return Acad::eOk;
}

// Null and repeated registrations are ignored, so a reactor hears each event once. The caller
// keeps ownership.
void AcDbLayoutManager::addReactor(AcDbLayoutManagerReactor* reactor) {
    record("AcDbLayoutManager::addReactor");
    auto& list = layouts().reactors;
    if (reactor && std::find(list.begin(), list.end(), reactor) == list.end())
        list.push_back(reactor);
}

void AcDbLayoutManager::removeReactor(AcDbLayoutManagerReactor* reactor) {
    record("AcDbLayoutManager::removeReactor");
    auto& list = layouts().reactors;
    list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

namespace cadhost::detail {

std::vector<std::wstring> layoutNames(AcDbDatabase* db) {
    std::vector<std::wstring> names;
    for (const LayoutEntry& e : entriesOf(db))
        names.push_back(e.name);
    return names;
}

// Drops the registrations without deleting the reactors.
void resetLayouts() {
    layouts().reactors.clear();
}

// Finds a module's reactors by where the type information of their actual class lies. This reads
// the reactor object and its class data, so it must run while the module is still loaded.
void forgetLayoutReactorsOf(HMODULE module, const std::wstring& moduleName) {
    auto& list = layouts().reactors;
    for (auto it = list.begin(); it != list.end();) {
        if (moduleOfAddress(&typeid(**it)) == module) {
            record("reactorLeftBehind(" + narrow(moduleName) + ", AcDbLayoutManagerReactor)");
            writeLine(L"\nWarning: " + moduleName +
                      L" left a layout manager reactor registered; it is removed.\n");
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // advances by itself only when an entry is kept.
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cadhost::detail
