// -GROUP: the drawing's groups at the command line. "Enter a group option
// [?/Add/Remove/Explode/REName/Selectable/Create] <Create>: "; Create asks a name ("*" for an unnamed
// group, named "*A1", "*A2", ...), a description and the objects; Add and Remove objects of a group;
// Explode deletes the group (its objects stay); REName and Selectable change it; ? lists the groups.
#include "commands/edit_support.h"
#include "selection/selection_state.h"

using namespace cadhost::db;
using namespace cadhost::detail;

namespace {

// Runs one option prompt and hands over to a small function per option, all working on the current
// document's database under a lock held until the command ends. Names and entries go through the
// group dictionary, opened by a scoped holder; members and the selectable flag go through a group
// object opened by name. Options that change an existing group ask for its name first and stop
// when none opens. The holder closes the dictionary by scope, while groups are closed by hand on
// each path.
constexpr size_t kGroupAnswer = 512;

// The group dictionary of the drawing, open for write (closed with the object).
struct Groups {
    AcDbDictionary* dictionary = nullptr;
    // The status is not kept: a failed open leaves the pointer null, so users of this struct test
    // `dictionary` first.
    explicit Groups(AcDbDatabase* db) { db->getGroupDictionary(dictionary, AcDb::kForWrite); }
    ~Groups() {
        if (dictionary)
            dictionary->close();
    }
};

// A group of the drawing by name, opened for write (closed by the caller); null (and said) when none.
AcDbGroup* openGroup(AcDbDatabase* db, const wchar_t* prompt) {
    ACHAR name[kGroupAnswer];
    // A cancelled prompt and an empty answer both end quietly, without a message.
    if (acedGetString(0, prompt, name, kGroupAnswer) != RTNORM || !name[0])
        return nullptr;
    AcDbObjectId id;
    {
        // The inner block closes the dictionary before the group itself is opened; only the id is
        // carried out of it.
        Groups groups(db);
        if (!groups.dictionary || groups.dictionary->getAt(name, id) != Acad::eOk) {
            refuse(std::wstring(L"Group \"") + name + L"\" not found.");
            return nullptr;
        }
    }
    AcDbGroup* group = nullptr;
    if (acdbOpenObject(group, id, AcDb::kForWrite) != Acad::eOk) {
        refuse(L"The group cannot be changed now.");
        return nullptr;
    }
    return group;
}

// A cancelled selection comes back as an empty list, so callers cannot tell it from one in which
// nothing was picked.
std::vector<AcDbObjectId> selectObjects(const wchar_t* prompt) {
    std::vector<AcDbObjectId> ids;
    if (selectOnCommandLine(ids, false, nullptr, prompt) != RTNORM)
        ids.clear();
    return ids;
}

void listGroups(AcDbDatabase* db) {
    Groups groups(db);
    if (!groups.dictionary || groups.dictionary->entries().empty()) {
        writeLine(L"The drawing has no groups.\n");
        return;
    }
    writeLine(L"Defined groups:\n");
    // Entries whose id yields no group object are skipped, though the heading is already written
    // by then.
    for (const auto& [name, id] : groups.dictionary->entries())
        if (auto* group = resident<AcDbGroup>(id)) {
            const unsigned int count = group->numEntities();
            std::wstring line = L"  " + name + L"  " + std::to_wstring(count) +
                                (count == 1 ? L" object" : L" objects") +
                                (group->isSelectable() ? L", selectable" : L", not selectable");
            if (*group->description())
                line += L"  \"" + std::wstring(group->description()) + L"\"";
            writeLine(line + L"\n");
        }
}

void createGroup(AcDbDatabase* db) {
    ACHAR name[kGroupAnswer], description[kGroupAnswer];
    if (acedGetString(0, L"Enter a group name or [?]: ", name, kGroupAnswer) != RTNORM || !name[0])
        return;
    // "?" lists the groups and ends the command; the name is not asked again.
    if (std::wstring(name) == L"?")
        return listGroups(db);
    // "*" skips the name check, since it is a request for a generated key and not a name to store.
    const bool anonymous = std::wstring(name) == L"*";
    if (!anonymous && !validSymbolName(name))
        return refuse(std::wstring(L"Invalid group name \"") + name + L"\".");
    // The 1 lets the description contain spaces; at the name prompts, with 0, a space ends the
    // answer.
    if (acedGetString(1, L"Enter a group description: ", description, kGroupAnswer) != RTNORM)
        return;
    // Asked before the dictionary is opened, so it is not held for write while the user picks. An
    // empty list still makes a group, with 0 objects.
    const std::vector<AcDbObjectId> ids = selectObjects(nullptr);
    Groups groups(db);
    if (!groups.dictionary)
        return refuse(L"The groups cannot be changed now.");
    std::wstring key = name;
    // Runs for unnamed groups only and stops at the first free key: with *A1 and *A2 taken, n
    // reaches 3 and the key is *A3.
    for (int n = 1; anonymous; ++n)
        if (key = L"*A" + std::to_wstring(n); !groups.dictionary->has(key.c_str()))
            break;
    if (groups.dictionary->has(key.c_str()))
        return refuse(L"A group named \"" + key + L"\" already exists.");
    auto* group = new AcDbGroup(description);
    AcDbObjectId groupId;
    // Until setAt succeeds the new group belongs to this function and must be deleted on failure;
    // afterwards the database owns it and it is closed instead.
    if (groups.dictionary->setAt(key.c_str(), group, groupId) != Acad::eOk) {
        delete group;
        return refuse(L"The group cannot be made now.");
    }
    if (anonymous)
        group->setAnonymous();
    int added = 0;
    // Counts just the objects the group accepts: five picked with one refused reports 4.
    for (const AcDbObjectId& id : ids)
        added += group->append(id) == Acad::eOk;
    group->close();
    writeLine(L"Group " + key + L" made with " + std::to_wstring(added) +
              (added == 1 ? L" object.\n" : L" objects.\n"));
}

void changeMembers(AcDbDatabase* db, bool adding) {
    AcDbGroup* group = openGroup(db, L"Enter a group name: ");
    if (!group)
        return;
    // The group stays open for write during the selection. A cancelled one changes nothing, but
    // the line with 0 objects is still written.
    const std::vector<AcDbObjectId> ids = selectObjects(
        adding ? L"Select objects to add to the group: " : L"Select objects to remove from the group: ");
    int changed = 0;
    for (const AcDbObjectId& id : ids)
        changed += (adding ? group->append(id) : group->remove(id)) == Acad::eOk;
    writeLine(std::to_wstring(changed) + (changed == 1 ? L" object " : L" objects ") +
              (adding ? L"added; " : L"removed; ") + L"the group has " +
              std::to_wstring(group->numEntities()) + L".\n");
    group->close();
}

void explodeGroup(AcDbDatabase* db) {
    AcDbGroup* group = openGroup(db, L"Enter a group name: ");
    if (!group)
        return;
    // Copied now because the closing message needs the name after the group is erased and closed.
    const std::wstring name = group->name();
    group->clear();
    {
        Groups groups(db);
        if (groups.dictionary)
            groups.dictionary->remove(group->objectId());
    }
    group->erase();
    group->close();
    writeLine(L"Group " + name + L" has been exploded.\n");
}

void renameGroup(AcDbDatabase* db) {
    AcDbGroup* group = openGroup(db, L"Enter a group name to rename: ");
    if (!group)
        return;
    const std::wstring old = group->name();
    // The group was opened just to prove the name exists and to read it; the rename goes through
    // the dictionary, by the old name.
    group->close();
    ACHAR name[kGroupAnswer];
    if (acedGetString(0, L"Enter a new name for the group: ", name, kGroupAnswer) != RTNORM || !name[0])
        return;
    Groups groups(db);
    if (!validSymbolName(name))
        return refuse(std::wstring(L"Invalid group name \"") + name + L"\".");
    if (!groups.dictionary || groups.dictionary->setName(old.c_str(), name) != Acad::eOk)
        return refuse(std::wstring(L"The group cannot be named \"") + name + L"\".");
    writeLine(L"Group " + old + L" is now " + name + L".\n");
}

void toggleSelectable(AcDbDatabase* db) {
    AcDbGroup* group = openGroup(db, L"Enter a group name: ");
    if (!group)
        return;
    group->setSelectable(!group->isSelectable());
    writeLine(L"Group " + group->name() +
              (group->isSelectable() ? L" is selectable.\n" : L" is not selectable.\n"));
    group->close();
}

void groupCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    AcAxDocLock lock(db);
    // Capitals mark the shortest answer accepted: R means Remove, REN means REName. The answer
    // comes back spelled as in this list, which the comparisons below rely on.
    acedInitGet(0, L"? Add Remove Explode REName Selectable Create");
    ACHAR option[kGroupAnswer];
    const int rc =
        acedGetKword(L"Enter a group option [?/Add/Remove/Explode/REName/Selectable/Create] <Create>: ",
                     option, kGroupAnswer);
    if (rc != RTNORM && rc != RTNONE)
        return;
    // Enter gives RTNONE, and `option` is then not read.
    const std::wstring chosen = rc == RTNONE ? L"Create" : option;
    if (chosen == L"?")
        listGroups(db);
    else if (chosen == L"Add" || chosen == L"Remove")
        changeMembers(db, chosen == L"Add");
    else if (chosen == L"Explode")
        explodeGroup(db);
    else if (chosen == L"REName")
        renameGroup(db);
    else if (chosen == L"Selectable")
        toggleSelectable(db);
    else
        createGroup(db);
}

} // namespace

namespace cadhost::detail {

void registerGroupCommand() {
    addHostCommands({{L"-GROUP", groupCommand}});
}

} // namespace cadhost::detail
