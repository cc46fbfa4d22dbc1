// External references. A reference is a block record with the path of its file; loading it reads the
// file into a database the host keeps (the block's xrefDatabase) and clones that drawing's model space
// into the block through wblockCloneObjects, its records named "XREF|name" as dependent symbols.
// Binding clones it once more as the drawing's own (bind: "XREF$0$name"; insert: merged by name).
// The references of a referenced drawing (its overlays aside) load with it, nested: each into a block
// "XREF|NESTED" of the host drawing, its records named "NESTED|name"; a file already on the way from
// the host drawing is a circular reference and is not loaded.
#include "host_state.h"
#include "xrefs/xref_nesting.h"
#include "ui/ui_state.h"
#include "db_xref_overlay.h"
#include "xref.h"

#include "krs_win.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

using namespace cadhost::detail;
using cadhost::db::XrefNames;

namespace {

struct Loaded {
    AcDbDatabase* host = nullptr;
    std::unique_ptr<AcDbDatabase> drawing;
};

// The drawings of loaded references, by their block.
std::map<AcDbStub*, Loaded>& loaded() {
    static auto& drawings = *new std::map<AcDbStub*, Loaded>;
    return drawings;
}

std::set<AcDbStub*>& lockedBlocks() {
    static auto& locked = *new std::set<AcDbStub*>;
    return locked;
}

AcDbDatabase* hostOf(AcDbDatabase* database) {
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

std::wstring stemOf(const std::wstring& path) {
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

// The file of a reference: its path as it stands, else beside the drawing that refers to it (the
// file `referring`); empty when neither exists.
std::wstring referenceFile(const std::wstring& path, const std::wstring& referring) {
    std::error_code error;
    if (std::filesystem::is_regular_file(KrsWinToPosixPath(path), error))
        return path;
    const std::wstring hostFile = referring;
    const size_t slash = hostFile.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        const std::wstring beside =
            hostFile.substr(0, slash + 1) + path.substr(path.find_last_of(L"\\/") + 1);
        if (std::filesystem::is_regular_file(KrsWinToPosixPath(beside), error))
            return beside;
    }
    return {};
}

std::string said(const std::wstring& text) {
    return narrow(text);
}

void say(bool quiet, const std::wstring& message) {
    if (!quiet)
        writeLine(L"\n" + message + L"\n");
}

AcDbObjectId referenceBlock(AcDbDatabase* host, const ACHAR* name) {
    if (!host || !name)
        return {};
    const AcDbObjectId block = cadhost::db::findRecord(host->blockTableId(), name);
    auto* record = cadhost::db::resident<AcDbBlockTableRecord>(block);
    return record && record->isFromExternalReference() ? block : AcDbObjectId();
}

void eraseObject(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForWrite) == Acad::eOk) {
        object->erase();
        object->close();
    }
}

void eraseEntitiesOf(AcDbObjectId block) {
    if (auto* record = cadhost::db::resident<AcDbBlockTableRecord>(block))
        for (const AcDbObjectId& id : record->entityIds())
            eraseObject(id);
}

// Sets what the block record keeps of its reference.
void setReference(AcDbObjectId block, AcDbDatabase* drawing, AcDb::XrefStatus status,
                  const wchar_t* path = nullptr) {
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForWrite) != Acad::eOk)
        return;
    record->setXrefDatabase(drawing);
    record->setXrefStatus(status);
    if (path)
        record->setPathName(path);
    record->close();
}

void dropDrawing(AcDbObjectId block) {
    loaded().erase(block.stub());
}

// The records the reference brought ("NAME|..."), erased from every table.
void eraseDependentRecords(AcDbDatabase* host, const std::wstring& name) {
    const std::wstring prefix = upper(name + L"|");
    for (AcDbObjectId table : {host->blockTableId(), host->layerTableId(), host->textStyleTableId(),
                               host->linetypeTableId(), host->dimStyleTableId()}) {
        AcDbSymbolTable* symbols = nullptr;
        if (acdbOpenObject(symbols, table, AcDb::kForRead) != Acad::eOk)
            continue;
        std::vector<AcDbObjectId> dependent;
        for (const AcDbObjectId& id : symbols->recordIds())
            if (auto* record = cadhost::db::resident<AcDbSymbolTableRecord>(id);
                record && !id.isErased() && upper(record->getName()).starts_with(prefix))
                dependent.push_back(id);
        symbols->close();
        for (const AcDbObjectId& id : dependent) {
            eraseEntitiesOf(id);
            eraseObject(id);
        }
    }
}

// Whether another reference of the drawing than `block` and those under it names its records as
// `block` does (the same nested drawing under two parents): those records stay.
bool recordsShared(AcDbDatabase* host, AcDbObjectId block) {
    auto* record = cadhost::db::resident<AcDbBlockTableRecord>(block);
    if (!record)
        return false;
    const std::wstring prefix = xrefSymbolPrefix(record->getName());
    const std::vector<AcDbObjectId> under = xrefDescendantsOf(block);
    AcDbBlockTable* table = nullptr;
    if (host->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return false;
    const AcDbObjectIdArray blocks = table->recordIds();
    table->close();
    for (const AcDbObjectId& id : blocks) {
        auto* other = cadhost::db::resident<AcDbBlockTableRecord>(id);
        if (id == block || id.isErased() || !other || !other->isFromExternalReference() ||
            std::find(under.begin(), under.end(), id) != under.end())
            continue;
        if (sameName(xrefSymbolPrefix(other->getName()), prefix))
            return true;
    }
    return false;
}

// Erases a nested reference that goes (its parent detached, or no longer referring to it) with the
// references under it and the records they brought.
void eraseNestedReference(AcDbDatabase* host, AcDbObjectId nested) {
    std::vector<AcDbObjectId> blocks = xrefDescendantsOf(nested);
    blocks.push_back(nested);
    for (const AcDbObjectId& id : blocks) {
        auto* record = cadhost::db::resident<AcDbBlockTableRecord>(id);
        const std::wstring prefix = record ? xrefSymbolPrefix(record->getName()) : std::wstring();
        const bool shared = recordsShared(host, id);
        eraseEntitiesOf(id);
        dropDrawing(id);
        eraseObject(id);
        if (!prefix.empty() && !shared)
            eraseDependentRecords(host, prefix);
        forgetNestedReference(id);
    }
}

// The files of the drawings a load goes through, the host drawing's first (empty when it has none):
// a reference to one of them is circular.
using XrefChain = std::vector<std::wstring>;

std::wstring sameFileKey(const std::wstring& file) {
    std::error_code error;
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::path(KrsWinToPosixPath(file)), error);
    return upper(error ? file : canonical.wstring());
}

// The chain of a reference's load: the host drawing's file, then the files of its parents' drawings.
XrefChain chainTo(AcDbDatabase* host, AcDbObjectId block) {
    XrefChain chain;
    std::set<AcDbStub*> seen;
    for (AcDbObjectId parent = xrefParentOf(block); !parent.isNull() && seen.insert(parent.stub()).second;
         parent = xrefParentOf(parent))
        if (auto it = loaded().find(parent.stub()); it != loaded().end())
            chain.insert(chain.begin(), it->second.drawing->filename());
    chain.insert(chain.begin(), host->filename() ? host->filename() : L"");
    return chain;
}

// The entities of a drawing's model space a reference shows: all but its references to overlays.
AcDbObjectIdArray shownEntities(AcDbDatabase* drawing) {
    AcDbObjectIdArray ids;
    if (auto* space = cadhost::db::resident<AcDbBlockTableRecord>(drawing->modelSpaceId()))
        for (const AcDbObjectId& id : space->entityIds()) {
            if (auto* reference = cadhost::db::resident<AcDbBlockReference>(id))
                if (auto* block = cadhost::db::resident<AcDbBlockTableRecord>(reference->blockTableRecord());
                    acdbIsOverlaidXref(block))
                    continue;
            ids.push_back(id);
        }
    return ids;
}

// The references of the loaded drawing that came into the host drawing with a load: the blocks the
// map gives for the drawing's attached (not overlaid) references, with their names there.
std::vector<std::pair<AcDbObjectId, std::wstring>> nestedOf(const AcDbIdMapping& map, AcDbObjectId block) {
    std::vector<std::pair<AcDbObjectId, std::wstring>> nested;
    AcDbIdMappingIter entries(map);
    for (entries.start(); !entries.done(); entries.next()) {
        AcDbIdPair pair;
        entries.getMap(pair);
        auto* source = cadhost::db::resident<AcDbBlockTableRecord>(pair.key());
        if (!source || !source->isFromExternalReference() || acdbIsOverlaidXref(source) ||
            pair.value().isNull() || pair.value() == block)
            continue;
        nested.emplace_back(pair.value(), source->getName());
    }
    return nested;
}

Acad::ErrorStatus circularRefusal(AcDbObjectId block, const std::wstring& name, const std::wstring& path,
                                  bool self, bool quiet) {
    eraseEntitiesOf(block);
    dropDrawing(block);
    setReference(block, nullptr, AcDb::kXrfUnresolved);
    if (self)
        say(quiet, L"Reference \"" + name + L"\": the file " + path +
                       L" is the drawing itself; a drawing cannot refer to itself.");
    else
        say(quiet, L"Reference \"" + name + L"\": the file " + path +
                       L" refers back to a drawing on the way to it (a circular reference); it is not "
                       L"loaded.");
    return Acad::eInvalidInput;
}

// Reads the reference's file and clones its model space into the block, then loads the references
// that came with it, nested; `restore` tells the editor reactors of a reload (beginRestore) instead of
// an attach. `chain` holds the files on the way from the host drawing, the referring one last.
Acad::ErrorStatus load(AcDbDatabase* host, AcDbObjectId block, bool restore, bool quiet,
                       const XrefChain& chain) {
    auto* record = cadhost::db::resident<AcDbBlockTableRecord>(block);
    const std::wstring name = record->getName();
    const ACHAR* pathText = L"";
    record->pathName(pathText);
    const std::wstring path = pathText;
    const std::wstring file = referenceFile(path, chain.empty() ? std::wstring() : chain.back());
    if (file.empty()) {
        setReference(block, nullptr, AcDb::kXrfFileNotFound);
        say(quiet, L"Reference \"" + name + L"\": the file " + path +
                       L" was not found; the reference is unresolved.");
        return Acad::eFileNotFound;
    }
    const std::wstring key = sameFileKey(file);
    for (size_t i = 0; i < chain.size(); ++i)
        if (!chain[i].empty() && sameFileKey(chain[i]) == key)
            return circularRefusal(block, name, path, chain.size() == 1, quiet);
    auto drawing = std::make_unique<AcDbDatabase>(false, true);
    if (Acad::ErrorStatus status = drawing->readDwgFile(file.c_str()); status != Acad::eOk) {
        setReference(block, nullptr, AcDb::kXrfUnresolved);
        say(quiet, L"Reference \"" + name + L"\": the file " + path + L" cannot be read (" +
                       fileErrorReason(status, false) + L"); the reference is unresolved.");
        return status;
    }
    AcDbDatabase* from = drawing.get();
    const std::string hostName = databaseName(host);
    if (restore)
        notifyEditor("beginRestore(" + hostName + ", " + said(path) + ")",
                     [&](AcEditorReactor* r) { r->beginRestore(host, path.c_str(), from); });
    else
        notifyEditor("beginAttach(" + hostName + ", " + said(path) + ")",
                     [&](AcEditorReactor* r) { r->beginAttach(host, path.c_str(), from); });
    eraseEntitiesOf(block);
    dropDrawing(block);
    AcDbIdMapping map(AcDb::kDcSymTableMerge);
    cadhost::db::setXrefNames(map, XrefNames::Dependent, xrefSymbolPrefix(name));
    const Acad::ErrorStatus status =
        from->wblockCloneObjects(shownEntities(from), block, map, AcDb::kDrcIgnore);
    if (status != Acad::eOk) {
        if (restore)
            notifyEditor("abortRestore(" + hostName + ")",
                         [&](AcEditorReactor* r) { r->abortRestore(host); });
        else
            notifyEditor("abortAttach(" + hostName + ")", [&](AcEditorReactor* r) { r->abortAttach(from); });
        setReference(block, nullptr, AcDb::kXrfUnresolved);
        return status;
    }
    from->setXrefBlockId(block);
    setReference(block, from, AcDb::kXrfResolved);
    loaded()[block.stub()] = Loaded{host, std::move(drawing)};
    // The drawing's own references, nested: each reports for itself, none fails the parent.
    XrefChain inner = chain;
    inner.push_back(file);
    const auto nested = nestedOf(map, block);
    for (const AcDbObjectId& old : xrefChildrenOf(block)) // the drawing no longer refers to it
        if (std::none_of(nested.begin(), nested.end(), [&](const auto& n) { return n.first == old; }))
            eraseNestedReference(host, old);
    for (const auto& [child, sourceName] : nested) {
        noteNestedReference(host, child, block, sourceName);
        load(host, child, restore, quiet, inner);
    }
    if (restore) {
        notifyEditor("endRestore(" + hostName + ")", [&](AcEditorReactor* r) { r->endRestore(host); });
    } else {
        notifyEditor("otherAttach(" + hostName + ")",
                     [&](AcEditorReactor* r) { r->otherAttach(host, from); });
        notifyEditor("endAttach(" + hostName + ")", [&](AcEditorReactor* r) { r->endAttach(host); });
    }
    return Acad::eOk;
}

// The events around one reference's subcommand: activity 0 before, 1 after.
template <class Call>
void tellItem(const char* event, AcDbDatabase* host, int activity, const std::string& item, Call call) {
    notifyEditor(std::string(event) + "(" + databaseName(host) + ", " + std::to_string(activity) + ", " +
                     item + ")",
                 [&](AcEditorReactor* r) { call(r, activity); });
}

std::string idText(AcDbObjectId id) {
    return std::to_string(id.handle().value());
}

Acad::ErrorStatus lockedRefusal(AcDbObjectId block, const std::wstring& name, bool quiet) {
    if (!lockedBlocks().contains(block.stub()))
        return Acad::eOk;
    say(quiet, L"Reference \"" + name + L"\" is locked by an application.");
    return Acad::eFileAccessErr;
}

// The reference a subcommand names, not locked: eNoDatabase, eKeyNotFound or eFileAccessErr else.
Acad::ErrorStatus namedReference(const ACHAR* name, bool quiet, AcDbDatabase*& host, AcDbObjectId& block) {
    block = referenceBlock(host, name);
    if (block.isNull())
        return host ? Acad::eKeyNotFound : Acad::eNoDatabase;
    return lockedRefusal(block, name, quiet);
}

// A nested reference goes with its parent: unloading, detaching or binding it alone is refused.
Acad::ErrorStatus nestedRefusal(AcDbObjectId block, const std::wstring& name, const wchar_t* verb,
                                bool quiet) {
    const AcDbObjectId parent = xrefParentOf(block);
    auto* record = cadhost::db::resident<AcDbBlockTableRecord>(parent);
    if (!record)
        return Acad::eOk;
    const std::wstring parentName = record->getName();
    say(quiet, L"Reference \"" + name + L"\" is nested in \"" + parentName + L"\"; " + verb + L" \"" +
                   parentName + L"\" to " + verb + L" it.");
    return Acad::eNotApplicable;
}

} // namespace

namespace {

AcDbObjectId referTo(AcDbDatabase* host, AcDbObjectId block, const AcGePoint3d* insertPoint,
                     const AcGeVector3d* scale, const double* rotation);

// The attach of both entries: the block, loaded, and with `withReference` a reference to it.
Acad::ErrorStatus attach(const ACHAR* path, const ACHAR* blockName, AcDbObjectId* blockId,
                         AcDbObjectId* referenceId, const AcGePoint3d* insertPoint, const AcGeVector3d* scale,
                         const double* rotation, bool quiet, AcDbDatabase* hostDb, bool withReference) {
    AcDbDatabase* host = hostOf(hostDb);
    if (!host)
        return Acad::eNoDatabase;
    if (!path || !*path)
        return Acad::eInvalidInput;
    cadhost::db::HostWork work;
    const std::wstring name = blockName && *blockName ? std::wstring(blockName) : stemOf(path);
    if (!cadhost::db::validSymbolName(name) || name.find(L'|') != std::wstring::npos)
        return Acad::eInvalidSymbolTableName;
    tellItem("xrefSubcommandAttachItem", host, 0, said(path),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandAttachItem(host, a, path); });
    AcDbObjectId block = cadhost::db::findRecord(host->blockTableId(), name);
    bool made = false;
    if (!block.isNull()) {
        // A block of the name: another reference to the same file only.
        auto* record = cadhost::db::resident<AcDbBlockTableRecord>(block);
        const ACHAR* known = L"";
        if (record)
            record->pathName(known);
        if (!record || !record->isFromExternalReference() || !sameName(known, path)) {
            say(quiet, L"The drawing has a block \"" + name + L"\" already.");
            return Acad::eDuplicateKey;
        }
    } else {
        AcDbBlockTable* table = nullptr;
        if (Acad::ErrorStatus s = host->getSymbolTable(table, AcDb::kForWrite); s != Acad::eOk)
            return s;
        auto* record = new AcDbBlockTableRecord;
        record->setName(name.c_str());
        record->setPathName(path);
        const Acad::ErrorStatus added = table->add(block, record);
        table->close();
        if (added != Acad::eOk) {
            delete record;
            return added;
        }
        record->close();
        made = true;
    }
    say(quiet, L"Attach Xref \"" + name + L"\": " + path);
    if (made || !cadhost::db::resident<AcDbBlockTableRecord>(block)->isResolved()) {
        if (Acad::ErrorStatus status = load(host, block, false, quiet, chainTo(host, block));
            status != Acad::eOk) {
            if (made)
                eraseObject(block);
            return status;
        }
        say(quiet, L"\"" + name + L"\" loaded.");
    }
    AcDbObjectId reference_;
    if (withReference)
        reference_ = referTo(host, block, insertPoint, scale, rotation);
    tellItem("xrefSubcommandAttachItem", host, 1, said(path),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandAttachItem(host, a, path); });
    if (blockId)
        *blockId = block;
    if (referenceId)
        *referenceId = reference_;
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus acedXrefAttach(const ACHAR* path, const ACHAR* blockName, AcDbObjectId* blockId,
                                 AcDbObjectId* referenceId, const AcGePoint3d* insertPoint,
                                 const AcGeVector3d* scale, const double* rotation, bool quiet,
                                 AcDbDatabase* hostDb) {
    return attach(path, blockName, blockId, referenceId, insertPoint, scale, rotation, quiet, hostDb, true);
}

Acad::ErrorStatus acdbAttachXref(AcDbDatabase* hostDb, const ACHAR* path, const ACHAR* blockName,
                                 AcDbObjectId& xrefBlockId) {
    return attach(path, blockName, &xrefBlockId, nullptr, nullptr, nullptr, nullptr, true, hostDb, false);
}

namespace {

AcDbObjectId referTo(AcDbDatabase* host, AcDbObjectId block, const AcGePoint3d* insertPoint,
                     const AcGeVector3d* scale, const double* rotation) {
    auto* reference = new AcDbBlockReference(insertPoint ? *insertPoint : AcGePoint3d(), block);
    if (scale)
        reference->setScaleFactors(*scale);
    if (rotation)
        reference->setRotation(*rotation);
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId reference_;
    if (acdbOpenObject(space, currentSpaceBlock(host), AcDb::kForWrite) == Acad::eOk) {
        reference->setDatabaseDefaults(host);
        space->appendAcDbEntity(reference_, reference);
        reference->close();
        space->close();
    } else {
        delete reference;
    }
    return reference_;
}

} // namespace

Acad::ErrorStatus acedXrefReload(const ACHAR* name, bool quiet, AcDbDatabase* hostDb) {
    AcDbDatabase* host = hostOf(hostDb);
    AcDbObjectId block;
    if (Acad::ErrorStatus s = namedReference(name, quiet, host, block); s != Acad::eOk)
        return s;
    cadhost::db::HostWork work;
    tellItem("xrefSubcommandReloadItem", host, 0, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandReloadItem(host, a, block); });
    const Acad::ErrorStatus status = load(host, block, true, quiet, chainTo(host, block));
    if (status == Acad::eOk)
        say(quiet, L"\"" + std::wstring(name) + L"\" reloaded.");
    tellItem("xrefSubcommandReloadItem", host, 1, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandReloadItem(host, a, block); });
    return status;
}

Acad::ErrorStatus acedXrefUnload(const ACHAR* name, bool quiet, AcDbDatabase* hostDb) {
    AcDbDatabase* host = hostOf(hostDb);
    AcDbObjectId block;
    if (Acad::ErrorStatus s = namedReference(name, quiet, host, block); s != Acad::eOk)
        return s;
    if (Acad::ErrorStatus s = nestedRefusal(block, name, L"unload", quiet); s != Acad::eOk)
        return s;
    cadhost::db::HostWork work;
    tellItem("xrefSubcommandUnloadItem", host, 0, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandUnloadItem(host, a, block); });
    // Its nested references unload with it (reloading it loads them again).
    std::vector<AcDbObjectId> blocks = xrefDescendantsOf(block);
    blocks.push_back(block);
    for (const AcDbObjectId& id : blocks) {
        eraseEntitiesOf(id);
        setReference(id, nullptr, AcDb::kXrfUnloaded);
        dropDrawing(id);
    }
    say(quiet, L"\"" + std::wstring(name) + L"\" unloaded.");
    tellItem("xrefSubcommandUnloadItem", host, 1, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandUnloadItem(host, a, block); });
    return Acad::eOk;
}

Acad::ErrorStatus acedXrefDetach(const ACHAR* name, bool quiet, AcDbDatabase* hostDb) {
    AcDbDatabase* host = hostOf(hostDb);
    AcDbObjectId block;
    if (Acad::ErrorStatus s = namedReference(name, quiet, host, block); s != Acad::eOk)
        return s;
    if (Acad::ErrorStatus s = nestedRefusal(block, name, L"detach", quiet); s != Acad::eOk)
        return s;
    cadhost::db::HostWork work;
    tellItem("xrefSubcommandDetachItem", host, 0, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandDetachItem(host, a, block); });
    // Its references in every block of the drawing go with it.
    AcDbBlockTable* table = nullptr;
    if (host->getSymbolTable(table, AcDb::kForRead) == Acad::eOk) {
        const AcDbObjectIdArray blocks = table->recordIds();
        table->close();
        for (const AcDbObjectId& owner : blocks)
            if (auto* record = cadhost::db::resident<AcDbBlockTableRecord>(owner))
                for (const AcDbObjectId& id : record->entityIds())
                    if (auto* reference = cadhost::db::resident<AcDbBlockReference>(id);
                        reference && reference->blockTableRecord() == block)
                        eraseObject(id);
    }
    // Its nested references go with it, with the records they brought.
    for (const AcDbObjectId& nested : xrefChildrenOf(block))
        eraseNestedReference(host, nested);
    eraseEntitiesOf(block);
    dropDrawing(block);
    eraseObject(block);
    eraseDependentRecords(host, name);
    say(quiet, L"\"" + std::wstring(name) + L"\" detached.");
    tellItem("xrefSubcommandDetachItem", host, 1, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandDetachItem(host, a, block); });
    return Acad::eOk;
}

namespace {

// The name a nested reference's block "PARENT|NAME" takes bound: "PARENT$0$NAME" (the first number
// free), or inserted "NAME" when the drawing has no block of that name.
std::wstring boundBlockName(AcDbDatabase* host, const std::wstring& name, bool insertBind) {
    const size_t bar = name.rfind(L'|');
    if (bar == std::wstring::npos)
        return name;
    const std::wstring base = name.substr(bar + 1);
    if (insertBind && cadhost::db::findRecord(host->blockTableId(), base).isNull())
        return base;
    for (int n = 0;; ++n) {
        std::wstring candidate = name.substr(0, bar) + L"$" + std::to_wstring(n) + L"$" + base;
        if (cadhost::db::findRecord(host->blockTableId(), candidate).isNull())
            return candidate;
    }
}

// Clones a loaded reference's drawing once more into its block as the drawing's own (the references
// nested in it, bound before, stand for their blocks of that drawing); the block is an ordinary one,
// a nested reference's renamed. `boundAs` receives its name.
Acad::ErrorStatus bindBlock(AcDbDatabase* host, AcDbObjectId block, bool insertBind, std::wstring& boundAs) {
    auto* record = cadhost::db::resident<AcDbBlockTableRecord>(block);
    const auto it = loaded().find(block.stub());
    if (!record || it == loaded().end())
        return Acad::eNotApplicable;
    const std::wstring name = record->getName();
    const std::wstring prefix = xrefSymbolPrefix(name);
    AcDbDatabase* from = it->second.drawing.get();
    const bool shared = recordsShared(host, block);
    // The block's entities and the records they used are made again as the drawing's own.
    eraseEntitiesOf(block);
    if (!shared)
        eraseDependentRecords(host, prefix);
    AcDbIdMapping map(insertBind ? AcDb::kDcXrefInsert : AcDb::kDcXrefBind);
    cadhost::db::setXrefNames(map, insertBind ? XrefNames::None : XrefNames::Bound,
                              insertBind ? L"" : prefix);
    for (const AcDbObjectId& child : xrefChildrenOf(block))
        if (const AcDbObjectId source = cadhost::db::findRecord(from->blockTableId(), xrefSourceName(child));
            !source.isNull())
            map.assign(AcDbIdPair(source, child, false, false, true));
    const Acad::ErrorStatus status = from->wblockCloneObjects(
        shownEntities(from), block, map, insertBind ? AcDb::kDrcIgnore : AcDb::kDrcXrefMangleName);
    if (status != Acad::eOk)
        return status;
    setReference(block, nullptr, AcDb::kXrfNotAnXref, L"");
    dropDrawing(block);
    boundAs = name;
    if (xrefParentOf(block).isNull())
        return Acad::eOk;
    boundAs = boundBlockName(host, name, insertBind);
    AcDbBlockTableRecord* renamed = nullptr;
    if (acdbOpenObject(renamed, block, AcDb::kForWrite) == Acad::eOk) {
        renamed->setRecordFlags(renamed->recordFlags() & ~AcDbSymbolTableRecord::kDependentFlags);
        acdbSetOverlaidXref(renamed, false);
        renamed->setName(boundAs.c_str());
        renamed->close();
    }
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus acedXrefBind(const ACHAR* name, bool insertBind, bool quiet, AcDbDatabase* hostDb) {
    AcDbDatabase* host = hostOf(hostDb);
    AcDbObjectId block;
    if (Acad::ErrorStatus s = namedReference(name, quiet, host, block); s != Acad::eOk)
        return s;
    if (Acad::ErrorStatus s = nestedRefusal(block, name, L"bind", quiet); s != Acad::eOk)
        return s;
    if (!loaded().contains(block.stub())) {
        say(quiet, L"Reference \"" + std::wstring(name) + L"\" is not loaded; it cannot be bound.");
        return Acad::eFileNotFound;
    }
    // Its nested references are bound with it, the deepest first: each must be loaded.
    const std::vector<AcDbObjectId> nested = xrefDescendantsOf(block);
    for (const AcDbObjectId& id : nested)
        if (!loaded().contains(id.stub())) {
            auto* record = cadhost::db::resident<AcDbBlockTableRecord>(id);
            say(quiet, L"Reference \"" + std::wstring(name) + L"\": its nested reference \"" +
                           (record ? record->getName() : L"") + L"\" is not loaded; it cannot be bound.");
            return Acad::eNotApplicable;
        }
    cadhost::db::HostWork work;
    tellItem("xrefSubcommandBindItem", host, 0, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandBindItem(host, a, block); });
    Acad::ErrorStatus status = Acad::eOk;
    std::wstring boundAs;
    for (const AcDbObjectId& id : nested) {
        auto* record = cadhost::db::resident<AcDbBlockTableRecord>(id);
        const std::wstring was = record ? record->getName() : L"";
        status = bindBlock(host, id, insertBind, boundAs);
        if (status != Acad::eOk)
            break;
        say(quiet, L"\"" + was + L"\" bound as \"" + boundAs + L"\".");
    }
    if (status == Acad::eOk)
        status = bindBlock(host, block, insertBind, boundAs);
    if (status == Acad::eOk) {
        for (const AcDbObjectId& id : nested)
            forgetNestedReference(id);
        say(quiet, L"\"" + std::wstring(name) + L"\" bound.");
    }
    tellItem("xrefSubcommandBindItem", host, 1, idText(block),
             [&](AcEditorReactor* r, int a) { r->xrefSubcommandBindItem(host, a, block); });
    return status;
}

Acad::ErrorStatus acedXrefResolve(AcDbDatabase* hostDb, bool quiet) {
    AcDbDatabase* host = hostOf(hostDb);
    if (!host)
        return Acad::eNoDatabase;
    cadhost::db::HostWork work;
    AcDbBlockTable* table = nullptr;
    if (Acad::ErrorStatus s = host->getSymbolTable(table, AcDb::kForRead); s != Acad::eOk)
        return s;
    const AcDbObjectIdArray blocks = table->recordIds();
    table->close();
    Acad::ErrorStatus result = Acad::eOk;
    for (const AcDbObjectId& id : blocks) {
        auto* record = cadhost::db::resident<AcDbBlockTableRecord>(id);
        if (!record || id.isErased() || !record->isFromExternalReference() || record->isResolved() ||
            record->isUnloaded())
            continue;
        // A nested reference loads with its parent.
        if (record->isDependent() || !xrefParentOf(id).isNull() ||
            std::wstring(record->getName()).find(L'|') != std::wstring::npos)
            continue;
        if (Acad::ErrorStatus status = load(host, id, false, quiet, chainTo(host, id)); status != Acad::eOk)
            result = status;
    }
    return result;
}

AcEdXrefFileLock::~AcEdXrefFileLock() {
    releaseXrefFileLock();
}

Acad::ErrorStatus AcEdXrefFileLock::lockFile(int& status, const AcDbObjectId& xrefBlockId) {
    auto* record = cadhost::db::resident<AcDbBlockTableRecord>(xrefBlockId);
    if (!record || !record->isFromExternalReference())
        return Acad::eNotAnXref;
    releaseXrefFileLock();
    block_ = xrefBlockId;
    lockedBlocks().insert(block_.stub());
    status = Acad::eOk;
    return Acad::eOk;
}

Acad::ErrorStatus AcEdXrefFileLock::releaseXrefFileLock() {
    if (!block_.isNull())
        lockedBlocks().erase(block_.stub());
    block_ = AcDbObjectId();
    return Acad::eOk;
}

namespace {

// Runs the named operation for each block of the list, stopping at the first failure.
template <class Call> Acad::ErrorStatus forEachNamed(const AcDbObjectIdArray& blocks, Call call) {
    for (int i = 0; i < blocks.length(); ++i) {
        auto* record = cadhost::db::resident<AcDbBlockTableRecord>(blocks[i]);
        if (!record || !record->getName())
            return Acad::eInvalidInput;
        const std::wstring name = record->getName();
        if (Acad::ErrorStatus status = call(name.c_str()); status != Acad::eOk)
            return status;
    }
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus acedXrefReload(const AcDbObjectIdArray& blocks, bool quiet, AcDbDatabase* hostDb) {
    return forEachNamed(blocks, [&](const ACHAR* name) { return acedXrefReload(name, quiet, hostDb); });
}

Acad::ErrorStatus acdbBindXrefs(AcDbDatabase* hostDb, const AcDbObjectIdArray& blocks, bool insertBind,
                                bool allowUnresolved, bool quiet) {
    return forEachNamed(blocks, [&](const ACHAR* name) {
        AcDbDatabase* host = hostOf(hostDb);
        AcDbObjectId block;
        if (!allowUnresolved && namedReference(name, true, host, block) == Acad::eOk)
            if (!cadhost::db::resident<AcDbBlockTableRecord>(block)->isResolved())
                return Acad::eNotApplicable;
        return acedXrefBind(name, insertBind, quiet, hostDb);
    });
}

namespace cadhost::detail {

void forgetReferences(const AcDbDatabase* host) {
    forgetNestedReferences(host);
    for (auto it = loaded().begin(); it != loaded().end();)
        it = it->second.host == host ? loaded().erase(it) : std::next(it);
}

} // namespace cadhost::detail
