// Menu files: the host's menus and toolbars as data, in the classic menu-file form.
//
//   ***MENUGROUP=ROTANA
//   ***POP1
//   **ROTANA_MAIN
//   ID_Rotana   [&Rotana]                 (the popup's title)
//   ID_REdit    [&Edit]^C^C_REdit          (an item: its label and its macro)
//               [--]                       (a separator)
//   ID_More     [->More]                   (a submenu begins ...)
//   ID_Last     [<-Last]^C^C_last          (... and ends after this item)
//   ***TOOLBARS
//   **TB_MAIN
//   ID_Main     [_Toolbar("Main", _Top, _Show, 0, 0, 1)]
//   ID_Zoom     [_Button("Zoom", "ICON_ZOOM", "ICON_ZOOM")]^C^C_zoom _e
//
// Lines starting with "//" are comments. A macro runs as typed input: "^C" is ESC, ";" is Enter.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cadhost::detail {

struct MenuEntry {
    std::wstring id;
    std::wstring label;
    std::wstring macro;
    bool separator = false;
    std::vector<MenuEntry> items; // a submenu
};

struct PopupDef {
    std::wstring alias;
    std::wstring name; // the title, with its "&" marks
    std::vector<MenuEntry> items;
};

struct ToolbarButton {
    std::wstring id;
    std::wstring name;
    std::wstring helpString;
    std::wstring macro;
    std::wstring smallIcon;
};

struct ToolbarDef {
    std::wstring tag; // the toolbar's element id
    std::wstring name;
    bool visible = false;
    bool floating = false;
    int top = 0;
    int left = 0;
    int rows = 1;
    std::vector<ToolbarButton> buttons;
};

struct MenuGroupDef {
    std::wstring name;
    std::wstring fileName;
    std::vector<std::shared_ptr<PopupDef>> popups;
    std::vector<std::shared_ptr<ToolbarDef>> toolbars;
};

// Reads a menu file's text; lines that cannot be read are listed in `problems` and skipped. False
// when the text names no menu group.
bool parseMenuFile(const std::wstring& text, MenuGroupDef& group, std::vector<std::wstring>& problems);

// A macro as typed input: "^C" becomes ESC and ";" Enter; the macro ends with Enter.
std::wstring macroInput(const std::wstring& macro);

} // namespace cadhost::detail
