// COPYCLIP, CUTCLIP and PASTECLIP: the host's clipboard of drawing objects. COPYCLIP keeps copies of
// the chosen objects with the lower left corner of their extents as base point, CUTCLIP keeps them and
// erases the objects; PASTECLIP places copies of what the clipboard holds with the base point at the
// insertion point, in the current drawing. Pasted objects keep their colour, and their layer and
// linetype by name where the drawing has them (else they take its current ones); block references
// keep their block in their own drawing (without their attributes) and are left out in another, as
// are objects whose class went with its module.
#include "commands/edit_support.h"
#include "selection/selection_state.h"

#include <memory>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// An object as filed when it was copied, with the names of its layer and linetype.
struct Kept {
    std::wstring kind; // the class's name: found again when pasting, as its module may have gone
    std::unique_ptr<AcDbDwgFiler> tape;
    std::wstring layer, linetype;
    bool reference = false;
    AcDbObjectId block; // of a block reference
};

// Forgets the drawing of the kept objects when it goes (its layers and blocks go with it).
class Clipboard : public AcDbDatabaseReactor {
public:
    std::vector<Kept> kept;
    AcDbDatabase* source = nullptr;
    AcGePoint3d base;

    void goodbye(const AcDbDatabase* db) override {
        if (db == source)
            source = nullptr;
    }
    void take(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids);
    void clear() {
        if (source)
            source->removeReactor(this);
        source = nullptr;
        kept.clear();
    }
};

Clipboard& clipboard() {
    static Clipboard& c = *new Clipboard; // lives as long as the process
    return c;
}

void Clipboard::take(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids) {
    clear();
    AcDbExtents extents;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents own;
        if (entity->getGeomExtents(own) == Acad::eOk && !own.isEmpty())
            extents.addExt(own);
        Kept k;
        k.kind = entity->isA() ? entity->isA()->name() : L"";
        k.tape = std::make_unique<AcDbDwgFiler>(AcDb::kCopyFiler, db);
        k.layer = entity->layer();
        k.linetype = entity->linetype();
        if (auto* reference = AcDbBlockReference::cast(entity)) {
            k.reference = true;
            k.block = reference->blockTableRecord();
        }
        if (!k.kind.empty() && entity->dwgOutFields(k.tape.get()) == Acad::eOk)
            kept.push_back(std::move(k));
        entity->close();
    }
    base = extents.isEmpty() ? AcGePoint3d() : extents.minPoint();
    source = db;
    db->addReactor(this);
}

void copyOrCut(bool cutting) {
    AcApDocument* document = nullptr;
    std::vector<AcDbObjectId> ids;
    if (!chooseInDocument(document, ids))
        return;
    AcDbDatabase* db = document->database();
    clipboard().take(db, ids);
    if (cutting) {
        AcAxDocLock lock(db);
        for (const AcDbObjectId& id : ids) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
                continue;
            entity->erase();
            entity->close();
        }
    }
    const size_t count = clipboard().kept.size();
    writeLine(std::to_wstring(count) + (count == 1 ? L" object" : L" objects") +
              (cutting ? L" cut to the clipboard.\n" : L" copied to the clipboard.\n"));
}

void pasteCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    Clipboard& c = clipboard();
    if (c.kept.empty())
        return refuse(L"The clipboard holds no drawing objects.");
    double at[3];
    if (acedGetPoint(nullptr, L"Specify insertion point: ", at) != RTNORM)
        return;
    AcDbDatabase* db = document->database();
    const bool sameDrawing = c.source == db;
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(world(at) - c.base);
    int left = 0, unknown = 0;
    for (const Kept& kept : c.kept) {
        if (!sameDrawing && kept.reference) {
            ++left;
            continue;
        }
        auto* kind = AcRxClass::cast(acrxClassDictionary()->at(kept.kind.c_str()));
        AcRxObject* made = kind ? kind->create() : nullptr;
        auto* copy = AcDbEntity::cast(made);
        if (!copy) {
            delete made;
            ++unknown; // its class is no longer registered
            continue;
        }
        // The filed ids are read as null (in another drawing they mean nothing; in the same one they
        // would share the original's extension dictionary and attributes): the names find the
        // drawing's layer and linetype, and a block reference gets its block back.
        kept.tape->rewind();
        kept.tape->setDatabase(nullptr);
        if (copy->dwgInFields(kept.tape.get()) != Acad::eOk) {
            delete copy;
            continue;
        }
        const AcCmColor color = copy->color();
        const double linetypeScale = copy->linetypeScale();
        const AcDb::LineWeight weight = copy->lineWeight();
        copy->setDatabaseDefaults(db);
        copy->setColor(color);
        copy->setLinetypeScale(linetypeScale);
        copy->setLineWeight(weight);
        copy->setLayer(kept.layer.c_str());
        copy->setLinetype(kept.linetype.c_str());
        if (auto* reference = AcDbBlockReference::cast(copy))
            reference->setBlockTableRecord(kept.block);
        copy->transformBy(shift);
        addToCurrentSpace(db, copy, false);
    }
    if (unknown > 0)
        writeLine(unknown == 1
                      ? L"1 object of a class no longer loaded is left out.\n"
                      : std::to_wstring(unknown) + L" objects of classes no longer loaded are left out.\n");
    if (left > 0)
        writeLine(left == 1
                      ? L"1 block reference of another drawing is left out.\n"
                      : std::to_wstring(left) + L" block references of another drawing are left out.\n");
}

} // namespace

namespace cadhost::detail {

void registerClipboardCommands() {
    addHostCommands({{L"COPYCLIP", [] { copyOrCut(false); }},
                     {L"CUTCLIP", [] { copyOrCut(true); }},
                     {L"PASTECLIP", pasteCommand}});
}

void resetClipboard() {
    clipboard().clear();
}

} // namespace cadhost::detail
