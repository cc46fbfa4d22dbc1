// The host's menu groups and its menu bar: the host's own group "ACAD" (its menu text below) and the
// groups loaded from menu files; the menu bar shows popups of these groups, and choosing a command
// of it (WM_COMMAND to the main window) runs the command's macro on the command line.
#include "ui/ui_state.h"

#include "krs_win.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace cadhost::detail;
using cadhost::record;

namespace {

// The host's own menus: data in the menu-file form, like any loaded group.
constexpr const wchar_t* kHostMenu = LR"(***MENUGROUP=ACAD
***POP1
**FILE
ID_MnFile      [&File]
ID_New         [&New]^C^C_new
ID_Open        [&Open...]^C^C_open
ID_Save        [&Save]^C^C_save
ID_SaveAs      [Save &As...]^C^C_saveas
               [--]
ID_Close       [&Close]^C^C_close
***POP2
**VIEW
ID_MnView      [&View]
ID_Redraw      [&Redraw]^C^C_redraw
ID_Regen       [Re&gen]^C^C_regen
ID_Zoom        [->&Zoom]
ID_ZoomExt     [&Extents]^C^C_zoom;_e
ID_ZoomWin     [<-&Window]^C^C_zoom;_w
***POP3
**TOOLS
ID_MnTools     [&Tools]
ID_AppLoad     [&Load Application...]^C^C_appload
ID_Options     [&Options...]^C^C_options
***TOOLBARS
**TB_STANDARD
ID_TbStandard  [_Toolbar("Standard", _Top, _Show, 0, 0, 1)]
ID_TbNew       [_Button("New", "ICON_NEW", "ICON_NEW")]^C^C_new
ID_TbZoomExt   [_Button("Zoom Extents", "ICON_ZOOMEXT", "ICON_ZOOMEXT")]^C^C_zoom;_e
)";

// State shared by the functions below. The menu bar holds the same PopupDef objects as the groups,
// so a popup is recognised by its pointer. commands and nextId describe the current bar alone and
// are started again with each rebuild.
struct MenuRegistry {
    std::vector<std::shared_ptr<MenuGroupDef>> groups;
    std::vector<std::shared_ptr<PopupDef>> onMenuBar;
    HMENU bar = nullptr;
    std::map<UINT, std::wstring> commands; // menu item id -> macro
    UINT nextId = 100;
    std::wstring supportPath;
};

MenuRegistry& menuRegistry() {
    static MenuRegistry& m = *new MenuRegistry; // lives as long as the process
    return m;
}

// Fills one menu level and calls itself for submenus. A menu appended with MF_POPUP belongs to its
// parent and is destroyed with it, so sub needs no cleanup of its own. An entry whose submenu is
// empty comes out as an ordinary command.
void fill(HMENU menu, const std::vector<MenuEntry>& items) {
    MenuRegistry& m = menuRegistry();
    for (const MenuEntry& item : items) {
        if (item.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!item.items.empty()) {
            HMENU sub = CreatePopupMenu();
            fill(sub, item.items);
            AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.label.c_str());
        } else {
            // Ids follow the order of the walk. With the host's own bar, New is 100, Close is 104
            // (the separator takes none), Redraw is 105 and the last, Options, is 110.
            const UINT id = m.nextId++;
            m.commands[id] = item.macro;
            AppendMenuW(menu, MF_STRING, id, item.label.c_str());
        }
    }
}

// Builds a whole new bar from onMenuBar, so it must be called after each change to that list. Ids
// handed out earlier lose their meaning here, since numbering starts at 100 again.
void rebuildMenuBar() {
    MenuRegistry& m = menuRegistry();
    HMENU old = m.bar;
    m.commands.clear();
    m.nextId = 100;
    m.bar = CreateMenu();
    for (const auto& popup : m.onMenuBar) {
        HMENU sub = CreatePopupMenu();
        fill(sub, popup->items);
        AppendMenuW(m.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), popup->name.c_str());
    }
    HWND main = adsw_acadMainWnd();
    // The window gets the new bar before the old one is destroyed, so it does not refer to a dead
    // handle in between. SetMenu does not destroy the menu it replaces; that is left to the
    // DestroyMenu call below.
    SetMenu(main, m.bar);
    DrawMenuBar(main);
    if (old)
        DestroyMenu(old);
}

std::wstring readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    // A UTF-8 byte order mark would stand before the first "***" and keep that line from being
    // recognised as a section.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return widen(text);
}

bool isFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// The file of a menu name: the name as given, else in the folders of the support path (also with
// the ".mnu" extension).
std::string findMenuFile(const std::wstring& name) {
    std::vector<std::string> candidates{KrsWinToPosixPath(name)};
    std::wstring folders = menuRegistry().supportPath;
    size_t start = 0;
    // Empty parts of the list, as in "a;;b", are skipped; otherwise they would give candidates in
    // the root folder.
    while (start <= folders.size()) {
        size_t end = folders.find(L';', start);
        if (end == std::wstring::npos)
            end = folders.size();
        const std::wstring folder = folders.substr(start, end - start);
        start = end + 1;
        if (!folder.empty())
            candidates.push_back(KrsWinToPosixPath(folder + L"\\" + name));
    }
    // Both spellings are tried in one place before the next. For "rotana" and the folders a;b the
    // order is rotana, rotana.mnu, a\rotana, a\rotana.mnu and then the same in b. An empty result
    // means nothing was found.
    for (std::string candidate : candidates) {
        if (isFile(candidate))
            return candidate;
        if (isFile(candidate + ".mnu"))
            return candidate + ".mnu";
    }
    return {};
}

} // namespace

namespace cadhost::detail {

// The bar is built on first use. resetMenus and rebuildMenuBar work on the registry directly,
// since a call back to this function before the bar exists would start the reset again.
HMENU menuBar() {
    if (!menuRegistry().bar)
        resetMenus();
    return menuRegistry().bar;
}

// The list is empty before the first reset; afterwards the host's own group stays in it, because
// unloadMenuGroup refuses the first entry.
std::vector<std::shared_ptr<MenuGroupDef>>& menuGroups() {
    if (menuRegistry().groups.empty())
        resetMenus();
    return menuRegistry().groups;
}

const std::vector<std::shared_ptr<PopupDef>>& popupsOnMenuBar() {
    menuBar();
    return menuRegistry().onMenuBar;
}

// Gives E_INVALIDARG when no file is found, and E_FAIL when the text names no group or the name is
// taken. loaded is set on success only. The popups do not go on the menu bar here; insertInMenuBar
// does that.
HRESULT loadMenuGroup(const std::wstring& fileName, std::shared_ptr<MenuGroupDef>& loaded) {
    const std::string path = findMenuFile(fileName);
    if (path.empty())
        return E_INVALIDARG;
    auto group = std::make_shared<MenuGroupDef>();
    std::vector<std::wstring> problems;
    if (!parseMenuFile(readText(path), *group, problems))
        return E_FAIL;
    for (const std::wstring& problem : problems)
        writeLine(L"\nMenu file " + widen(path) + L", " + problem + L"; skipped.\n");
    for (const auto& g : menuGroups())
        if (sameName(g->name, group->name))
            return E_FAIL; // a group of that name is loaded already
    group->fileName = KrsWinToWindowsPath(path);
    menuGroups().push_back(group);
    loaded = group;
    return S_OK;
}

bool unloadMenuGroup(const std::shared_ptr<MenuGroupDef>& group) {
    auto& groups = menuGroups();
    auto it = std::find(groups.begin(), groups.end(), group);
    if (it == groups.end() || it == groups.begin())
        return false; // the host's own group stays
    // The bar shares ownership of the popups, so they would stay visible after the group is gone
    // if they were not taken off first.
    auto& bar = menuRegistry().onMenuBar;
    for (const auto& popup : group->popups)
        bar.erase(std::remove(bar.begin(), bar.end(), popup), bar.end());
    groups.erase(it);
    rebuildMenuBar();
    return true;
}

bool insertInMenuBar(const std::shared_ptr<PopupDef>& popup, int position) {
    // A reference to the registry's own list, so it also shows what the menuBar call below may
    // fill in on first use.
    auto& bar = menuRegistry().onMenuBar;
    menuBar();
    if (!popup || std::find(bar.begin(), bar.end(), popup) != bar.end())
        return false;
    // With three popups on the bar, -1 becomes 0 and 9 becomes 3, which appends.
    position = std::clamp(position, 0, static_cast<int>(bar.size()));
    bar.insert(bar.begin() + position, popup);
    rebuildMenuBar();
    return true;
}

// Takes the popup off the bar while its group keeps it, so it can be inserted again later.
bool removeFromMenuBar(const std::shared_ptr<PopupDef>& popup) {
    auto& bar = menuRegistry().onMenuBar;
    auto it = std::find(bar.begin(), bar.end(), popup);
    if (it == bar.end())
        return false;
    bar.erase(it);
    rebuildMenuBar();
    return true;
}

// The id must come from the current bar, as rebuildMenuBar renumbers. A known id gives true even
// when there is no current document to receive the macro.
bool runMenuCommand(UINT id) {
    auto it = menuRegistry().commands.find(id);
    if (it == menuRegistry().commands.end()) {
        record("menuCommand(" + std::to_string(id) + ") unknown");
        return false;
    }
    record("menuCommand(" + std::to_string(id) + ", " + narrow(it->second) + ")");
    if (AcApDocument* document = acDocManager->curDocument())
        acDocManager->sendStringToExecute(document, macroInput(it->second).c_str(), true, false, true);
    return true;
}

std::wstring& supportPath() {
    return menuRegistry().supportPath;
}

// Goes back to the host's own group: loaded groups are dropped, the bar shows the host's popups,
// and a support path set through supportPath is replaced.
void resetMenus() {
    MenuRegistry& m = menuRegistry();
    m.groups.clear();
    auto host = std::make_shared<MenuGroupDef>();
    std::vector<std::wstring> problems;
    parseMenuFile(kHostMenu, *host, problems);
    m.groups.push_back(host);
    m.onMenuBar = host->popups;
    // The support path starts with the host's own folder.
    wchar_t path[4096] = {};
    HMODULE self = nullptr;
    // Asks for the module that contains this code, which may be a library and not the program
    // file. The reference count is left unchanged, so the handle needs no FreeLibrary.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&menuRegistry), &self);
    GetModuleFileNameW(self, path, 4096);
    std::wstring folder = path;
    m.supportPath = folder.substr(0, folder.find_last_of(L'\\'));
    // Then the folders a run names in KRS_SUPPORT_PATH (';' between them, either slash form).
    if (const char* more = std::getenv("KRS_SUPPORT_PATH"); more && *more)
        m.supportPath += L";" + KrsWinToWindowsPath(more);
    // Comes last because it reads onMenuBar; it also destroys the bar used before the reset.
    rebuildMenuBar();
}

} // namespace cadhost::detail
