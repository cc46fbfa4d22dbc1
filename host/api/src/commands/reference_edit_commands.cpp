// REFEDIT and REFCLOSE: editing a block in place. REFEDIT copies the entities of the picked block
// reference's block into the current space as the reference shows them (the working set); the person
// edits them with any command; REFCLOSE either saves them back into the block, in the block's own
// coordinates, which changes every reference to it, or discards them. One block at a time per
// drawing. Saving a working set of which nothing is left is refused and keeps the block as it was, so
// that a working set taken away by U never empties the block.
#include "commands/edit_support.h"
#include "ui/ui_state.h"

#include <map>

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

constexpr size_t kReferenceEditAnswer = 256;

struct Session {
    AcDbObjectId block;
    std::wstring name;
    AcGeMatrix3d transform; // block coordinates to the space the working set is in
    std::vector<AcDbObjectId> workingSet;
};

// The editing sessions by drawing; a drawing that goes takes its session with it.
class Sessions : public AcDbDatabaseReactor {
public:
    std::map<const AcDbDatabase*, Session> open;
    void goodbye(const AcDbDatabase* db) override { open.erase(db); }
    void start(AcDbDatabase* db, Session session) {
        open[db] = std::move(session);
        db->addReactor(this);
    }
    void end(AcDbDatabase* db) {
        open.erase(db);
        db->removeReactor(this);
    }
};

Sessions& sessions() {
    static Sessions& s = *new Sessions; // lives as long as the process
    return s;
}

void refEditCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    if (auto it = sessions().open.find(db); it != sessions().open.end())
        return refuse(L"Block " + it->second.name + L" is being edited: REFCLOSE ends that first.");
    const AcDbObjectId id = pickOneOf(document, L"Select reference: ", {AcDbBlockReference::desc()},
                                      L"The object selected is not a block reference.");
    if (id.isNull())
        return;
    AcDbBlockReference* reference = nullptr;
    if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk)
        return refuse(L"The block reference cannot be read now.");
    Session session;
    session.block = reference->blockTableRecord();
    session.transform = reference->blockTransform();
    reference->close();
    auto* block = resident<AcDbBlockTableRecord>(session.block);
    if (!block)
        return refuse(L"The block of that reference cannot be read.");
    block->getName(session.name);
    AcAxDocLock lock(db);
    for (const AcDbObjectId& part : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, part, AcDb::kForRead) != Acad::eOk)
            continue;
        auto* copy = AcDbEntity::cast(entity->clone());
        entity->close();
        if (!copy)
            continue;
        copy->transformBy(session.transform);
        AcDbBlockTableRecord* space = nullptr;
        AcDbObjectId made;
        if (acdbOpenObject(space, currentSpaceBlock(db), AcDb::kForWrite) != Acad::eOk ||
            space->appendAcDbEntity(made, copy) != Acad::eOk) {
            delete copy;
            if (space)
                space->close();
            continue;
        }
        copy->close();
        space->close();
        session.workingSet.push_back(made);
    }
    writeLine(L"Editing block " + session.name + L": " + std::to_wstring(session.workingSet.size()) +
              L" objects in the working set; REFCLOSE saves or discards the changes.\n");
    sessions().start(db, std::move(session));
}

void eraseAll(const std::vector<AcDbObjectId>& ids) {
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk) {
            entity->erase();
            entity->close();
        }
    }
}

// The working set's live entities go into the block in place of its entities; their count, or -1
// when the block cannot be written.
int saveInto(const Session& session, const std::vector<AcDbObjectId>& live) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, session.block, AcDb::kForWrite) != Acad::eOk)
        return -1;
    const AcDbObjectIdArray old = block->entityIds();
    eraseAll(std::vector<AcDbObjectId>(old.begin(), old.end()));
    const AcGeMatrix3d back = session.transform.inverse();
    int saved = 0;
    for (const AcDbObjectId& id : live) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        auto* copy = AcDbEntity::cast(entity->clone());
        entity->close();
        if (!copy)
            continue;
        copy->transformBy(back);
        if (block->appendAcDbEntity(copy) != Acad::eOk) {
            delete copy;
            continue;
        }
        copy->close();
        ++saved;
    }
    block->close();
    return saved;
}

void refCloseCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    auto it = sessions().open.find(db);
    if (it == sessions().open.end())
        return refuse(L"No block is being edited.");
    acedInitGet(0, L"Save Discard");
    ACHAR answer[kReferenceEditAnswer];
    const int rc =
        acedGetKword(L"Enter option [Save/Discard reference changes] <Save>: ", answer, kReferenceEditAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    const bool saving = rc == RTNONE || std::wstring(answer) == L"Save";
    const Session session = it->second;
    std::vector<AcDbObjectId> live;
    for (const AcDbObjectId& id : session.workingSet)
        if (!id.isErased() && resident<AcDbEntity>(id))
            live.push_back(id);
    AcAxDocLock lock(db);
    if (saving && live.empty()) {
        refuse(L"Nothing of the working set is left: block " + session.name + L" is kept as it was.");
    } else if (saving) {
        const int saved = saveInto(session, live);
        if (saved < 0)
            return refuse(L"Block " + session.name + L" cannot be changed now; the working set stays.");
        writeLine(L"Block " + session.name + L" saved with " + std::to_wstring(saved) + L" objects.\n");
    } else {
        writeLine(L"The changes to block " + session.name + L" are discarded.\n");
    }
    eraseAll(live);
    sessions().end(db);
}

} // namespace

namespace cadhost::detail {

void registerReferenceEditCommands() {
    addHostCommands({{L"REFEDIT", refEditCommand}, {L"REFCLOSE", refCloseCommand}});
}

void resetReferenceEdits() {
    Sessions& s = sessions();
    for (auto& [db, session] : s.open)
        const_cast<AcDbDatabase*>(db)->removeReactor(&s);
    s.open.clear();
}

} // namespace cadhost::detail
