/*
 * Shows, hides and queries the product's toolbars, adds a folder to the host's support path, and
 * loads the product's menu, all through the host's automation objects. Each public function runs
 * its body inside guarded, gets the application object, and then usually walks from menu groups to
 * the product's group and on to its toolbars, handing each one to a callback. A failed call is
 * handled in one of three ways: orStop abandons the whole operation by throwing, skipped passes
 * over one item, and logged only records it. References and strings are held in scope objects, so
 * they are also freed when a throw ends the walk.
 */
#include "ui/KrsHostMenus.h"

#include "automation.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsPlatformContext.h"
#include "kernel/KrsTextJoin.h"
#include "KRSTypes/KrsFailure.h"
#include "KRSTypes/KrsTrace.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cwchar>

namespace {

// One reference to an automation object, released at the end of its scope.
template <class T> struct ComRef {
    T* p = nullptr;
    ComRef() = default;
    // Copying is forbidden because two holders of one pointer would each call Release for a single
    // reference.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { reset(); }
    void reset() {
        if (p)
            p->Release();
        p = nullptr;
    }
    // The automation call writes straight into p, so the old reference is released first;
    // otherwise reusing the holder in a second call would leak it.
    T** out() {
        reset();
        return &p;
    }
};

// A BSTR taken from an automation call, freed at the end of its scope.
struct BstrText {
    BSTR value = nullptr;
    ~BstrText() { SysFreeString(value); }
    // Frees the previous string before the call overwrites the pointer; SysFreeString accepts
    // null, so a first use needs no test.
    BSTR* out() {
        SysFreeString(value);
        value = nullptr;
        return &value;
    }
    // A null BSTR stands for an empty string, so callers can compare or search the result without
    // testing for null. The pointer is valid only while this holder lives and is not refilled.
    const wchar_t* text() const { return value ? value : L""; }
};

// The automation failure kinds and what they do to the walk.
struct Stop {
    // Thrown by orStop after the failure is logged. guarded catches it without reading hr, so the
    // caller of a public function sees E_FAIL and the original code is found only in the log.
    HRESULT hr;
};

void logFailure(const wchar_t* kind, HRESULT hr, const wchar_t* call, bool warning = false) {
    KrsStringW text;
    text.Format(L"%s marco, expr:%s ", kind, call);
    if (warning)
        krsLogWarning(hr, text, __FILE__, __LINE__);
    else
        krsLogError(hr, text, __FILE__, __LINE__);
}
// The walk stops: the operation ends with its "failed" trace.
void orStop(HRESULT hr, const wchar_t* call) {
    if (FAILED(hr)) {
        logFailure(L"ERRTHROW2", hr, call);
        throw Stop{hr};
    }
}
// The item is skipped: true when the caller goes on to the next one.
bool skipped(HRESULT hr, const wchar_t* call) {
    if (FAILED(hr))
        logFailure(L"ERRCONTINUE2", hr, call);
    return FAILED(hr);
}
// Only logged.
bool logged(HRESULT hr, const wchar_t* call) {
    if (FAILED(hr))
        logFailure(L"LOGERR2", hr, call);
    return FAILED(hr);
}

// A result of 0 means equal, so toolbar and group names match whatever their case.
bool sameNoCase(const wchar_t* a, const wchar_t* b) {
    return KrsStringW(a).CompareNoCase(b) == 0;
}

// The product menu group's name: the context's text with every blank as "_".
KrsStringW productGroupName() {
    // For example, a context text of "My Tools" gives "My_Tools", which is the form compared with
    // the names of the loaded groups.
    KrsStringW name = krsContextText(KRS_TEXT_MENU_GROUP);
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] == L' ')
            name[i] = L'_';
    return name;
}

// The false argument asks for the dispatch pointer without an added reference, so it is not
// released here. The reference that app releases later is the one QueryInterface adds.
bool application(ComRef<IAcadApplication>& app) {
    IDispatch* dispatch = AcadGetIDispatch(false);
    return dispatch &&
           SUCCEEDED(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(app.out())));
}

// Calls visit(group) for each loaded menu group that is the product's; visit answers false to stop.
template <class Visit> void forEachProductGroup(IAcadApplication* app, Visit visit) {
    const KrsStringW groupName = productGroupName();
    krsTraceW(krsJoin(L"MenuName:", groupName), __FILE__, __LINE__);
    ComRef<IAcadMenuGroups> pMenuGroups;
    // Without the collection or its count there is nothing to walk, so these failures stop the
    // operation, while a failure on a single group below only skips that group.
    orStop(app->get_MenuGroups(pMenuGroups.out()), L"pAcad.p->get_MenuGroups(&pMenuGroups.p)");
    LONG lGroupsCount = 0;
    orStop(pMenuGroups.p->get_Count(&lGroupsCount), L"pMenuGroups.p->get_Count(&lGroupsCount)");
    for (LONG i = 0; i < lGroupsCount; ++i) {
        ComRef<IAcadMenuGroup> pMenuGroup;
        if (skipped(pMenuGroups.p->Item(_variant_t(i, VT_I4), pMenuGroup.out()),
                    L"pMenuGroups.p->Item(_variant_t(i, VT_I4), &pMenuGroup.p)"))
            continue;
        BstrText bstrName;
        if (skipped(pMenuGroup.p->get_Name(bstrName.out()), L"pMenuGroup.p->get_Name(&bstrName)"))
            continue;
        // A ZWCAD build also accepts the group name "ZAV2", so more than one loaded group can
        // match; the walk goes on through them until visit answers false.
        const bool product = sameNoCase(bstrName.text(), groupName) ||
                             (krsIsZwcadBuild() && sameNoCase(bstrName.text(), L"ZAV2"));
        if (product && !visit(pMenuGroup.p))
            return;
    }
}

// Calls visit(toolbar, name or tag) for each toolbar of the product group(s); visit answers false to stop.
template <class Visit> void forEachProductToolbar(IAcadApplication* app, bool byName, Visit visit) {
    // The inner callback passes the visitor's false on to the group walk, so one false ends both
    // loops. A stop thrown here leaves both walks and is caught in guarded.
    forEachProductGroup(app, [&](IAcadMenuGroup* pMenuGroup) {
        ComRef<IAcadToolbars> pToolbars;
        orStop(pMenuGroup->get_Toolbars(pToolbars.out()), L"pMenuGroup.p->get_Toolbars(&pToolbars.p)");
        LONG lCount = 0;
        orStop(pToolbars.p->get_Count(&lCount), L"pToolbars.p->get_Count(&lCount)");
        for (LONG j = 0; j < lCount; ++j) {
            ComRef<IAcadToolbar> pToolbar;
            if (skipped(pToolbars.p->Item(_variant_t(j, VT_I4), pToolbar.out()),
                        L"pToolbars.p->Item(_variant_t(j, VT_I4), &pToolbar)"))
                continue;
            // Declared inside the loop, so the text given to visit is freed at the end of each
            // pass; a visitor that needs it longer must copy it.
            BstrText bstrName;
            if (byName) {
                if (skipped(pToolbar.p->get_Name(bstrName.out()), L"pToolbar.p->get_Name(&bstrName)"))
                    continue;
            } else if (skipped(pToolbar.p->get_TagString(bstrName.out()),
                               L"pToolbar.p->get_TagString(&bstrName)")) {
                continue;
            }
            if (!visit(pToolbar.p, bstrName.text()))
                return false;
        }
        return true;
    });
}

// The failure is logged but also returned, so callers can report it while their walk continues.
HRESULT putVisible(IAcadToolbar* pToolbar, bool bShow) {
    const HRESULT hr = pToolbar->put_Visible(bShow ? VARIANT_TRUE : VARIANT_FALSE);
    logged(hr, L"pToolbar.p->put_Visible(bShow ? VARIANT_TRUE : VARIANT_FALSE)");
    return hr;
}

// Runs an operation; an unexpected failure is traced with the operation's text and gives E_FAIL.
template <class Body> HRESULT guarded(const wchar_t* failedText, Body body) {
    // The catch takes everything, both Stop and the _com_error that _variant_t and _bstr_t can
    // throw, so no exception leaves the public functions. Codes returned normally by the body pass
    // through unchanged.
    try {
        return body();
    } catch (...) {
        krsTraceW(failedText, __FILE__, __LINE__);
        return E_FAIL;
    }
}

HRESULT showToolbar(IAcadApplication* app, const wchar_t* name, bool show, bool byName, bool floating) {
    // Stays E_INVALIDARG when no toolbar matches. With several matches every one is set, and the
    // result is that of the last.
    HRESULT result = E_INVALIDARG;
    forEachProductToolbar(app, byName, [&](IAcadToolbar* toolbar, const wchar_t* toolbarName) {
        if (!sameNoCase(name, toolbarName))
            return true;
        VARIANT_BOOL visible = VARIANT_FALSE;
        // Only a toolbar that is hidden at the moment is floated; one already on screen keeps its
        // place, docked or not. Visibility is queried only when both show and floating are set.
        if (show && floating && SUCCEEDED(toolbar->get_Visible(&visible)) && visible == VARIANT_FALSE) {
            LONG top = 0;
            LONG left = 0;
            toolbar->get_Top(&top);
            toolbar->get_Left(&left);
            // Uses the position just read, so the toolbar floats where it reports itself to be, in
            // one row.
            toolbar->Float(top, left, 1);
        }
        result = putVisible(toolbar, show);
        return true;
    });
    return result;
}

} // namespace

HRESULT KrShowToolbar(const wchar_t* name, bool show, bool byName, bool floating) {
    return guarded(L"KrShowToolbar() failed", [&] {
        ComRef<IAcadApplication> app;
        if (!application(app))
            return E_FAIL;
        return showToolbar(app.p, name ? name : L"", show, byName, floating);
    });
}

HRESULT KrShowAllToolbars(bool show) {
    return guarded(L"KrShowAllToolbars() failed", [&] {
        ComRef<IAcadApplication> app;
        if (!application(app))
            return E_FAIL;
        // With no product toolbar the answer is S_OK, unlike showToolbar, since no particular one
        // was asked for. Otherwise it is the last toolbar's result.
        HRESULT result = S_OK;
        forEachProductToolbar(app.p, true, [&](IAcadToolbar* toolbar, const wchar_t*) {
            result = putVisible(toolbar, show);
            return true;
        });
        return result;
    });
}

// The result of guarded is dropped, so false means hidden, not found or failed alike. The first
// match decides, because the visitor then ends the walk.
bool KrGetToolbarVisible(const wchar_t* name, bool byName) {
    bool visible = false;
    guarded(L"KrGetToolbarVisible() failed", [&] {
        ComRef<IAcadApplication> app;
        if (!application(app))
            return E_FAIL;
        forEachProductToolbar(app.p, byName, [&](IAcadToolbar* pToolbar, const wchar_t* toolbarName) {
            if (!sameNoCase(name ? name : L"", toolbarName))
                return true;
            VARIANT_BOOL b = VARIANT_FALSE;
            if (!logged(pToolbar->get_Visible(&b), L"pToolbar.p->get_Visible(&b)"))
                visible = b != VARIANT_FALSE;
            return false;
        });
        return S_OK;
    });
    return visible;
}

HRESULT krsAddToSupportPath(const wchar_t* folder) {
    return guarded(L"KrLoadMenu() failed", [&] {
        ComRef<IAcadApplication> pAcad;
        if (!application(pAcad))
            return E_FAIL;
        ComRef<IAcadPreferences> pPreferences;
        orStop(pAcad.p->get_Preferences(pPreferences.out()), L"pAcad.p->get_Preferences(&pPreferences.p)");
        ComRef<IAcadPreferencesFiles> pFiles;
        orStop(pPreferences.p->get_Files(pFiles.out()), L"pPreferences.p->get_Files(&pFiles.p)");
        BstrText bstrName;
        orStop(pFiles.p->get_SupportPath(bstrName.out()), L"pFiles.p->get_SupportPath(&bstrName)");
        const wchar_t* added = folder ? folder : L"";
        // A folder whose text already occurs in the path is not added again, so repeated calls do
        // not lengthen it. A null folder becomes an empty text, which wcsstr finds at once, and
        // the path stays as it is.
        if (std::wcsstr(bstrName.text(), added))
            return S_OK;
        const KrsStringW path = krsJoin(bstrName.text(), L";", added);
        const _bstr_t stNewPrefs(path);
        orStop(pFiles.p->put_SupportPath(stNewPrefs.GetBSTR()), L"pFiles.p->put_SupportPath(stNewPrefs)");
        return S_OK;
    });
}

// Loads the menu only if no product group is present yet, but the toolbars are shown and the menus
// inserted in either case. Once the group is at hand, a failure while listing or inserting its
// menus is logged and the answer is still S_OK.
HRESULT KrLoadMenu() {
    return guarded(L"KrLoadMenu() failed", [&] {
        ComRef<IAcadApplication> pAcad;
        if (!application(pAcad))
            return E_FAIL;
        ComRef<IAcadMenuGroup> pMenuGroup;
        // The walk releases its own reference when the pass ends, so one is added here for
        // pMenuGroup to keep and release. Answering false keeps the first matching group.
        forEachProductGroup(pAcad.p, [&](IAcadMenuGroup* group) {
            group->AddRef();
            *pMenuGroup.out() = group;
            return false;
        });
        // Load fills pMenuGroup or stops the operation, so everything below can rely on a group
        // being there.
        if (!pMenuGroup.p) {
            KrsStringW stMenuSource;
            if (IKrContext* context = gpKrContext)
                context->GetMenuSource(&stMenuSource);
            krsTraceW(krsJoin(L"Loading menu:", stMenuSource), __FILE__, __LINE__);
            ComRef<IAcadMenuGroups> pMenuGroups;
            orStop(pAcad.p->get_MenuGroups(pMenuGroups.out()), L"pAcad.p->get_MenuGroups(&pMenuGroups.p)");
            const _bstr_t source(stMenuSource);
            orStop(pMenuGroups.p->Load(source.GetBSTR(), _variant_t(0L, VT_I4), pMenuGroup.out()),
                   L"pMenuGroups.p->Load(stMenuSource, _variant_t(0l, VT_I4), &pMenuGroup.p)");
        }
        // The results are ignored, so a menu without one of these toolbars still loads. This comes
        // after the load because showToolbar finds toolbars through the loaded groups.
        showToolbar(pAcad.p, L"Main", true, false, false);
        showToolbar(pAcad.p, L"Addon", true, false, false);

        // The names are copied out first and the insertion below works from this list, so the
        // collection is not walked while its menus are being put on the bar.
        KrsArray<KrsStringW> menus;
        {
            ComRef<IAcadPopupMenus> pAPMs;
            LONG lCount = 0;
            if (!logged(pMenuGroup.p->get_Menus(pAPMs.out()), L"pMenuGroup.p->get_Menus(&pAPMs)") &&
                !logged(pAPMs.p->get_Count(&lCount), L"pAPMs->get_Count(&lCount)")) {
                for (LONG i = 0; i < lCount; ++i) {
                    ComRef<IAcadPopupMenu> pAPM;
                    if (logged(pAPMs.p->Item(_variant_t(i, VT_I4), pAPM.out()),
                               L"pAPMs.p->Item(_variant_t((long)i, VT_I4), &pAPM)"))
                        continue;
                    BstrText name;
                    if (SUCCEEDED(pAPM.p->get_Name(name.out())))
                        menus.Add(KrsStringW(name.text()));
                }
            }
        }
        ComRef<IAcadPopupMenus> pAcadPopupMenus;
        if (logged(pMenuGroup.p->get_Menus(pAcadPopupMenus.out()),
                   L"pMenuGroup.p->get_Menus(&pAcadPopupMenus.p)"))
            return S_OK;
        // Used as the first position only when the menu bar or its count cannot be read.
        LONG lPos = 10;
        ComRef<IAcadMenuBar> pAcadMenuBar;
        LONG barCount = 0;
        if (!logged(pAcad.p->get_MenuBar(pAcadMenuBar.out()), L"pAcad.p->get_MenuBar(&pAcadMenuBar)") &&
            SUCCEEDED(pAcadMenuBar.p->get_Count(&barCount)))
            lPos = barCount - 1;
        // Adding i keeps the menus in the group's order: with 8 menus on the bar lPos is 7, and
        // three product menus go to positions 7, 8 and 9. A refused insertion is logged as a
        // warning and the next menu is still tried.
        for (int i = 0; i < menus.GetSize(); ++i) {
            const _bstr_t menu(menus[i]);
            const HRESULT hr =
                pAcadPopupMenus.p->InsertMenuInMenuBar(menu.GetBSTR(), _variant_t(lPos + i, VT_I4));
            if (FAILED(hr))
                logFailure(
                    L"LOGWARN2", hr,
                    L"pAcadPopupMenus.p->InsertMenuInMenuBar(_bstr_t(menus[i]), _variant_t(lPos + i, VT_I4))",
                    true);
        }
        return S_OK;
    });
}
