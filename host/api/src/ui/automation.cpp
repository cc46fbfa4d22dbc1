// The automation object model over the host's own state: menu groups and the menu bar (menus.cpp),
// the support path, documents and their objects. Objects are made on each request and hold what
// they stand for; one that outlived its thing (an unloaded group, a deleted toolbar, a closed
// document) answers E_FAIL. Every call is journaled and can be made to fail.
#include "automation.h"
#include "ui/com_object.h"
#include "ui/ui_state.h"

#include <algorithm>

using namespace cadhost::detail;
using cadhost::record;

namespace {

// Builds interface ids that differ in their last byte alone: automationIid(10) ends in 0x0A. Each
// interface therefore needs its own n, because two with the same n would compare equal as ids.
// Being constexpr, it lets the ids below be set before dynamic initialization runs, so other
// static initializers can already use them.
constexpr GUID automationIid(uint8_t n) {
    return GUID{0xA1C3D000, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, n}};
}

} // namespace

const IID IID_IAcadApplication = automationIid(1);
const IID IID_IAcadDocument = automationIid(2);
const IID IID_IAcadObject = automationIid(3);
const IID IID_IAcadMenuGroups = automationIid(4);
const IID IID_IAcadMenuGroup = automationIid(5);
const IID IID_IAcadMenuBar = automationIid(6);
const IID IID_IAcadPopupMenus = automationIid(7);
const IID IID_IAcadPopupMenu = automationIid(8);
const IID IID_IAcadToolbars = automationIid(9);
const IID IID_IAcadToolbar = automationIid(10);
const IID IID_IAcadToolbarItem = automationIid(11);
const IID IID_IAcadPreferences = automationIid(12);
const IID IID_IAcadPreferencesFiles = automationIid(13);

namespace {

// Journals the call; an injected fault answers instead of the call.
HRESULT enter(const char* call, const std::wstring& argument = {}) {
    // Journaled before the fault is looked up, so a call that is made to fail still appears in the
    // journal.
    record(std::string(call) + "(" + narrow(argument) + ")");
    // The call name doubles as the key for faults. Renaming the string at a KRS_ENTER line also
    // changes which injected fault reaches that method.
    if (auto fault = cadhost::takeFault(call, argument))
        return static_cast<HRESULT>(*fault);
    return S_OK;
}

// Returns from the enclosing method, so it stands first in each one, before state is read or
// changed. It tests FAILED, not "other than S_OK": a fault carrying a success code such as S_FALSE
// lets the call go on. The argument is evaluated before any check that the group or toolbar is
// still there, which works because the objects hold their definitions by shared_ptr.
#define KRS_ENTER(call, argument)                                                                            \
    if (HRESULT hr = enter(call, argument); FAILED(hr))                                                      \
    return hr

// Gives the caller a BSTR of its own, which the caller frees with SysFreeString. Later changes to
// the definition do not reach a string already handed out.
HRESULT text(BSTR* out, const std::wstring& value) {
    if (!out)
        return E_POINTER;
    *out = SysAllocString(value.c_str());
    return S_OK;
}

// Narrows a size or position to the 32-bit LONG of the automation interfaces; callers pass values
// that are not negative.
HRESULT number(LONG* out, size_t value) {
    if (!out)
        return E_POINTER;
    *out = static_cast<LONG>(value);
    return S_OK;
}

// The journal's form of an index argument: a number as digits, a name as it stands, a null BSTR as
// empty, and "?" for a variant type not handled here. It serves the journal and the fault lookup;
// position() reads the variant itself.
std::wstring shown(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2:
        return std::to_wstring(v.iVal);
    case VT_I4:
    case VT_INT:
        return std::to_wstring(v.lVal);
    case VT_BSTR:
        return v.bstrVal ? v.bstrVal : L"";
    default:
        return L"?";
    }
}

// The position an index stands for: a number from 0, or the position of the name.
template <class T, class NameOf>
HRESULT position(const std::vector<T>& items, const VARIANT& index, NameOf nameOf, size_t& at) {
    // Stays -1 until a numeric variant sets it, so the range check below needs no separate flag.
    int64_t n = -1;
    if (index.vt == VT_I2)
        n = index.iVal;
    else if (index.vt == VT_I4 || index.vt == VT_INT)
        n = index.lVal;
    else if (index.vt == VT_BSTR) {
        // The first item with a matching name wins; later items of the same name can be reached by
        // number only. A null BSTR is compared as an empty name.
        for (size_t i = 0; i < items.size(); ++i)
            if (sameName(nameOf(items[i]), index.bstrVal ? index.bstrVal : L"")) {
                at = i;
                return S_OK;
            }
        // An unknown name and a number out of range give the same error, while a variant that is
        // neither number nor name gives DISP_E_TYPEMISMATCH.
        return E_INVALIDARG;
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    // The sign is tested before the cast, since -1 cast to size_t would become a huge value. With
    // 3 items, 0 to 2 pass and 3 is refused. On failure `at` keeps the value it had.
    if (n < 0 || static_cast<size_t>(n) >= items.size())
        return E_INVALIDARG;
    at = static_cast<size_t>(n);
    return S_OK;
}

// Passes a freshly made object on together with its first reference, so the caller must release
// it. With nowhere to put the object, that reference is dropped here, otherwise the object would
// leak.
template <class I> HRESULT handOut(I* object, I** out) {
    if (!out) {
        object->Release();
        return E_POINTER;
    }
    *out = object;
    return S_OK;
}

// The item an index stands for, handed out as the automation object `make` makes of it.
template <class I, class T, class NameOf, class Make>
HRESULT itemAt(const std::vector<T>& items, const VARIANT& index, NameOf nameOf, Make make, I** out) {
    // The index is resolved before make runs, so a bad index creates no object that would have to
    // be released again.
    size_t at = 0;
    if (HRESULT hr = position(items, index, nameOf, at); FAILED(hr))
        return hr;
    return handOut<I>(make(items[at]), out);
}

// Popups are looked up by the same form of the name that get_NameNoMnemonic returns, so a caller
// can feed that string back into Item.
std::wstring popupName(const std::shared_ptr<PopupDef>& popup) {
    return withoutMarks(popup->name);
}

// Compares pointers, not names: another definition that happens to carry the same group name does
// not bring an old object back to life. The toolbar and group objects ask this on each request
// instead of being told about an unload.
bool loaded(const std::shared_ptr<MenuGroupDef>& group) {
    const auto& groups = menuGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// ---- toolbars -------------------------------------------------------------------------------------------

class ToolbarItemObject : public DispatchObject<IAcadToolbarItem> {
public:
    // Keeps the button's id rather than a pointer or position, because buttons live by value in a
    // vector and move when others are inserted or erased.
    ToolbarItemObject(std::shared_ptr<MenuGroupDef> group, std::shared_ptr<ToolbarDef> toolbar,
                      std::wstring id)
        : group_(std::move(group)), toolbar_(std::move(toolbar)), id_(std::move(id)) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        KRS_ENTER("IAcadToolbarItem::get_Name", id_);
        const ToolbarButton* b = button();
        return b ? text(name, b->name) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_HelpString(BSTR* help) override {
        KRS_ENTER("IAcadToolbarItem::get_HelpString", id_);
        const ToolbarButton* b = button();
        return b ? text(help, b->helpString) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Macro(BSTR* macro) override {
        KRS_ENTER("IAcadToolbarItem::get_Macro", id_);
        const ToolbarButton* b = button();
        return b ? text(macro, b->macro) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Index(LONG* index) override {
        KRS_ENTER("IAcadToolbarItem::get_Index", id_);
        const ToolbarButton* b = button();
        // The position is the distance from the start of the vector, worked out at each call.
        // After the button at 0 is deleted, the one that answered 2 answers 1.
        return b ? number(index, static_cast<size_t>(b - toolbar_->buttons.data())) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Delete() override {
        KRS_ENTER("IAcadToolbarItem::Delete", id_);
        const ToolbarButton* b = button();
        if (!b)
            return E_FAIL;
        // Turns the pointer into an iterator by its offset. The erase invalidates b, so nothing
        // may read it afterwards; later calls on this object no longer find the id and answer
        // E_FAIL.
        toolbar_->buttons.erase(toolbar_->buttons.begin() + (b - toolbar_->buttons.data()));
        return S_OK;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadToolbarItem; }

private:
    // Finds the button afresh for each request. The pointer is good only until the toolbar's
    // button vector changes, so use it within the call and do not store it. Null means that the
    // group is unloaded or no button has this id.
    const ToolbarButton* button() const {
        if (!loaded(group_))
            return nullptr;
        for (const ToolbarButton& b : toolbar_->buttons)
            if (b.id == id_)
                return &b;
        return nullptr;
    }
    std::shared_ptr<MenuGroupDef> group_;
    std::shared_ptr<ToolbarDef> toolbar_;
    std::wstring id_;
};

// Shares the toolbar's definition with the group, so several objects for one toolbar see each
// other's changes at once. Holding the definition does not keep the toolbar in the group; alive()
// decides whether requests are still answered.
class ToolbarObject : public DispatchObject<IAcadToolbar> {
public:
    ToolbarObject(std::shared_ptr<MenuGroupDef> group, std::shared_ptr<ToolbarDef> toolbar)
        : group_(std::move(group)), toolbar_(std::move(toolbar)) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        KRS_ENTER("IAcadToolbar::get_Name", toolbar_->name);
        return alive() ? text(name, toolbar_->name) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
        KRS_ENTER("IAcadToolbar::put_Name", toolbar_->name);
        // Checked before the arguments, so a toolbar that is gone answers E_FAIL even when the
        // name is bad as well.
        if (!alive())
            return E_FAIL;
        if (!name || !*name)
            return E_INVALIDARG;
        // Only the name changes. The tag given at creation stays, so a toolbar added as "Draw" and
        // renamed still answers "ID_Draw" from get_TagString.
        toolbar_->name = name;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TagString(BSTR* tag) override {
        KRS_ENTER("IAcadToolbar::get_TagString", toolbar_->name);
        return alive() ? text(tag, toolbar_->tag) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* visible) override {
        KRS_ENTER("IAcadToolbar::get_Visible", toolbar_->name);
        if (!alive())
            return E_FAIL;
        if (!visible)
            return E_POINTER;
        *visible = toolbar_->visible ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) override {
        KRS_ENTER("IAcadToolbar::put_Visible", toolbar_->name);
        if (!alive())
            return E_FAIL;
        // Any value other than VARIANT_FALSE shows the toolbar, so a caller passing 1 instead of
        // VARIANT_TRUE (-1) gets the same result.
        toolbar_->visible = visible != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Top(LONG* top) override {
        KRS_ENTER("IAcadToolbar::get_Top", toolbar_->name);
        if (!alive())
            return E_FAIL;
        // A negative position is reported as 0, which also keeps the cast to the unsigned size_t
        // from wrapping. The stored value is not changed: after Float with top -20 the definition
        // holds -20 and this answers 0.
        return number(top, static_cast<size_t>(std::max(toolbar_->top, 0)));
    }
    HRESULT STDMETHODCALLTYPE get_Left(LONG* left) override {
        KRS_ENTER("IAcadToolbar::get_Left", toolbar_->name);
        if (!alive())
            return E_FAIL;
        return number(left, static_cast<size_t>(std::max(toolbar_->left, 0)));
    }
    HRESULT STDMETHODCALLTYPE get_Floating(VARIANT_BOOL* floating) override {
        KRS_ENTER("IAcadToolbar::get_Floating", toolbar_->name);
        if (!alive())
            return E_FAIL;
        if (!floating)
            return E_POINTER;
        *floating = toolbar_->floating ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Float(LONG top, LONG left, LONG rows) override {
        KRS_ENTER("IAcadToolbar::Float", toolbar_->name);
        if (!alive())
            return E_FAIL;
        // Refused before any field is written, so a bad row count leaves the toolbar's place and
        // floating state as they were.
        if (rows < 1)
            return E_INVALIDARG;
        toolbar_->floating = true;
        toolbar_->top = top;
        toolbar_->left = left;
        toolbar_->rows = rows;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        KRS_ENTER("IAcadToolbar::get_Count", toolbar_->name);
        return alive() ? number(count, toolbar_->buttons.size()) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadToolbarItem** item) override {
        KRS_ENTER("IAcadToolbar::Item", shown(index));
        if (!alive())
            return E_FAIL;
        // Buttons are matched by name, but the object made for the match is bound to the button's
        // id, so it keeps to that button even if others are inserted before it.
        return itemAt(
            toolbar_->buttons, index, [](const ToolbarButton& b) { return b.name; },
            [&](const ToolbarButton& b) { return new ToolbarItemObject(group_, toolbar_, b.id); }, item);
    }
    HRESULT STDMETHODCALLTYPE AddToolbarButton(VARIANT index, BSTR name, BSTR helpString, BSTR macro, VARIANT,
                                               IAcadToolbarItem** item) override {
        KRS_ENTER("IAcadToolbar::AddToolbarButton", name ? name : L"");
        if (!alive())
            return E_FAIL;
        if (!name || !*name)
            return E_INVALIDARG;
        // A variant that is not one of these integer types, a name included, becomes -1 and so
        // leads to the end of the toolbar.
        int64_t at = index.vt == VT_I2                           ? index.iVal
                     : (index.vt == VT_I4 || index.vt == VT_INT) ? index.lVal
                                                                 : -1;
        // The position may equal the size, which is the end. With 3 buttons, 1 inserts before the
        // second button, 3 appends, and 7 or -1 is brought to 3 and appends too. Without this the
        // iterator passed to insert could lie outside the vector.
        if (at < 0 || static_cast<size_t>(at) > toolbar_->buttons.size())
            at = static_cast<int64_t>(toolbar_->buttons.size());
        ToolbarButton button;
        // One counter for all toolbars, so two buttons added here never share an id: the first
        // gets ID_Button1, the next ID_Button2, whichever toolbar they go to. Deleting a button
        // does not free its number.
        static int serial = 0;
        button.id = L"ID_Button" + std::to_wstring(++serial);
        button.name = name;
        // Help string and macro are optional: a null BSTR is stored as empty text, since building
        // a wstring from a null pointer is not allowed.
        button.helpString = helpString ? helpString : L"";
        button.macro = macro ? macro : L"";
        toolbar_->buttons.insert(toolbar_->buttons.begin() + at, button);
        auto* object = new ToolbarItemObject(group_, toolbar_, button.id);
        // A null item is accepted here, unlike in handOut: the button has been added, and the
        // caller merely does not want its object.
        if (!item) {
            object->Release();
            return S_OK;
        }
        *item = object;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Delete() override {
        KRS_ENTER("IAcadToolbar::Delete", toolbar_->name);
        if (!alive())
            return E_FAIL;
        auto& list = group_->toolbars;
        // Takes the toolbar out of the group's list only. This object's own shared_ptr keeps the
        // definition in memory, so toolbar_->name can still be journaled by later calls, which
        // then fail in alive().
        list.erase(std::remove(list.begin(), list.end(), toolbar_), list.end());
        return S_OK;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadToolbar; }

private:
    // Both conditions are needed: an unloaded group may still list the toolbar, and a loaded group
    // may have had it deleted.
    bool alive() const {
        return loaded(group_) && std::find(group_->toolbars.begin(), group_->toolbars.end(), toolbar_) !=
                                     group_->toolbars.end();
    }
    std::shared_ptr<MenuGroupDef> group_;
    std::shared_ptr<ToolbarDef> toolbar_;
};

// Holds the group and no copy of its list, so counts and positions follow toolbars added or
// deleted through other objects.
class ToolbarsObject : public DispatchObject<IAcadToolbars> {
public:
    explicit ToolbarsObject(std::shared_ptr<MenuGroupDef> group) : group_(std::move(group)) {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        KRS_ENTER("IAcadToolbars::get_Count", group_->name);
        return loaded(group_) ? number(count, group_->toolbars.size()) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadToolbar** toolbar) override {
        KRS_ENTER("IAcadToolbars::Item", shown(index));
        if (!loaded(group_))
            return E_FAIL;
        return itemAt(
            group_->toolbars, index, [](const auto& t) { return t->name; },
            [&](const auto& t) { return new ToolbarObject(group_, t); }, toolbar);
    }
    HRESULT STDMETHODCALLTYPE Add(BSTR name, IAcadToolbar** toolbar) override {
        KRS_ENTER("IAcadToolbars::Add", name ? name : L"");
        if (!loaded(group_))
            return E_FAIL;
        if (!name || !*name)
            return E_INVALIDARG;
        // Names must be unique by sameName within this group; other groups are not looked at. The
        // check comes before anything is created, so a refusal leaves the list unchanged.
        for (const auto& t : group_->toolbars)
            if (sameName(t->name, name))
                return E_FAIL;
        auto added = std::make_shared<ToolbarDef>();
        added->name = name;
        // The tag is derived from the name: "Draw" gives "ID_Draw".
        added->tag = L"ID_" + std::wstring(name);
        added->visible = true;
        added->floating = true;
        // Added to the group before the object is made, because ToolbarObject answers only for
        // toolbars that the group lists.
        group_->toolbars.push_back(added);
        return handOut<IAcadToolbar>(new ToolbarObject(group_, added), toolbar);
    }

protected:
    const IID& ownIid() const override { return IID_IAcadToolbars; }

private:
    std::shared_ptr<MenuGroupDef> group_;
};

// ---- menus ------------------------------------------------------------------------------------------------

size_t countItems(const std::vector<MenuEntry>& items) {
    return items.size();
}

// Holds the popup itself and not its group, so one class serves both a group's Menus and the menu
// bar. The shared_ptr keeps the definition readable as long as this object exists.
class PopupMenuObject : public DispatchObject<IAcadPopupMenu> {
public:
    explicit PopupMenuObject(std::shared_ptr<PopupDef> popup) : popup_(std::move(popup)) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        KRS_ENTER("IAcadPopupMenu::get_Name", popup_->name);
        return text(name, popup_->name);
    }
    HRESULT STDMETHODCALLTYPE get_NameNoMnemonic(BSTR* name) override {
        KRS_ENTER("IAcadPopupMenu::get_NameNoMnemonic", popup_->name);
        return text(name, withoutMarks(popup_->name));
    }
    HRESULT STDMETHODCALLTYPE get_TagString(BSTR* tag) override {
        KRS_ENTER("IAcadPopupMenu::get_TagString", popup_->name);
        return text(tag, popup_->alias);
    }
    HRESULT STDMETHODCALLTYPE get_OnMenuBar(VARIANT_BOOL* onMenuBar) override {
        KRS_ENTER("IAcadPopupMenu::get_OnMenuBar", popup_->name);
        if (!onMenuBar)
            return E_POINTER;
        // Asked of the menu bar at each call and compared by identity, so another popup with the
        // same name on the bar does not count.
        const auto& bar = popupsOnMenuBar();
        *onMenuBar = std::find(bar.begin(), bar.end(), popup_) != bar.end() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        KRS_ENTER("IAcadPopupMenu::get_Count", popup_->name);
        return number(count, countItems(popup_->items));
    }

protected:
    const IID& ownIid() const override { return IID_IAcadPopupMenu; }

private:
    std::shared_ptr<PopupDef> popup_;
};

class PopupMenusObject : public DispatchObject<IAcadPopupMenus> {
public:
    explicit PopupMenusObject(std::shared_ptr<MenuGroupDef> group) : group_(std::move(group)) {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        KRS_ENTER("IAcadPopupMenus::get_Count", group_->name);
        return loaded(group_) ? number(count, group_->popups.size()) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadPopupMenu** menu) override {
        KRS_ENTER("IAcadPopupMenus::Item", shown(index));
        if (!loaded(group_))
            return E_FAIL;
        return itemAt(
            group_->popups, index, popupName, [](const auto& p) { return new PopupMenuObject(p); }, menu);
    }
    HRESULT STDMETHODCALLTYPE InsertMenuInMenuBar(BSTR name, VARIANT index) override {
        KRS_ENTER("IAcadPopupMenus::InsertMenuInMenuBar", name ? name : L"");
        if (!loaded(group_))
            return E_FAIL;
        std::shared_ptr<PopupDef> popup;
        // Matches the name as stored or with the marks removed on both sides, so either form that
        // a popup object reports can be passed. There is no break: of several matches the last one
        // in the group is taken. A null name matches nothing and ends in E_INVALIDARG.
        for (const auto& p : group_->popups)
            if (name && (sameName(p->name, name) || sameName(withoutMarks(p->name), withoutMarks(name))))
                popup = p;
        if (!popup)
            return E_INVALIDARG;
        const int64_t at = index.vt == VT_I2                           ? index.iVal
                           : (index.vt == VT_I4 || index.vt == VT_INT) ? index.lVal
                                                                       : -1;
        // A position is required here: a name or a missing index becomes -1 and is refused,
        // whereas AddToolbarButton would append.
        if (at < 0)
            return E_INVALIDARG;
        // The position is capped before it is narrowed to int: 50000 is handed on as 10000. Any
        // finer placing is left to insertInMenuBar.
        return insertInMenuBar(popup, static_cast<int>(std::min<int64_t>(at, 10000))) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE RemoveMenuFromMenuBar(VARIANT index) override {
        KRS_ENTER("IAcadPopupMenus::RemoveMenuFromMenuBar", shown(index));
        // The index counts along the whole menu bar, not within this group's popups, so 0 means
        // the first popup on the bar whichever group it came from.
        const auto& bar = popupsOnMenuBar();
        size_t at = 0;
        if (HRESULT hr = position(bar, index, popupName, at); FAILED(hr))
            return hr;
        return removeFromMenuBar(bar[at]) ? S_OK : E_FAIL;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadPopupMenus; }

private:
    std::shared_ptr<MenuGroupDef> group_;
};

// Has no state of its own: each call reads the host's menu bar, so objects from separate
// get_MenuBar calls give the same answers.
class MenuBarObject : public DispatchObject<IAcadMenuBar> {
public:
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        KRS_ENTER("IAcadMenuBar::get_Count", L"");
        return number(count, popupsOnMenuBar().size());
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadPopupMenu** menu) override {
        KRS_ENTER("IAcadMenuBar::Item", shown(index));
        return itemAt(
            popupsOnMenuBar(), index, popupName, [](const auto& p) { return new PopupMenuObject(p); }, menu);
    }

protected:
    const IID& ownIid() const override { return IID_IAcadMenuBar; }
};

// The entry to one group's popups and toolbars. The collections it hands out hold the group
// themselves and so outlive this object; an unload makes their counts and items fail just as it
// does here.
class MenuGroupObject : public DispatchObject<IAcadMenuGroup> {
public:
    explicit MenuGroupObject(std::shared_ptr<MenuGroupDef> group) : group_(std::move(group)) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        KRS_ENTER("IAcadMenuGroup::get_Name", group_->name);
        return loaded(group_) ? text(name, group_->name) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_MenuFileName(BSTR* fileName) override {
        KRS_ENTER("IAcadMenuGroup::get_MenuFileName", group_->name);
        return loaded(group_) ? text(fileName, group_->fileName) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Menus(IAcadPopupMenus** menus) override {
        KRS_ENTER("IAcadMenuGroup::get_Menus", group_->name);
        return loaded(group_) ? handOut<IAcadPopupMenus>(new PopupMenusObject(group_), menus) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Toolbars(IAcadToolbars** toolbars) override {
        KRS_ENTER("IAcadMenuGroup::get_Toolbars", group_->name);
        return loaded(group_) ? handOut<IAcadToolbars>(new ToolbarsObject(group_), toolbars) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Unload() override {
        KRS_ENTER("IAcadMenuGroup::Unload", group_->name);
        // No check with loaded() first: unloadMenuGroup's own result decides between S_OK and
        // E_FAIL. The group's name stays readable for the journal because group_ still holds the
        // definition.
        return unloadMenuGroup(group_) ? S_OK : E_FAIL;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadMenuGroup; }

private:
    std::shared_ptr<MenuGroupDef> group_;
};

// Reads the host's list of groups at each call, so a position may mean another group after a load
// or unload; a MenuGroupObject already handed out keeps to its own group.
class MenuGroupsObject : public DispatchObject<IAcadMenuGroups> {
public:
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        KRS_ENTER("IAcadMenuGroups::get_Count", L"");
        return number(count, menuGroups().size());
    }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadMenuGroup** group) override {
        KRS_ENTER("IAcadMenuGroups::Item", shown(index));
        return itemAt(
            menuGroups(), index, [](const auto& g) { return g->name; },
            [](const auto& g) { return new MenuGroupObject(g); }, group);
    }
    // The second argument is ignored. The group pointer is optional: without it the menu file is
    // still loaded and no object is made.
    HRESULT STDMETHODCALLTYPE Load(BSTR menuFileName, VARIANT, IAcadMenuGroup** group) override {
        KRS_ENTER("IAcadMenuGroups::Load", menuFileName ? menuFileName : L"");
        if (!menuFileName || !*menuFileName)
            return E_INVALIDARG;
        std::shared_ptr<MenuGroupDef> loadedGroup;
        // The loader's error code is passed on unchanged, and *group is not written in that case.
        if (HRESULT hr = loadMenuGroup(menuFileName, loadedGroup); FAILED(hr))
            return hr;
        if (!group)
            return S_OK;
        *group = new MenuGroupObject(loadedGroup);
        return S_OK;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadMenuGroups; }
};

// ---- preferences ------------------------------------------------------------------------------------------

class FilesObject : public DispatchObject<IAcadPreferencesFiles> {
public:
    HRESULT STDMETHODCALLTYPE get_SupportPath(BSTR* path) override {
        KRS_ENTER("IAcadPreferencesFiles::get_SupportPath", L"");
        return text(path, supportPath());
    }
    HRESULT STDMETHODCALLTYPE put_SupportPath(BSTR path) override {
        KRS_ENTER("IAcadPreferencesFiles::put_SupportPath", path ? path : L"");
        if (!path)
            return E_INVALIDARG;
        // Replaces the whole support path; to add a folder, a caller reads the path, extends it
        // and writes it back. An empty string is accepted and clears the path. The change shows
        // through each FilesObject, since none keeps a copy.
        supportPath() = path;
        return S_OK;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadPreferencesFiles; }
};

// Just a step on the way to the files object; it holds nothing, and a new FilesObject is made for
// each request.
class PreferencesObject : public DispatchObject<IAcadPreferences> {
public:
    HRESULT STDMETHODCALLTYPE get_Files(IAcadPreferencesFiles** files) override {
        KRS_ENTER("IAcadPreferences::get_Files", L"");
        return handOut<IAcadPreferencesFiles>(new FilesObject, files);
    }

protected:
    const IID& ownIid() const override { return IID_IAcadPreferences; }
};

// ---- documents and their objects
// ---------------------------------------------------------------------------

bool isOpen(AcApDocument* document) {
    bool found = false;
    AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
    for (; !it->done(); it->step())
        found = found || it->document() == document;
    delete it;
    return found;
}

// Stands for a database object by its id, not by a pointer, so the object behind it is looked up
// when a request needs it.
class ObjectObject : public DispatchObject<IAcadObject> {
public:
    explicit ObjectObject(AcDbObjectId id) : id_(id) {}
    HRESULT STDMETHODCALLTYPE get_ObjectID(LONG_PTR* objectId) override {
        KRS_ENTER("IAcadObject::get_ObjectID", L"");
        if (!objectId)
            return E_POINTER;
        *objectId = static_cast<LONG_PTR>(id_.asOldId());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Handle(BSTR* handle) override {
        KRS_ENTER("IAcadObject::get_Handle", L"");
        return text(handle, id_.handle().asText());
    }
    HRESULT STDMETHODCALLTYPE get_ObjectName(BSTR* className) override {
        KRS_ENTER("IAcadObject::get_ObjectName", L"");
        // The class name needs the object itself, so this fails when the id no longer leads to
        // one. The id and handle requests use only the id.
        auto* object = cadhost::db::resident<AcDbObject>(id_);
        return object ? text(className, object->isA()->name()) : E_FAIL;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadObject; }

private:
    AcDbObjectId id_;
};

// Keeps a plain pointer that does not hold the document open. Each use of document_ must therefore
// come after isOpen, as in the conditional returns below; reading the title first could touch a
// closed document.
class DocumentObject : public DispatchObject<IAcadDocument> {
public:
    explicit DocumentObject(AcApDocument* document) : document_(document) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        KRS_ENTER("IAcadDocument::get_Name", L"");
        return isOpen(document_) ? text(name, document_->docTitle()) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR* fullName) override {
        KRS_ENTER("IAcadDocument::get_FullName", L"");
        return isOpen(document_) ? text(fullName, document_->fileName()) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ObjectIdToObject(LONG_PTR objectId, IDispatch** object) override {
        KRS_ENTER("IAcadDocument::ObjectIdToObject", L"");
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The result has been set to null before this point, so each failure from here on leaves
        // the caller with null instead of an old pointer.
        if (!isOpen(document_))
            return E_FAIL;
        AcDbObjectId id;
        id.setFromOldId(static_cast<int64_t>(objectId));
        // The id arrives as a bare number, so it is checked before an object is made: not null,
        // from this document's own database, not erased, and leading to an object that can be had.
        // An id from another open drawing is refused with E_INVALIDARG. The order matters, since
        // the later tests ask more of the id than the null test does.
        if (id.isNull() || id.database() != document_->database() || id.isErased() ||
            !cadhost::db::resident<AcDbObject>(id))
            return E_INVALIDARG;
        *object = new ObjectObject(id);
        return S_OK;
    }

protected:
    const IID& ownIid() const override { return IID_IAcadDocument; }

private:
    AcApDocument* document_;
};

// The root from which scripts reach documents, menus and preferences. It has no data members, so
// sharing one instance among all callers mixes up no state.
class ApplicationObject : public DispatchObject<IAcadApplication> {
public:
    HRESULT STDMETHODCALLTYPE get_ActiveDocument(IAcadDocument** document) override {
        KRS_ENTER("IAcadApplication::get_ActiveDocument", L"");
        AcApDocument* active = acDocManager->mdiActiveDocument();
        if (!document)
            return E_POINTER;
        *document = active ? new DocumentObject(active) : nullptr;
        // With no active document the caller gets both a null pointer and E_FAIL, so testing
        // either one is enough.
        return active ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) override {
        KRS_ENTER("IAcadApplication::get_Caption", L"");
        // Holds 255 characters and the closing zero; a longer title is cut off. The buffer starts
        // zeroed, so a window without a title gives an empty caption.
        wchar_t title[256] = {};
        GetWindowTextW(adsw_acadMainWnd(), title, 256);
        return text(caption, title);
    }
    HRESULT STDMETHODCALLTYPE get_MenuBar(IAcadMenuBar** menuBar) override {
        KRS_ENTER("IAcadApplication::get_MenuBar", L"");
        return handOut<IAcadMenuBar>(new MenuBarObject, menuBar);
    }
    HRESULT STDMETHODCALLTYPE get_MenuGroups(IAcadMenuGroups** menuGroups) override {
        KRS_ENTER("IAcadApplication::get_MenuGroups", L"");
        return handOut<IAcadMenuGroups>(new MenuGroupsObject, menuGroups);
    }
    HRESULT STDMETHODCALLTYPE get_Preferences(IAcadPreferences** preferences) override {
        KRS_ENTER("IAcadApplication::get_Preferences", L"");
        return handOut<IAcadPreferences>(new PreferencesObject, preferences);
    }
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) override {
        KRS_ENTER("IAcadApplication::get_Version", L"");
        return text(version, acrxProductVersion());
    }

protected:
    const IID& ownIid() const override { return IID_IAcadApplication; }
};

// Made on the first request and deliberately held by a plain pointer, so no destructor runs on it
// at exit while other modules may still hold the interface.
ApplicationObject& application() {
    // One application object for the process; its count never reaches 0 here.
    static auto* object = new ApplicationObject;
    return *object;
}

} // namespace

IDispatch* AcadGetIDispatch(bool addReference) {
    record("AcadGetIDispatch()");
    // There is no HRESULT to carry an injected fault here, so whatever its value, it shows as a
    // null result.
    if (cadhost::takeFault("AcadGetIDispatch"))
        return nullptr;
    // With addReference the caller owes a Release; without it the pointer is only borrowed and
    // must not be released.
    if (addReference)
        application().AddRef();
    return &application();
}

IDispatch* AcApDocument::GetIDispatch(bool addReference) const {
    // Each call makes a new object, so two pointers for the same document may differ; compare
    // documents, not these pointers. The const_cast is needed because DocumentObject stores a
    // non-const pointer.
    IDispatch* object = new DocumentObject(const_cast<AcApDocument*>(this));
    if (!addReference) {
        // The caller does not take a reference: the document keeps the object alive.
        static std::map<const AcApDocument*, Held<IDispatch>>& kept =
            *new std::map<const AcApDocument*, Held<IDispatch>>;
        // One slot for each document address: a further call of this kind for the same document
        // puts its new object in place of the one kept before. The map itself is never destroyed,
        // so no kept object is released during static destruction at exit.
        kept[this] = Held<IDispatch>(object, false);
    }
    return object;
}

namespace cadhost::detail {
// The new object goes to the caller with its first reference, to be released by the caller. The id
// is not checked here, unlike in ObjectIdToObject; one that leads to no object shows up when
// get_ObjectName answers E_FAIL.
IDispatch* automationObjectOf(AcDbObjectId id) {
    return new ObjectObject(id);
}
} // namespace cadhost::detail
