// Reading menu files (see menu_file.h for the form).
#include "ui/menu_file.h"

#include "host_state.h"

namespace cadhost::detail {

namespace {

// Strips blanks and tabs, and the carriage return that a CRLF line still carries after the split
// at the newline. A text of nothing else gives an empty string; without that test, substr would
// get npos as its start and throw.
std::wstring trim(const std::wstring& s) {
    const auto first = s.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(L" \t\r") - first + 1);
}

// "_Toolbar("Main", _Top, _Show, 0, 0, 1)" -> the arguments, quotes removed.
bool callArguments(const std::wstring& text, const std::wstring& function, std::vector<std::wstring>& args) {
    // The prefix is tested first, so back() is not reached for an empty text.
    if (text.rfind(function + L"(", 0) != 0 || text.back() != L')')
        return false;
    // Cuts off the name with its "(" and the closing ")". For _Button("Zoom") the name has 7
    // characters, so the inner text starts at index 8.
    const std::wstring inner = text.substr(function.size() + 1, text.size() - function.size() - 2);
    std::wstring current;
    bool quoted = false;
    for (wchar_t c : inner) {
        if (c == L'"') {
            quoted = !quoted;
            continue;
        }
        // A comma between quotes belongs to the argument, so "Draw, Edit" stays one argument.
        if (c == L',' && !quoted) {
            args.push_back(trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma follows the last argument, so it is added here; empty parentheses therefore give
    // one empty argument. A quote left open makes the result false, with args already filled.
    args.push_back(trim(current));
    return !quoted;
}

// "12" gives 12, while "12x" gives the fallback because stoi stops after 2 of its 3 characters. An
// empty text or a number too large for int makes stoi throw, which ends in the fallback too.
int integerOr(const std::wstring& text, int fallback) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

} // namespace

// Goes through the text once, keeping the current section, the popup or toolbar being filled and
// the stack of open submenus. Results are appended to group, which is not emptied first and may be
// partly filled when the result is false.
bool parseMenuFile(const std::wstring& text, MenuGroupDef& group, std::vector<std::wstring>& problems) {
    enum class Section { None, Popup, Toolbars } section = Section::None;
    std::shared_ptr<PopupDef> popup;
    std::shared_ptr<ToolbarDef> toolbar;
    std::vector<std::vector<MenuEntry>*> nesting; // where items go (submenus nest)
    bool wantTitle = false;
    int number = 0;
    size_t start = 0;
    // The test is <= so that the position just behind a final newline still counts as an (empty)
    // line; after the last line start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        auto problem = [&](const std::wstring& what) {
            problems.push_back(L"line " + std::to_wstring(number) + L": " + what);
        };
        if (line.empty() || line.rfind(L"//", 0) == 0)
            continue;
        // Must come before the "**" test, which such a line would also pass. A new section closes
        // the popup or toolbar in progress, so later items cannot land in it.
        if (line.rfind(L"***", 0) == 0) {
            const std::wstring key = upper(line.substr(3));
            popup.reset();
            toolbar.reset();
            nesting.clear();
            if (key.rfind(L"MENUGROUP=", 0) == 0) {
                // Taken from the line and not from the upper-cased key, to keep the name's own
                // case; 13 is the length of "***MENUGROUP=".
                group.name = trim(line.substr(13));
                section = Section::None;
            } else if (key.rfind(L"POP", 0) == 0) {
                section = Section::Popup;
            } else if (key == L"TOOLBARS") {
                section = Section::Toolbars;
            } else {
                section = Section::None; // sections the host does not show (buttons, help, ...)
            }
            continue;
        }
        if (line.rfind(L"**", 0) == 0) {
            const std::wstring alias = trim(line.substr(2));
            if (section == Section::Popup) {
                popup = std::make_shared<PopupDef>();
                popup->alias = alias;
                group.popups.push_back(popup);
                // Starts the stack afresh with the popup's own list, which also forgets submenus a
                // previous popup left open.
                nesting.assign(1, &popup->items);
                wantTitle = true;
            } else if (section == Section::Toolbars) {
                toolbar = std::make_shared<ToolbarDef>();
                group.toolbars.push_back(toolbar);
            }
            continue;
        }
        const auto open = line.find(L'[');
        const auto close = line.find(L']', open == std::wstring::npos ? 0 : open);
        if (open == std::wstring::npos || close == std::wstring::npos) {
            problem(L"an item needs its label in [ ]");
            continue;
        }
        const std::wstring id = trim(line.substr(0, open));
        const std::wstring label = line.substr(open + 1, close - open - 1);
        const std::wstring macro = trim(line.substr(close + 1));
        if (section == Section::Popup && popup) {
            // The first item after the alias is the title: its label names the popup, and its id
            // and macro are not used.
            if (wantTitle) {
                popup->name = label;
                wantTitle = false;
                continue;
            }
            MenuEntry entry;
            entry.id = id;
            entry.macro = macro;
            if (label == L"--") {
                entry.separator = true;
                nesting.back()->push_back(entry);
            } else if (label.rfind(L"->", 0) == 0) {
                entry.label = label.substr(2);
                nesting.back()->push_back(entry);
                // Points into the parent list's last entry. That stays valid because the parent
                // list does not grow while the submenu is open: items go to the top of the stack,
                // and "<-" takes this pointer off before the parent gets its next item.
                nesting.push_back(&nesting.back()->back().items);
            } else if (label.rfind(L"<-", 0) == 0) {
                entry.label = label.substr(2);
                nesting.back()->push_back(entry);
                // The closing item has already gone into the submenu it ends. The bottom of the
                // stack, the popup's own list, must stay, or back() would have nothing to return
                // for the next item.
                if (nesting.size() > 1)
                    nesting.pop_back();
                else
                    problem(L"\"<-\" ends no submenu");
            } else {
                entry.label = label;
                nesting.back()->push_back(entry);
            }
        } else if (section == Section::Toolbars && toolbar) {
            std::vector<std::wstring> args;
            // args is still empty for the _Button attempt when the name is not _Toolbar, because
            // callArguments adds nothing before its name test passes.
            if (callArguments(label, L"_Toolbar", args) && args.size() == 6) {
                toolbar->tag = id;
                toolbar->name = args[0];
                toolbar->floating = sameName(args[1], L"_Floating");
                toolbar->visible = sameName(args[2], L"_Show");
                toolbar->left = integerOr(args[3], 0);
                toolbar->top = integerOr(args[4], 0);
                toolbar->rows = integerOr(args[5], 1);
            } else if (callArguments(label, L"_Button", args) && !args.empty()) {
                ToolbarButton button;
                button.id = id;
                button.name = args[0];
                button.smallIcon = args.size() > 1 ? args[1] : L"";
                button.macro = macro;
                toolbar->buttons.push_back(button);
            } else {
                problem(L"a toolbar line is _Toolbar(name, place, _Show or _Hide, x, y, rows) or "
                        L"_Button(name, icon, "
                        L"icon)");
            }
        } else {
            problem(L"an item outside a popup or toolbar");
        }
    }
    // A popup that got no title, or a toolbar that got no _Toolbar line with a name, cannot be
    // shown and is dropped with its items.
    group.popups.erase(std::remove_if(group.popups.begin(), group.popups.end(),
                                      [](const auto& p) { return p->name.empty(); }),
                       group.popups.end());
    group.toolbars.erase(std::remove_if(group.toolbars.begin(), group.toolbars.end(),
                                        [](const auto& t) { return t->name.empty(); }),
                         group.toolbars.end());
    return !group.name.empty();
}

// For example ^C^C_zoom;_e becomes two ESC characters, "_zoom", a newline, "_e" and a final
// newline. A "^" before another letter is copied as it is.
std::wstring macroInput(const std::wstring& macro) {
    std::wstring input;
    for (size_t i = 0; i < macro.size(); ++i) {
        if (macro[i] == L'^' && i + 1 < macro.size() && (macro[i + 1] == L'C' || macro[i + 1] == L'c')) {
            input += L'\x03';
            ++i;
        } else if (macro[i] == L';') {
            input += L'\n';
        } else {
            input += macro[i];
        }
    }
    return input + L"\n";
}

} // namespace cadhost::detail
