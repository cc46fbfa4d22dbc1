// The host's automation object model: the application with its preferences (the support path), its
// menu groups (their popup menus and toolbars, loaded from menu files), the menu bar and the active
// document. Objects are reached from AcadGetIDispatch through QueryInterface; indexes are VT_I2 or
// VT_I4 from 0, or VT_BSTR names. Every call can be made to fail with the HRESULT a test asks for
// (cadhost::injectFault("IAcadToolbar::put_Visible", E_FAIL), or with the first argument:
// "IAcadMenuGroups::Item:0").
#pragma once

#include "oleauto_variant.h"

struct IAcadApplication;
struct IAcadDocument;
struct IAcadMenuGroups;
struct IAcadMenuGroup;
struct IAcadMenuBar;
struct IAcadPopupMenus;
struct IAcadPopupMenu;
struct IAcadToolbars;
struct IAcadToolbar;
struct IAcadToolbarItem;
struct IAcadPreferences;
struct IAcadPreferencesFiles;

extern const IID IID_IAcadApplication;
extern const IID IID_IAcadDocument;
extern const IID IID_IAcadObject;
extern const IID IID_IAcadMenuGroups;
extern const IID IID_IAcadMenuGroup;
extern const IID IID_IAcadMenuBar;
extern const IID IID_IAcadPopupMenus;
extern const IID IID_IAcadPopupMenu;
extern const IID IID_IAcadToolbars;
extern const IID IID_IAcadToolbar;
extern const IID IID_IAcadToolbarItem;
extern const IID IID_IAcadPreferences;
extern const IID IID_IAcadPreferencesFiles;

// The application object (with a reference when `addReference`).
IDispatch* AcadGetIDispatch(bool addReference);

struct IAcadApplication : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_ActiveDocument(IAcadDocument** document) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MenuBar(IAcadMenuBar** menuBar) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MenuGroups(IAcadMenuGroups** menuGroups) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Preferences(IAcadPreferences** preferences) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) = 0;

protected:
    ~IAcadApplication() = default;
};

struct IAcadPreferences : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Files(IAcadPreferencesFiles** files) = 0;

protected:
    ~IAcadPreferences() = default;
};

// The support path: folders separated by ';'.
struct IAcadPreferencesFiles : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_SupportPath(BSTR* path) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SupportPath(BSTR path) = 0;

protected:
    ~IAcadPreferencesFiles() = default;
};

struct IAcadMenuGroups : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadMenuGroup** group) = 0;
    // Loads a menu file (a path, or a name found on the support path); E_INVALIDARG when there is
    // no such file, E_FAIL when it is no menu file or its group is loaded already.
    virtual HRESULT STDMETHODCALLTYPE Load(BSTR menuFileName, VARIANT baseMenu, IAcadMenuGroup** group) = 0;

protected:
    ~IAcadMenuGroups() = default;
};

struct IAcadMenuGroup : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MenuFileName(BSTR* fileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Menus(IAcadPopupMenus** menus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Toolbars(IAcadToolbars** toolbars) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unload() = 0;

protected:
    ~IAcadMenuGroup() = default;
};

// The popup menus shown on the menu bar.
struct IAcadMenuBar : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadPopupMenu** menu) = 0;

protected:
    ~IAcadMenuBar() = default;
};

// The popup menus of a menu group.
struct IAcadPopupMenus : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadPopupMenu** menu) = 0;
    // Puts the group's popup of that name on the menu bar at the position (VT_I2 or VT_I4; beyond the
    // end appends). E_INVALIDARG for a name the group has not, E_FAIL when it is there already.
    virtual HRESULT STDMETHODCALLTYPE InsertMenuInMenuBar(BSTR menuName, VARIANT index) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveMenuFromMenuBar(VARIANT index) = 0;

protected:
    ~IAcadPopupMenus() = default;
};

struct IAcadPopupMenu : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NameNoMnemonic(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TagString(BSTR* tag) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OnMenuBar(VARIANT_BOOL* onMenuBar) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;

protected:
    ~IAcadPopupMenu() = default;
};

struct IAcadToolbars : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadToolbar** toolbar) = 0;
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR toolbarName, IAcadToolbar** toolbar) = 0;

protected:
    ~IAcadToolbars() = default;
};

struct IAcadToolbar : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TagString(BSTR* tag) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Top(LONG* top) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Left(LONG* left) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Floating(VARIANT_BOOL* floating) = 0;
    // Floats the toolbar at a screen position in rows of buttons.
    virtual HRESULT STDMETHODCALLTYPE Float(LONG top, LONG left, LONG rows) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(VARIANT index, IAcadToolbarItem** item) = 0;
    // A button at the index (beyond the end appends) with its macro.
    virtual HRESULT STDMETHODCALLTYPE AddToolbarButton(VARIANT index, BSTR name, BSTR helpString, BSTR macro,
                                                       VARIANT flyoutButton, IAcadToolbarItem** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;

protected:
    ~IAcadToolbar() = default;
};

struct IAcadToolbarItem : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HelpString(BSTR* helpString) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Macro(BSTR* macro) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Index(LONG* index) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;

protected:
    ~IAcadToolbarItem() = default;
};

struct IAcadDocument : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FullName(BSTR* fullName) = 0;
    // The automation object of a database object by its old id (AcDbObjectId::asOldId).
    virtual HRESULT STDMETHODCALLTYPE ObjectIdToObject(LONG_PTR objectId, IDispatch** object) = 0;

protected:
    ~IAcadDocument() = default;
};

// The automation object of a database object.
struct IAcadObject : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_ObjectID(LONG_PTR* objectId) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handle(BSTR* handle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ObjectName(BSTR* className) = 0;

protected:
    ~IAcadObject() = default;
};
