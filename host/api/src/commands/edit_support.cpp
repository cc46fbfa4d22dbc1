// What the host's drawing and editing commands share (edit_support.h).
#include "commands/edit_support.h"

#include "selection/selection_state.h"
#include "ui/ui_state.h"

namespace cadhost::detail {

// These helpers carry a command from the current drawing, through the objects it works on, to the
// change in the database. A helper that fails for lack of a drawing or because an object cannot be
// opened reports it itself, so the caller just returns. Objects come from the pickfirst set or a
// selection on the command line, and the pickfirst set is emptied on the way.
AcApDocument* documentOrFail() {
    AcApDocument* document = acDocManager->curDocument();
    if (!document) {
        writeLine(L"\nNo drawing is open.\n");
        cadhost::noteError(L"no drawing is open");
    }
    return document;
}

void refuse(const std::wstring& message) {
    writeLine(L"\n" + message + L"\n");
    cadhost::noteError(message);
}

// `point` must hold three doubles. With the UCS origin at 10,0,0 and its axes unturned, 1,2,0
// becomes 11,2,0.
AcGePoint3d world(const double* point) {
    return currentUcs() * AcGePoint3d(point[0], point[1], point[2]);
}

bool addToCurrentSpace(AcDbDatabase* db, AcDbEntity* entity, bool defaults) {
    return addToBlock(db, currentSpaceBlock(db), entity, defaults);
}

// Takes over `entity` in both outcomes: on success the database owns it and it is closed, so a
// caller must open it again to change it; on failure it is deleted.
bool addToBlock(AcDbDatabase* db, AcDbObjectId block, AcDbEntity* entity, bool defaults) {
    if (defaults)
        entity->setDatabaseDefaults(db);
    AcAxDocLock lock(db);
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, block, AcDb::kForWrite) != Acad::eOk ||
        space->appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        if (space)
            space->close();
        refuse(L"The entity cannot be added now.");
        return false;
    }
    entity->close();
    space->close();
    return true;
}

std::vector<AcDbObjectId> chosenObjects(AcApDocument* document) {
    std::vector<AcDbObjectId> ids = pickfirstOf(document);
    if (ids.empty() && selectOnCommandLine(ids, false, nullptr) != RTNORM)
        ids.clear();
    setPickfirst(document, {});
    return ids;
}

// Pass `ids` in empty: without a document it is left as it came, and the result depends on it
// alone.
bool chooseInDocument(AcApDocument*& document, std::vector<AcDbObjectId>& ids) {
    document = documentOrFail();
    if (document)
        ids = chosenObjects(document);
    return !ids.empty();
}

AcDbObjectId pickOne(AcApDocument* document, const wchar_t* prompt) {
    std::vector<AcDbObjectId> ids = pickfirstOf(document);
    // Cleared before anything is returned; otherwise pickOneOf would get the same refused object
    // back on each pass. A set of two or more is dropped and the person is asked.
    setPickfirst(document, {});
    if (ids.size() == 1)
        return ids.front();
    if (selectOnCommandLine(ids, true, nullptr, prompt) != RTNORM || ids.empty())
        return {};
    return ids.front();
}

AcDbObjectId pickOneOf(AcApDocument* document, const wchar_t* prompt, std::initializer_list<AcRxClass*> kinds,
                       const wchar_t* refusal) {
    for (;;) {
        const AcDbObjectId id = pickOne(document, prompt);
        if (id.isNull())
            return id;
        for (AcRxClass* kind : kinds)
            if (id.isDerivedFrom(kind))
                return id;
        refuse(refusal);
    }
}

PickedEntity::PickedEntity(const wchar_t* prompt) : document_(documentOrFail()) {
    if (!document_)
        return;
    const AcDbObjectId id = pickOne(document_, prompt);
    if (id.isNull())
        return;
    lock_ = std::make_unique<AcAxDocLock>(document_->database());
    if (acdbOpenObject(entity_, id, AcDb::kForWrite) != Acad::eOk)
        refuse(L"The object cannot be edited now.");
}

// The entity is closed in the body, before the members are destroyed, so the lock is released
// last.
PickedEntity::~PickedEntity() {
    if (entity_)
        entity_->close();
}

void resetEditingCommands() {
    resetClipboard();
    resetMatchSettings();
    resetReferenceEdits();
}

} // namespace cadhost::detail
