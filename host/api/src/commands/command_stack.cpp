// Command stacks: groups of commands by global and local name, searched most recent group first.
#include "host_state.h"

#include <algorithm>
#include <unordered_map>

using cadhost::detail::narrow;
using cadhost::detail::sameName;
using cadhost::detail::upper;

// The command keeps its own copies of its three names. Pointers from groupName(), globalName() and
// localName() lead into these strings and end with the command.
struct AcEdCommand::Names {
    std::wstring group;
    std::wstring global;
    std::wstring local;
};

CADHOST_RX_DEFINE_MEMBERS(AcEdCommand)

AcEdCommand::AcEdCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName, int flags,
                         AcRxFunctionPtr function, AcEdUIContext* uiContext, int functionCode,
                         HINSTANCE resourceHandle)
    : names_(new Names{group, globalName, localName}), flags_(flags), function_(function),
      uiContext_(uiContext), functionCode_(functionCode), resourceHandle_(resourceHandle) {}
AcEdCommand::~AcEdCommand() {
    delete names_;
}
const ACHAR* AcEdCommand::groupName() const {
    return names_->group.c_str();
}
const ACHAR* AcEdCommand::globalName() const {
    return names_->global.c_str();
}
const ACHAR* AcEdCommand::localName() const {
    return names_->local.c_str();
}

// Groups and commands are each held by unique_ptr, so a Group or AcEdCommand keeps its address
// when the vectors grow or a group is put in at the front. Only erasing it ends the pointers given
// out.
struct AcEdCommandStack::Impl {
    struct Group {
        std::wstring name;
        std::vector<std::unique_ptr<AcEdCommand>> commands;
    };
    std::wstring name;
    std::vector<std::unique_ptr<Group>> groups; // most recent first

    // Null means that no group has the name. The pointer stays owned by `groups`.
    Group* group(const std::wstring& groupName) const {
        for (auto& g : groups)
            if (sameName(g->name, groupName))
                return g.get();
        return nullptr;
    }

    // The commands by upper-case local and global name, the first in search order (most recent group
    // first, then order of registration) under each name. Made at the first look-up after a change:
    // a command typed runs without a search through every registered command.
    struct Index {
        // The maps point at commands they do not own, so they may be read only while `valid` is
        // true.
        std::unordered_map<std::wstring, AcEdCommand*> local, global;
        bool valid = false;
    };
    // Mutable because the look-ups are const and yet rebuild it.
    mutable Index index;

    // Must follow each change to the groups or their commands. Without it a look-up would miss a
    // new command or return a pointer to a destroyed one.
    void changed() { index.valid = false; }
    const Index& current() const {
        if (!index.valid) {
            index.local.clear();
            index.global.clear();
            for (auto& g : groups)
                for (auto& c : g->commands) {
                    // emplace leaves an entry that is already there, so the order of the walk
                    // decides who wins. If groups A and then B both register LINE, B is walked
                    // first and its LINE is kept; the one of A is passed over.
                    index.local.emplace(upper(c->localName()), c.get());
                    index.global.emplace(upper(c->globalName()), c.get());
                }
            index.valid = true;
        }
        return index;
    }
    static AcEdCommand* find(const std::unordered_map<std::wstring, AcEdCommand*>& names, const ACHAR* name) {
        // The name is put in upper case as the keys were, so "line" finds the entry "LINE".
        auto it = names.find(upper(name));
        return it == names.end() ? nullptr : it->second;
    }
};

CADHOST_RX_DEFINE_MEMBERS(AcEdCommandStack)

AcEdCommandStack::AcEdCommandStack(const ACHAR* stackName) : impl_(new Impl) {
    impl_->name = stackName;
}
AcEdCommandStack::~AcEdCommandStack() {
    delete impl_;
}
const ACHAR* AcEdCommandStack::stackName() const {
    return impl_->name.c_str();
}

// Null and "" both count as a missing name.
static bool empty(const ACHAR* text) {
    return !text || !*text;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* groupName, const ACHAR* globalName,
                                               const ACHAR* localName, int flags, AcRxFunctionPtr function,
                                               AcEdUIContext* uiContext, int functionCode,
                                               HINSTANCE resourceHandle, AcEdCommand** command) {
    // Each return below goes through this lambda, so a refused call is recorded as well as a
    // successful one. It captures by reference and shows the names as they stand at that moment.
    auto status = [&](Acad::ErrorStatus es) {
        cadhost::record("addCommand(" + narrow(empty(groupName) ? L"" : groupName) + ", " +
                        narrow(empty(globalName) ? L"" : globalName) + ", " +
                        narrow(empty(localName) ? L"" : localName) + ", " + std::to_string(flags) +
                        ") = " + std::to_string(es));
        return es;
    };
    // Cleared first, so the caller holds null after any failure.
    if (command)
        *command = nullptr;
    if (empty(groupName) || empty(globalName) || !function)
        return status(Acad::eInvalidInput);
    // From here on the local name is a real name, which the duplicate check, the index and the
    // record all use.
    if (empty(localName))
        localName = globalName;
    // A value from takeFault becomes the result before anything has changed in the stack.
    if (auto fault = cadhost::takeFault("addCommand", globalName))
        return status(static_cast<Acad::ErrorStatus>(*fault));
    Impl::Group* group = impl_->group(groupName);
    if (group) {
        // Names must differ only within one group, global against global and local against local.
        // The same name in another group is accepted, and the search order then decides between
        // the two.
        for (auto& c : group->commands)
            if (sameName(c->globalName(), globalName) || sameName(c->localName(), localName))
                return status(Acad::eDuplicateKey);
    } else {
        // The front is the place of the most recent group. A group that already exists keeps its
        // place when it gets another command.
        impl_->groups.insert(impl_->groups.begin(), std::make_unique<Impl::Group>());
        group = impl_->groups.front().get();
        group->name = groupName;
    }
    // The command takes the group name as spelled when the group was made, not as passed in this
    // call.
    group->commands.push_back(std::make_unique<AcEdCommand>(group->name.c_str(), globalName, localName, flags,
                                                            function, uiContext, functionCode,
                                                            resourceHandle));
    impl_->changed();
    // The stack still owns the command; the caller gets a pointer that is good until the command
    // or its group is removed.
    if (command)
        *command = group->commands.back().get();
    return status(Acad::eOk);
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* groupArgument, const ACHAR* globalArgument) {
    // Copies: the arguments may point into the command that goes away.
    const std::wstring groupCopy = groupArgument ? groupArgument : L"";
    const std::wstring globalCopy = globalArgument ? globalArgument : L"";
    const ACHAR* groupName = groupArgument ? groupCopy.c_str() : nullptr;
    const ACHAR* globalName = globalArgument ? globalCopy.c_str() : nullptr;
    Acad::ErrorStatus es = Acad::eKeyNotFound;
    if (empty(groupName) || empty(globalName))
        es = Acad::eInvalidInput;
    else if (Impl::Group* group = impl_->group(groupName)) {
        auto& list = group->commands;
        // Only the global name is compared; a local name does not remove a command.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& c) { return sameName(c->globalName(), globalName); });
        if (it != list.end()) {
            // Destroys the command. The group stays even when this was its last command, so it is
            // still counted and keeps its place in the search order.
            list.erase(it);
            impl_->changed();
            es = Acad::eOk;
        }
    }
    cadhost::record("removeCmd(" + narrow(empty(groupName) ? L"" : groupName) + ", " +
                    narrow(empty(globalName) ? L"" : globalName) + ") = " + std::to_string(es));
    return es;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupArgument) {
    // A copy: the argument may be the name of the group that goes away.
    const std::wstring groupCopy = groupArgument ? groupArgument : L"";
    const ACHAR* groupName = groupArgument ? groupCopy.c_str() : nullptr;
    Acad::ErrorStatus es = empty(groupName) ? Acad::eInvalidInput : Acad::eKeyNotFound;
    if (!empty(groupName)) {
        auto& groups = impl_->groups;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return sameName(g->name, groupName); });
        if (it != groups.end()) {
            // Destroys the group with all its commands, so pointers to them end here.
            groups.erase(it);
            impl_->changed();
            es = Acad::eOk;
        }
    }
    cadhost::record("removeGroup(" + narrow(empty(groupName) ? L"" : groupName) +
                    ") = " + std::to_string(es));
    return es;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* globalName) const {
    return empty(globalName) ? nullptr : Impl::find(impl_->current().global, globalName);
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* localName) const {
    return empty(localName) ? nullptr : Impl::find(impl_->current().local, localName);
}

// A local name in any group comes before a global name in any group. If an older group has the
// local name "L" and a newer one the global name "L", the older group's command is returned.
AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* name) const {
    AcEdCommand* local = lookupLocalCmd(name);
    return local ? local : lookupGlobalCmd(name);
}

int AcEdCommandStack::groupCount() const {
    return static_cast<int>(impl_->groups.size());
}

// Index 0 is the most recent group, so adding a new group shifts the others by one.
const ACHAR* AcEdCommandStack::groupNameAt(int index) const {
    return index >= 0 && index < groupCount() ? impl_->groups[index]->name.c_str() : nullptr;
}

// An unknown group and a group without commands both give 0.
int AcEdCommandStack::commandCount(const ACHAR* groupName) const {
    Impl::Group* group = empty(groupName) ? nullptr : impl_->group(groupName);
    return group ? static_cast<int>(group->commands.size()) : 0;
}

AcEdCommand* AcEdCommandStack::commandAt(const ACHAR* groupName, int index) const {
    Impl::Group* group = empty(groupName) ? nullptr : impl_->group(groupName);
    if (!group || index < 0 || index >= static_cast<int>(group->commands.size()))
        return nullptr;
    return group->commands[index].get();
}

namespace {
std::vector<std::unique_ptr<AcEdCommandStack>>& stacks() {
    static auto& list = *new std::vector<std::unique_ptr<AcEdCommandStack>>; // lives as long as the process
    static bool filled = false;
    if (!filled) {
        // Set before the built-in commands are registered: a call that comes back here during
        // registration gets the list as it is and does not fill it again. Both stacks are in place
        // by then.
        filled = true;
        list.push_back(std::make_unique<AcEdCommandStack>(ACRX_COMMAND_DOCK));
        list.push_back(std::make_unique<AcEdCommandStack>(ZCRX_COMMAND_DOCK));
        cadhost::detail::registerBuiltinCommands();
    }
    return list;
}
} // namespace

namespace cadhost::detail {

// The stack name must match exactly, including case, unlike group and command names.
AcEdCommandStack* commandStackNamed(const std::wstring& name) {
    for (auto& s : stacks())
        if (name == s->stackName())
            return s.get();
    return nullptr;
}

// Removes the front group until none is left. The stacks themselves stay, and because `filled`
// remains true, stacks() does not register the built-in commands again.
void resetCommandStacks() {
    for (auto& s : stacks())
        while (s->groupCount() > 0)
            s->removeGroup(s->groupNameAt(0));
}

} // namespace cadhost::detail

// The profile is read at each call, so the answer follows a change of profile.
AcEdCommandStack* acedRegCmds() {
    return cadhost::detail::commandStackNamed(
        cadhost::profile() == cadhost::Profile::ZWCAD ? ZCRX_COMMAND_DOCK : ACRX_COMMAND_DOCK);
}

// Only the function name decides the result; a null help file or topic is recorded as empty text.
int acedSetFunHelp(const ACHAR* functionName, const ACHAR* helpFile, const ACHAR* helpTopic, int command) {
    cadhost::record("acedSetFunHelp(" + narrow(functionName ? functionName : L"") + ", " +
                    narrow(helpFile ? helpFile : L"") + ", " + narrow(helpTopic ? helpTopic : L"") + ", " +
                    std::to_string(command) + ")");
    return functionName && *functionName ? RTNORM : RTERROR;
}
