// UNDO, U and REDO: each command the person runs is one step that remembers the entities it added and
// the ones it erased or brought back, and, for each entity it changed (MOVE, PEDIT, ...), its filed
// state before and after the command; undoing a step erases what it added, restores what it erased
// and files the changed entities back to their state before, redoing it does the step again.
#include "host_state.h"

#include <map>
#include <memory>

using namespace cadhost::detail;

namespace {

struct Change {
    AcDbObjectId id;
    bool erased = false; // the step left the entity erased (added ones are recorded as brought back)
    // A changed entity: its fields before the command and after it (filed when the command ends).
    std::shared_ptr<AcDbDwgFiler> before, after;
};
using Step = std::vector<Change>;

// Watches the drawings commands ran in, and forgets the history of one when it goes.
class Recorder : public AcDbDatabaseReactor {
public:
    void objectAppended(const AcDbDatabase* db, const AcDbObject* object) override;
    void objectErased(const AcDbDatabase* db, const AcDbObject* object, bool erased) override;
    void objectOpenedForModify(const AcDbDatabase* db, const AcDbObject* object) override;
    void goodbye(const AcDbDatabase* db) override;
};

struct History {
    std::vector<Step> done, undone;
};

struct Undo {
    Recorder recorder;
    std::map<const AcDbDatabase*, History> drawings;
    const AcDbDatabase* recording = nullptr; // the drawing of the running command
    Step step;
    int depth = 0;
};

Undo& undo() {
    static Undo& u = *new Undo; // lives as long as the process
    return u;
}

void note(const AcDbDatabase* db, const AcDbObject* object, bool erased) {
    Undo& u = undo();
    if (u.recording == db && AcDbEntity::cast(object))
        u.step.push_back(Change{object->objectId(), erased, nullptr, nullptr});
}

void Recorder::objectAppended(const AcDbDatabase* db, const AcDbObject* object) {
    note(db, object, false);
}
void Recorder::objectErased(const AcDbDatabase* db, const AcDbObject* object, bool erased) {
    note(db, object, erased);
}
// The first change of an entity in a step files its fields as they are before it.
void Recorder::objectOpenedForModify(const AcDbDatabase* db, const AcDbObject* object) {
    Undo& u = undo();
    if (u.recording != db || !AcDbEntity::cast(object) || object->isNewObject())
        return;
    for (const Change& change : u.step)
        if (change.id == object->objectId() && change.before)
            return;
    auto tape = std::make_shared<AcDbDwgFiler>(AcDb::kUndoFiler, const_cast<AcDbDatabase*>(db));
    if (object->dwgOutFields(tape.get()) != Acad::eOk)
        return;
    Change change;
    change.id = object->objectId();
    change.erased = object->isErased();
    change.before = std::move(tape);
    u.step.push_back(std::move(change));
}

void Recorder::goodbye(const AcDbDatabase* db) {
    Undo& u = undo();
    if (u.recording == db)
        u.recording = nullptr;
    u.drawings.erase(db);
}

bool isUndoCommand(const std::wstring& name) {
    for (const wchar_t* own : {L"UNDO", L"U", L"REDO", L"MUNDO", L"MREDO"})
        if (sameName(name, own))
            return true;
    return false;
}

AcDbDatabase* currentDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

// Sets every entity of a step to its state before (`back`) or after the step.
void apply(AcDbDatabase* db, const Step& step, bool back) {
    AcAxDocLock lock(db);
    for (size_t i = 0; i < step.size(); ++i) {
        const Change& change = back ? step[step.size() - 1 - i] : step[i];
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, change.id, AcDb::kForWrite, true) != Acad::eOk)
            continue;
        if (AcDbDwgFiler* tape = (back ? change.before : change.after).get()) {
            tape->rewind();
            object->dwgInFields(tape);
            if (auto* entity = AcDbEntity::cast(object))
                entity->recordGraphicsModified();
        } else {
            const bool erase = back ? !change.erased : change.erased;
            if (object->isErased() != erase)
                object->erase(erase);
        }
        object->close();
    }
}

// Undoes (or redoes) up to `count` steps of the current drawing; answers how many.
int travel(int count, bool back) {
    AcDbDatabase* db = currentDrawing();
    auto it = db ? undo().drawings.find(db) : undo().drawings.end();
    if (it == undo().drawings.end())
        return 0;
    auto& from = back ? it->second.done : it->second.undone;
    auto& to = back ? it->second.undone : it->second.done;
    int moved = 0;
    for (; moved < count && !from.empty(); ++moved) {
        apply(db, from.back(), back);
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
    return moved;
}

void report(int moved, bool back) {
    if (moved == 0)
        writeLine(back ? L"\nEverything has been undone.\n" : L"\nNothing to redo.\n");
    else
        writeLine(std::wstring(L"\n") + (back ? L"Undone: " : L"Redone: ") + std::to_wstring(moved) +
                  (moved == 1 ? L" command.\n" : L" commands.\n"));
}

int askCount(const wchar_t* prompt) {
    int count = 1;
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    const int rc = acedGetInt(prompt, &count);
    return rc == RTNORM ? count : rc == RTNONE ? 1 : 0;
}

// The editor reactors hear UNDO's number subcommand starting and ending around the steps taken back.
void undoSteps(int count) {
    notifyEditor("undoSubcommandNumber(0, " + std::to_string(count) + ")",
                 [&](AcEditorReactor* r) { r->undoSubcommandNumber(0, count); });
    report(travel(count, true), true);
    notifyEditor("undoSubcommandNumber(1, " + std::to_string(count) + ")",
                 [&](AcEditorReactor* r) { r->undoSubcommandNumber(1, count); });
}

void undoCommand() {
    if (const int count = askCount(L"Enter the number of operations to undo <1>: "))
        undoSteps(count);
}

void redoCommand() {
    if (const int count = askCount(L"Enter the number of operations to redo <1>: "))
        report(travel(count, false), false);
}

} // namespace

namespace cadhost::detail {

void undoCommandStarting(const std::wstring& globalName) {
    Undo& u = undo();
    if (u.depth++ > 0 || isUndoCommand(globalName))
        return;
    AcDbDatabase* db = currentDrawing();
    if (!db)
        return;
    if (u.drawings.emplace(db, History{}).second)
        db->addReactor(&u.recorder);
    u.recording = db;
    u.step.clear();
}

void undoCommandEnded() {
    Undo& u = undo();
    if (u.depth > 0 && --u.depth > 0)
        return;
    if (u.recording && !u.step.empty()) {
        // The changed entities as the command left them, for REDO.
        for (Change& change : u.step) {
            if (!change.before)
                continue;
            AcDbObject* object = nullptr;
            if (acdbOpenObject(object, change.id, AcDb::kForRead, true) != Acad::eOk)
                continue;
            change.after =
                std::make_shared<AcDbDwgFiler>(AcDb::kUndoFiler, const_cast<AcDbDatabase*>(u.recording));
            object->dwgOutFields(change.after.get());
            object->close();
        }
        History& history = u.drawings[u.recording];
        history.done.push_back(std::move(u.step));
        history.undone.clear();
    }
    u.recording = nullptr;
    u.step.clear();
}

void resetUndo() {
    Undo& u = undo();
    for (auto& entry : u.drawings)
        const_cast<AcDbDatabase*>(entry.first)->removeReactor(&u.recorder);
    u.drawings.clear();
    u.recording = nullptr;
    u.step.clear();
    u.depth = 0;
}

void registerUndoCommands() {
    addHostCommands({
        {L"UNDO", undoCommand},
        {L"U", [] { undoSteps(1); }},
        {L"REDO", redoCommand},
        {L"MUNDO", undoCommand},
        {L"MREDO", redoCommand},
    });
}

} // namespace cadhost::detail
