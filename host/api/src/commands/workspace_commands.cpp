// The host's workspaces (group "CADHOST"): -WSSAVE saves the current workspace under a name asked on the
// command line and makes it current (WSCURRENT). An existing name is replaced only when the answer is
// Yes, as the gate's "wstest" answers through acedCommand.
#include "host_state.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace cadhost::detail;

namespace {

constexpr size_t kWorkspaceAnswer = 1024;

// The workspaces saved in this session; the host's own one first.
std::vector<std::wstring>& workspaces() {
    static auto& list = *new std::vector<std::wstring>; // lives as long as the process
    if (list.empty())
        list.push_back(L"Drafting");
    return list;
}

bool saved(const std::wstring& name) {
    for (const std::wstring& w : workspaces())
        if (sameName(w, name))
            return true;
    return false;
}

std::wstring currentWorkspace() {
    resbuf value{};
    if (acedGetVar(L"WSCURRENT", &value) != RTNORM || value.restype != RTSTR || !value.resval.rstring)
        return L"Drafting";
    std::wstring name = value.resval.rstring;
    std::free(value.resval.rstring);
    return name;
}

void saveWorkspace() {
    const std::wstring current = currentWorkspace();
    ACHAR answer[kWorkspaceAnswer];
    const std::wstring prompt = L"Save Workspace as <" + current + L">: ";
    if (acedGetString(1, prompt.c_str(), answer, kWorkspaceAnswer) != RTNORM)
        return;
    const std::wstring name = answer[0] ? answer : current;
    if (saved(name)) {
        acedInitGet(0, L"Yes No");
        ACHAR choice[kWorkspaceAnswer];
        const std::wstring question =
            L"Workspace \"" + name + L"\" already exists. Replace it? [Yes/No] <No>: ";
        const int rc = acedGetKword(question.c_str(), choice, kWorkspaceAnswer);
        if (rc != RTNORM || !sameName(choice, L"Yes"))
            return;
    } else {
        workspaces().push_back(name);
    }
    resbuf value{};
    value.restype = RTSTR;
    value.resval.rstring = const_cast<ACHAR*>(name.c_str());
    if (acedSetVar(L"WSCURRENT", &value) != RTNORM) {
        writeLine(L"\nThe workspace cannot be made current now.\n");
        cadhost::noteError(L"the workspace cannot be made current");
        return;
    }
    writeLine(L"\nWorkspace \"" + name + L"\" saved.\n");
}

} // namespace

namespace cadhost::detail {

void registerWorkspaceCommands() {
    addHostCommands({{L"-WSSAVE", saveWorkspace}});
}

void resetWorkspaces() {
    workspaces().clear();
}

} // namespace cadhost::detail
