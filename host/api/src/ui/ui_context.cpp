// Context menus of applications and the host's right click: the menu of the most specific object
// context whose class all selected objects have, or the default menus for empty space, listed on
// the command line; the chosen item goes to its context.
#include "ui/ui_state.h"
#include "ui_context.h"

#include <algorithm>
#include <typeinfo>

using namespace cadhost::detail;
using cadhost::record;

namespace {

// Keeps two lists of registered context menus, one by object class and one for an empty selection,
// and runs the right click from them. openContextMenu asks the fitting contexts for their menus,
// list flattens these into rows, showAndChoose prints the rows and reads the answer, and the
// chosen id goes to the context that supplied the row. chooseMenuItem uses the same rows for a
// plain popup menu but leaves acting on the id to its caller. Contexts are raw pointers that are
// not owned here, so a registration must end before its context does.
struct ObjectMenu {
    AcRxClass* cls;
    AcEdUIContext* context;
    const void* app;
};

struct DefaultMenu {
    AcEdUIContext* context;
    const void* app;
    std::wstring name;
};

struct ContextMenus {
    std::vector<ObjectMenu> objectMenus;
    std::vector<DefaultMenu> defaultMenus;
};

ContextMenus& menus() {
    static ContextMenus& m = *new ContextMenus; // lives as long as the process
    return m;
}

// Clears both lists, since one context may be registered for several classes and as a default menu
// too. An unregistered context changes nothing.
void forget(AcEdUIContext* context) {
    auto& objects = menus().objectMenus;
    objects.erase(
        std::remove_if(objects.begin(), objects.end(), [&](const auto& m) { return m.context == context; }),
        objects.end());
    auto& defaults = menus().defaultMenus;
    defaults.erase(
        std::remove_if(defaults.begin(), defaults.end(), [&](const auto& m) { return m.context == context; }),
        defaults.end());
}

// Counts the classes from cls up to the root, both included, so a direct child of the root gives 2
// and null gives 0. A larger value marks the more derived of two classes on one line of descent.
int depthOf(const AcRxClass* cls) {
    int depth = 0;
    for (const AcRxClass* c = cls; c; c = c->myParent())
        ++depth;
    return depth;
}

// One row of the printed menu. The rows of a submenu directly follow their popup's row, one depth
// further in; id is set only for rows that are not popups.
struct Listed {
    std::wstring text;
    UINT id = 0;
    bool popup = false;
    int depth = 0;
    AcEdUIContext* context = nullptr;
};

std::wstring itemText(HMENU menu, int position) {
    // Zero-filled, so a failed call yields an empty text. Longer texts are cut to 1023 characters.
    wchar_t text[1024] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 1024, MF_BYPOSITION);
    return text;
}

void list(HMENU menu, int depth, AcEdUIContext* context, std::vector<Listed>& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            continue;
        Listed item;
        item.text = itemText(menu, i);
        item.depth = depth;
        item.context = context;
        if (HMENU sub = GetSubMenu(menu, i)) {
            item.popup = true;
            // Pushed before the recursion so that the popup's row stands above its own items.
            out.push_back(item);
            list(sub, depth + 1, context, out);
            continue;
        }
        item.id = GetMenuItemID(menu, i);
        if (item.text.empty())
            item.text = L"(item " + std::to_wstring(item.id) + L")";
        out.push_back(item);
    }
}

// The person picks an item by its number or its text; Enter closes the menu.
const Listed* choose(const std::vector<Listed>& items) {
    // Refused answers are reported and asked again. The loop ends with a selectable row, an empty
    // answer or a result other than RTNORM.
    for (;;) {
        wchar_t answer[256] = {};
        if (acedGetString(1, L"Choose a menu item (number or text) <none>: ", answer, 256) != RTNORM ||
            !answer[0])
            return nullptr;
        const std::wstring typed = answer;
        const Listed* found = nullptr;
        int number = 0;
        for (const Listed& item : items) {
            ++number;
            // Popup and title rows are counted too, as in the printed list. Number and text are
            // tested row by row and the first match wins: typing 3 picks row 1 if that row's text
            // is "3".
            if (typed == std::to_wstring(number) || sameName(withoutMarks(item.text), withoutMarks(typed))) {
                found = &item;
                break;
            }
        }
        if (found && !found->popup)
            return found;
        writeLine(found ? L"That item opens a submenu; choose one of its items.\n" : L"No such menu item.\n");
        cadhost::noteError(L"menu item refused: " + typed);
    }
}

// Lists the items by number (popups nested) under a heading and lets the person choose one.
const Listed* showAndChoose(const std::vector<Listed>& items, const std::wstring& heading) {
    writeLine(L"\n" + heading + L":\n");
    int number = 0;
    for (const Listed& item : items)
        writeLine(L"  " + std::wstring(static_cast<size_t>(item.depth) * 2, L' ') +
                  std::to_wstring(++number) + L"  " + withoutMarks(item.text) + (item.popup ? L" >" : L"") +
                  L"\n");
    // The result points into items, so it is valid only while the caller's vector lives unchanged.
    return choose(items);
}

} // namespace

CADHOST_RX_DEFINE_MEMBERS(AcEdUIContext)

AcEdUIContext::~AcEdUIContext() {
    // Without this, the next right click could call a destroyed context.
    forget(this);
}

void AcEdUIContext::OnUpdateMenu() {}

bool acedAddObjectContextMenu(AcRxClass* cls, AcEdUIContext* context, const void* appId) {
    record("acedAddObjectContextMenu(" + narrow(cls ? cls->name() : L"null") + ")");
    auto& list = menus().objectMenus;
    // Only the exact pair of class and context is refused: a context may serve several classes,
    // and a class may have several contexts.
    if (!cls || !context || std::any_of(list.begin(), list.end(), [&](const auto& m) {
            return m.cls == cls && m.context == context;
        }))
        return false;
    list.push_back({cls, context, appId});
    return true;
}

bool acedRemoveObjectContextMenu(AcRxClass* cls, AcEdUIContext* context) {
    record("acedRemoveObjectContextMenu(" + narrow(cls ? cls->name() : L"null") + ")");
    auto& list = menus().objectMenus;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& m) { return m.cls == cls && m.context == context; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool acedAddDefaultContextMenu(AcEdUIContext* context, const void* appId, const ACHAR* appName) {
    record("acedAddDefaultContextMenu(" + narrow(appName ? appName : L"") + ")");
    auto& list = menus().defaultMenus;
    // Here the context alone decides: a second registration under another name or appId is
    // refused.
    if (!context ||
        std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.context == context; }))
        return false;
    list.push_back({context, appId, appName ? appName : L""});
    return true;
}

bool acedRemoveDefaultContextMenu(AcEdUIContext* context) {
    record("acedRemoveDefaultContextMenu()");
    auto& list = menus().defaultMenus;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.context == context; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

namespace cadhost::detail {

void openContextMenu(const std::vector<AcDbObjectId>& selection) {
    struct Shown {
        AcEdUIContext* context;
        HMENU menu;
        std::wstring title;
    };
    std::vector<Shown> shown;
    AcDbObjectIdArray ids;
    for (const AcDbObjectId& id : selection)
        ids.append(id);
    if (!selection.empty()) {
        const ObjectMenu* best = nullptr;
        for (const ObjectMenu& m : menus().objectMenus) {
            // One object that cannot be opened for read, or is of another kind, rules the entry
            // out. Each opened object is closed again before its result is returned.
            const bool all = std::all_of(selection.begin(), selection.end(), [&](const AcDbObjectId& id) {
                AcDbObject* object = nullptr;
                if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
                    return false;
                const bool kind = object->isKindOf(m.cls);
                object->close();
                return kind;
            });
            // The strict comparison keeps the earlier registration when depths are equal. With
            // menus for AcDbEntity and AcDbCurve, two lines get the AcDbCurve one, while a line
            // and a text get the AcDbEntity one.
            if (all && (!best || depthOf(m.cls) > depthOf(best->cls)))
                best = &m;
        }
        if (best) {
            // A copy, because the calls below run application code that may add or remove
            // registrations and so invalidate the pointer into the list.
            const ObjectMenu m = *best;
            m.context->OnUpdateMenu();
            record("getMenuContext(" + narrow(m.cls->name()) + ", " + std::to_string(selection.size()) + ")");
            auto* handle = static_cast<HMENU*>(m.context->getMenuContext(m.cls, ids));
            // getMenuContext returns a pointer to a menu handle, so both the pointer and the
            // handle are tested; either being null means no menu.
            if (handle && *handle)
                shown.push_back({m.context, *handle, L""});
        }
    } else {
        // Copied for the same reason: a context may change the registrations while the loop runs.
        const std::vector<DefaultMenu> defaults = menus().defaultMenus;
        for (const DefaultMenu& m : defaults) {
            m.context->OnUpdateMenu();
            record("getMenuContext(null, 0)");
            auto* handle = static_cast<HMENU*>(m.context->getMenuContext(nullptr, ids));
            // The number of registrations decides about titles, not the number of menus returned,
            // so a title can appear above a single menu.
            if (handle && *handle)
                shown.push_back({m.context, *handle, defaults.size() > 1 ? m.name : L""});
        }
    }
    std::vector<Listed> items;
    for (const Shown& s : shown) {
        if (!s.title.empty()) {
            Listed title;
            title.text = s.title;
            // Marked as a popup so that choose refuses it; a title has neither an id nor a context
            // to call.
            title.popup = true;
            items.push_back(title);
        }
        list(s.menu, s.title.empty() ? 0 : 1, s.context, items);
    }
    if (items.empty()) {
        writeLine(L"\nThe context menu is empty.\n");
        return;
    }
    if (const Listed* chosen = showAndChoose(items, L"Context menu")) {
        record("onCommand(" + std::to_string(chosen->id) + ")");
        chosen->context->onCommand(chosen->id);
    }
}

bool chooseMenuItem(HMENU menu, const std::wstring& heading, UINT& id) {
    std::vector<Listed> items;
    // The rows carry no context, since nothing is called from here; id is written only when the
    // result is true.
    list(menu, 0, nullptr, items);
    if (items.empty()) {
        writeLine(L"\nThe menu is empty.\n");
        return false;
    }
    const Listed* chosen = showAndChoose(items, heading);
    if (!chosen)
        return false;
    id = chosen->id;
    return true;
}

void forgetContextMenusOf(HMODULE module, const std::wstring& moduleName) {
    std::vector<AcEdUIContext*> left;
    // The owner is the module that holds the type information of the context's class, not the
    // appId given at registration. Reading it goes through the object, so the module must still be
    // loaded.
    for (const ObjectMenu& m : menus().objectMenus)
        if (moduleOfAddress(&typeid(*m.context)) == module)
            left.push_back(m.context);
    for (const DefaultMenu& m : menus().defaultMenus)
        if (moduleOfAddress(&typeid(*m.context)) == module)
            left.push_back(m.context);
    // unique drops only neighbouring duplicates, hence the sort. A context registered for three
    // classes is then reported once, and forget runs only after both lists have been walked.
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (AcEdUIContext* context : left) {
        record("reactorLeftBehind(" + narrow(moduleName) + ", AcEdUIContext)");
        writeLine(L"\nWarning: " + moduleName + L" left a context menu registered; it is removed.\n");
        forget(context);
    }
}

void resetContextMenus() {
    menus().objectMenus.clear();
    menus().defaultMenus.clear();
}

} // namespace cadhost::detail
