// XREF and -XREF: the external references of the current drawing on the command line (the headless
// host answers the references palette there too). "?" lists them; Attach asks for a file and an
// insertion point; Bind (as BINDTYPE says), Detach, Reload and Unload ask for names ("*" for all,
// several separated by commas).
#include "commands/edit_support.h"
#include "host_state.h"
#include "xref.h"
#include "xref_graph.h"
#include "xrefs/xref_nesting.h"

#include <functional>
#include <set>
#include <sstream>

using namespace cadhost::detail;

namespace {

// Runs one command that reads an option, then lists the drawing's references or changes them. The
// command handler picks a branch. The listing walks a freshly built xref graph, attaching asks for
// a file and a point, and the other four options share one helper that turns typed text into names
// and applies an action to each. Nothing is kept between runs: each one starts from the current
// document's database.
constexpr size_t kAnswer = 1024;

// Collects the blocks that are external references, nested ones included, and skips erased
// records. A block table that cannot be opened gives an empty list, so callers see a drawing
// without references rather than an error.
std::vector<AcDbObjectId> references(AcDbDatabase* db) {
    std::vector<AcDbObjectId> found;
    AcDbBlockTable* table = nullptr;
    if (db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk)
        return found;
    for (const AcDbObjectId& id : table->recordIds())
        if (auto* record = cadhost::db::resident<AcDbBlockTableRecord>(id);
            record && !id.isErased() && record->isFromExternalReference())
            found.push_back(id);
    table->close();
    return found;
}

const wchar_t* statusText(AcDb::XrefStatus status) {
    switch (status) {
    case AcDb::kXrfResolved:
        return L"Loaded";
    case AcDb::kXrfUnloaded:
        return L"Unloaded";
    case AcDb::kXrfFileNotFound:
        return L"Not found";
    // Every remaining status, such as a reference not yet resolved, shares this text.
    default:
        return L"Unresolved";
    }
}

// The references as the xref graph has them: each drawing's nested references under it, indented.
void listReferences(AcDbDatabase* db) {
    AcDbXrefGraph graph;
    acdbGetHostDwgXrefGraph(db, graph);
    // A node is printed at its first visit only. This also ends the recursion when references form
    // a loop, which would otherwise never return.
    std::set<AcDbGraphNode*> listed;
    std::function<void(AcDbGraphNode*, int)> list = [&](AcDbGraphNode* parent, int depth) {
        for (int i = 0; i < parent->numOut(); ++i) {
            // The cast holds because acdbGetHostDwgXrefGraph fills the graph with
            // AcDbXrefGraphNode objects only.
            auto* node = static_cast<AcDbXrefGraphNode*>(parent->out(i));
            if (!listed.insert(node).second)
                continue;
            auto* record = cadhost::db::resident<AcDbBlockTableRecord>(node->btrId());
            // Stays an empty string when the block record cannot be had, so the line is still
            // printed, without a path.
            const ACHAR* path = L"";
            if (record)
                record->pathName(path);
            // Depth 0 gets no indent and each level below adds two spaces, so a reference nested
            // in a nested one (depth 2) starts after four.
            writeLine(L"\n" + std::wstring(2 * depth, L' ') + node->name() + L"  " + path + L"  " +
                      statusText(node->xrefStatus()) + (node->isNested() ? L"  Nested" : L""));
            list(node, depth + 1);
        }
    };
    if (graph.hostDwg())
        list(graph.hostDwg(), 0);
    // Node 0 is the drawing itself and is not counted: four nodes mean three references. The test
    // keeps an empty graph, as left by a failed build, from giving -1.
    writeLine(L"\nTotal Xref(s): " + std::to_wstring(graph.numNodes() > 0 ? graph.numNodes() - 1 : 0) +
              L"\n");
}

// The names typed ("*" all references, else separated by commas), each a reference of the drawing.
std::vector<std::wstring> namedReferences(AcDbDatabase* db, const std::wstring& typed) {
    // Typed names are not checked here; an unknown one shows up later as eKeyNotFound in
    // eachNamed. Names are copied out before any action runs, so an action may change the block
    // table freely.
    std::vector<std::wstring> names;
    if (typed == L"*") { // the drawing's own references: nested ones go with them
        for (const AcDbObjectId& id : references(db))
            if (cadhost::detail::xrefParentOf(id).isNull())
                names.push_back(cadhost::db::resident<AcDbBlockTableRecord>(id)->getName());
        return names;
    }
    std::wstringstream parts(typed);
    std::wstring name;
    while (std::getline(parts, name, L',')) {
        // Only spaces at the ends go, so "A, B 1 ,,C" gives "A", "B 1" and "C". For a part of
        // spaces alone the first erase empties it, and the second then starts at npos + 1, which
        // is 0, and is harmless.
        name.erase(0, name.find_first_not_of(L' '));
        name.erase(name.find_last_not_of(L' ') + 1);
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

void attach(AcDbDatabase* db) {
    ACHAR file[kAnswer];
    // The 1 lets the answer contain spaces, which file names may have; Enter then ends the input.
    // A cancel or an empty answer leaves the drawing as it was.
    if (acedGetString(1, L"Enter name of file to attach: ", file, kAnswer) != RTNORM || !file[0])
        return;
    const std::wstring path = typedFileName(file);
    double at[3] = {0, 0, 0};
    if (acedGetPoint(nullptr, L"Specify insertion point: ", at) != RTNORM)
        return;
    // acedGetPoint answers in the current user coordinate system, so the point is converted before
    // it is handed on.
    const AcGePoint3d position = world(at);
    const Acad::ErrorStatus status =
        acedXrefAttach(path.c_str(), nullptr, nullptr, nullptr, &position, nullptr, nullptr, false, db);
    if (status != Acad::eOk)
        cadhost::noteError(L"reference not attached: " + path);
}

void eachNamed(AcDbDatabase* db, const wchar_t* prompt,
               const std::function<Acad::ErrorStatus(const std::wstring&)>& action) {
    ACHAR typed[kAnswer];
    if (acedGetString(1, prompt, typed, kAnswer) != RTNORM || !typed[0])
        return;
    // A name that fails is reported and the loop goes on, so one misspelt name in a list does not
    // hold up the rest.
    for (const std::wstring& name : namedReferences(db, typed)) {
        const Acad::ErrorStatus status = action(name);
        if (status == Acad::eKeyNotFound)
            refuse(L"No reference \"" + name + L"\" in the drawing.");
        else if (status != Acad::eOk)
            cadhost::noteError(L"reference " + name + L": error " + std::to_wstring(status));
    }
}

void xrefCommand() {
    AcApDocument* document = documentOrFail();
    if (!document)
        return;
    AcDbDatabase* db = document->database();
    ACHAR option[kAnswer];
    // Flags of 0 allow a bare Enter, which the choice below turns into Attach.
    acedInitGet(0, L"? Bind Detach Reload Unload Attach");
    const int rc =
        acedGetKword(L"Enter an option [?/Bind/Detach/Reload/Unload/Attach] <Attach>: ", option, kAnswer);
    if (rc == RTCAN)
        return;
    // The result code is tested before the buffer because option is not initialised and is only
    // meaningful after RTNORM. Any other result that is not a cancel counts as Attach.
    const std::wstring choice = rc == RTNORM && option[0] ? option : L"Attach";
    if (choice == L"?") {
        listReferences(db);
    } else if (choice == L"Attach") {
        attach(db);
    } else if (choice == L"Bind") {
        resbuf kind{};
        // Only a BINDTYPE of 1 asks for the insert style of binding; 0, or a variable that cannot
        // be read, gives the ordinary bind. It is read once, so all names of one answer are bound
        // the same way.
        const bool insert = acedGetVar(L"BINDTYPE", &kind) == RTNORM && kind.resval.rint == 1;
        eachNamed(db, L"Enter xref name(s) to bind: ",
                  [&](const std::wstring& name) { return acedXrefBind(name.c_str(), insert, false, db); });
    } else if (choice == L"Detach") {
        eachNamed(db, L"Enter xref name(s) to detach: ",
                  [&](const std::wstring& name) { return acedXrefDetach(name.c_str(), false, db); });
    } else if (choice == L"Reload") {
        eachNamed(db, L"Enter xref name(s) to reload: ",
                  [&](const std::wstring& name) { return acedXrefReload(name.c_str(), false, db); });
    } else if (choice == L"Unload") {
        eachNamed(db, L"Enter xref name(s) to unload: ",
                  [&](const std::wstring& name) { return acedXrefUnload(name.c_str(), false, db); });
    }
}

} // namespace

namespace cadhost::detail {

void registerXrefCommands() {
    // Both names run the same function, as there is no dialog for the plain one to open.
    addHostCommands({{L"XREF", xrefCommand}, {L"-XREF", xrefCommand}});
}

} // namespace cadhost::detail
