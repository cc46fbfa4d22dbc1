// SHOWTB, TBSTATE, ADDBUTTON, vqAddToolbarButton, ZOOMTO and EDITTAB.
#include "ui_services_commands.h"
#include "native_services_commands.h"
#include "result_text.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrsNativeView.h"
#include "KRSTypes/krsCmd.h"
#include "KrTypGlobals.h"
#include "automation.h"
#include "host_api.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Part of readText's parameter type, so each buffer passed to it must have exactly this length.
constexpr size_t kAnswerLength = 256;

void print(const KrsStringW& text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// Takes ownership of the string and frees it, so call it once for each string received. Null gives
// an empty text, which covers getters that failed.
std::wstring takeText(BSTR value) {
    std::wstring text = value ? value : L"";
    SysFreeString(value);
    return text;
}

// Owns one reference and releases it on every way out of a scope. Copying is deleted because two
// owners would release the same reference twice.
template <class T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p)
            p->Release();
    }
    // For a call that fills in a pointer with a reference. It does not release a pointer already
    // held, so use it once for each Ref.
    T** out() { return &p; }
};

// Calls visit(group name, toolbar) for each toolbar of each loaded menu group but the host's own.
template <class Visit> void forEachToolbar(Visit visit) {
    Ref<IAcadApplication> app;
    Ref<IAcadMenuGroups> groups;
    LONG groupCount = 0;
    // The argument false asks for no added reference, so this pointer is not released here.
    IDispatch* dispatch = AcadGetIDispatch(false);
    // The order matters: each call uses the pointer that the one before it filled in, and the
    // first failure stops the chain.
    if (!dispatch ||
        FAILED(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(app.out()))) ||
        FAILED(app.p->get_MenuGroups(groups.out())) || FAILED(groups.p->get_Count(&groupCount)))
        return;
    // Items are counted from 0. The holders are declared inside the loop so that each turn
    // releases its own group and toolbars.
    for (LONG i = 0; i < groupCount; ++i) {
        Ref<IAcadMenuGroup> group;
        Ref<IAcadToolbars> toolbars;
        BSTR name = nullptr;
        LONG count = 0;
        if (FAILED(groups.p->Item(_variant_t(i, VT_I4), group.out())) || FAILED(group.p->get_Name(&name)))
            continue;
        // Taken before the tests below, so the string is freed even when the group is skipped.
        const std::wstring groupName = takeText(name);
        if (groupName == L"ACAD" || FAILED(group.p->get_Toolbars(toolbars.out())) ||
            FAILED(toolbars.p->get_Count(&count)))
            continue;
        for (LONG j = 0; j < count; ++j) {
            Ref<IAcadToolbar> toolbar;
            // The visitor only borrows the toolbar: its reference is released right after the
            // call, so a visitor must not keep the pointer.
            if (SUCCEEDED(toolbars.p->Item(_variant_t(j, VT_I4), toolbar.out())))
                visit(groupName, toolbar.p);
        }
    }
}

// An empty answer counts as a refusal, just like a cancel. With allowSpaces at 0 a space ends the
// input, as Enter does.
bool readText(const wchar_t* prompt, wchar_t (&answer)[kAnswerLength], int allowSpaces = 0) {
    return acedGetString(allowSpaces, prompt, answer, kAnswerLength) == RTNORM && answer[0];
}

// SHOWTB: a toolbar name and 1 (show) or 0 (hide), matched by name without floating.
void showToolbarCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    wchar_t name[kAnswerLength] = {};
    int show = 1;
    // Enter alone at the number prompt does not return RTNORM, so it ends the command instead of
    // taking the preset 1. Any number but 0 means show, for example 2.
    if (!gate || !readText(L"\nToolbar name: ", name, 1) ||
        acedGetInt(L"\nShow (1) or hide (0): ", &show) != RTNORM)
        return;
    KrsStringW text;
    text.Format(L"%s %s: %s", show ? L"Show" : L"Hide", name,
                static_cast<const wchar_t*>(resultText(gate->ShowToolbar(name, show != 0, true, false))));
    print(text);
}

// TBSTATE: every toolbar of the loaded menu groups but the host's: shown or hidden, and its buttons.
void toolbarStateCommand(void*) {
    forEachToolbar([](const std::wstring& group, IAcadToolbar* toolbar) {
        // The values are preset because the getters' results are not checked: one that fails
        // leaves an empty text, "hidden" or no buttons in the report.
        BSTR name = nullptr;
        BSTR tag = nullptr;
        VARIANT_BOOL visible = VARIANT_FALSE;
        LONG count = 0;
        toolbar->get_Name(&name);
        toolbar->get_TagString(&tag);
        toolbar->get_Visible(&visible);
        toolbar->get_Count(&count);
        const std::wstring line = group + L" toolbar \"" + takeText(name) + L"\" [" + takeText(tag) + L"]: " +
                                  (visible != VARIANT_FALSE ? L"shown" : L"hidden");
        print(line.c_str());
        for (LONG i = 0; i < count; ++i) {
            Ref<IAcadToolbarItem> item;
            BSTR itemName = nullptr;
            BSTR macro = nullptr;
            if (FAILED(toolbar->Item(_variant_t(i, VT_I4), item.out())))
                continue;
            item.p->get_Name(&itemName);
            item.p->get_Macro(&macro);
            const std::wstring button = L"  button \"" + takeText(itemName) + L"\" runs " + takeText(macro);
            print(button.c_str());
        }
    });
}

// ADDBUTTON: a button name and a platform command, through the native gate (with the product's prefix).
void addButtonCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    wchar_t button[kAnswerLength] = {};
    wchar_t command[kAnswerLength] = {};
    // The gate is tested first, so without one the user is not asked anything.
    if (!gate || !readText(L"\nButton name: ", button, 1) || !readText(L"\nPlatform command: ", command, 1))
        return;
    KrsStringW text;
    text.Format(L"Add button: %s", static_cast<const wchar_t*>(
                                       resultText(gate->AddToolbarButton(button, command, true, nullptr))));
    print(text);
}

// vqAddToolbarButton: what the platform core does with the native gate's button line: the toolbar,
// button and macro (the menu group name last) become a button at the end of that toolbar.
void vqAddToolbarButtonCommand(void*) {
    wchar_t toolbarName[kAnswerLength] = {};
    wchar_t button[kAnswerLength] = {};
    wchar_t macro[kAnswerLength] = {};
    wchar_t group[kAnswerLength] = {};
    // The prompts must keep this order, since a command line that drives the command supplies its
    // answers by position. The group is read without spaces, so a space after it also ends the
    // input.
    if (!readText(L"\nToolbar: ", toolbarName, 1) || !readText(L"\nButton: ", button, 1) ||
        !readText(L"\nMacro: ", macro, 1) || !readText(L"\nMenu group: ", group))
        return;
    // forEachToolbar cannot be stopped early, so this flag keeps a second toolbar of the same name
    // from getting the button as well.
    bool added = false;
    forEachToolbar([&](const std::wstring&, IAcadToolbar* toolbar) {
        BSTR name = nullptr;
        toolbar->get_Name(&name);
        if (added || takeText(name) != toolbarName)
            return;
        Ref<IAcadToolbarItem> item;
        _variant_t flyout(false);
        // Index 1000 lies beyond the buttons of an ordinary toolbar, which puts the new one at the
        // end. The button's name also serves as its help text. The temporary strings live until
        // the call has returned.
        added = SUCCEEDED(toolbar->AddToolbarButton(_variant_t(1000L, VT_I4), _bstr_t(button).GetBSTR(),
                                                    _bstr_t(button).GetBSTR(), _bstr_t(macro).GetBSTR(),
                                                    flyout, item.out()));
    });
    const std::wstring text = std::wstring(L"Button \"") + button + L"\" on \"" + toolbarName + L"\": " +
                              (added ? L"added" : L"no such toolbar");
    print(text.c_str());
}

// The caller owns the returned view and must release it. Null means that there is no documents
// manager, no active document or no view.
IKrsNativeView* activeView() {
    IKrDocumentsManager* documents = gpKrDocManager;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = documents ? documents->getActiveDocument() : nullptr;
    IKrsNativeView* view = nullptr;
    if (!document || FAILED(document->getView(&view)))
        return nullptr;
    return view;
}

// The box around the objects' own boxes (the platform objects the native gate gives for them).
bool boxAround(IKrNativeGate* gate, const krsWorkIDArray& ids, _krsBoundBlock& around) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The limits start inside out, so the first corner replaces both: any finite number is below
    // plus infinity and above minus infinity.
    KrGePoint3d low(inf, inf, inf), high(-inf, -inf, -inf);
    bool any = false;
    for (int i = 0; i < ids.GetSize(); ++i) {
        IKrObject* object = gate->QueryObject(ids[i]);
        MComQIPtr<IKrDbEntity> entity(object);
        // The smart pointer holds its own reference, so the one from QueryObject is given back at
        // once. An object that is no entity leaves the pointer empty and is skipped below.
        if (object)
            object->Release();
        _krsBoundBlock box;
        if (!entity || FAILED(entity->getBoundingBox(box)) || !box.m_bValid)
            continue;
        // The three bits of the number choose which axes are added to the base: 0 is the base
        // itself, and 5, binary 101, is the base plus the X and Z axes. All eight corners are
        // needed because a box's axes may be tilted, so no two of them are sure to hold the
        // extremes.
        for (int corner = 0; corner < 8; ++corner) {
            KrGePoint3d p = box.m_base;
            if (corner & 1)
                p = p + box.m_axisX;
            if (corner & 2)
                p = p + box.m_axisY;
            if (corner & 4)
                p = p + box.m_axisZ;
            // Z is set to 0, so the collected box is flat and lies in the XY plane.
            low = KrGePoint3d(std::min(low.x, p.x), std::min(low.y, p.y), 0);
            high = KrGePoint3d(std::max(high.x, p.x), std::max(high.y, p.y), 0);
        }
        any = true;
    }
    // Without a single valid box the limits are still infinite, so the result is left untouched.
    if (!any)
        return false;
    around.m_bValid = true;
    around.m_bOrtho = true;
    around.m_base = low;
    // The axes are whole edges, not unit vectors: a low corner of (2, 3) and a high one of (12, 7)
    // give (10, 0, 0) and (0, 4, 0).
    around.m_axisX = KrGeVector3d(high.x - low.x, 0, 0);
    around.m_axisY = KrGeVector3d(0, high.y - low.y, 0);
    around.m_axisZ = KrGeVector3d(0, 0, 0);
    return true;
}

void printPixel(IKrsNativeView* view, const wchar_t* what, const KrGePoint3d& point) {
    int pixel[2] = {};
    view->tfmW2DC(point, pixel);
    KrsStringW text;
    text.Format(L"%s at pixel %d,%d", what, pixel[0], pixel[1]);
    print(text);
}

// ZOOMTO: objects and a factor (0: centred, height kept); the view frames them. The box's corners in
// window pixels before and after tell what the view shows.
void zoomToCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    krsWorkIDArray ids;
    double factor = 1;
    if (!gate || !chooseObjects(gate, ids) || acedGetReal(L"\nFactor: ", &factor) != RTNORM)
        return;
    _krsBoundBlock box;
    IKrsNativeView* view = activeView();
    // The view is tested separately on the way out because it may exist although no box was found,
    // and its reference then still has to be released.
    if (!view || !boxAround(gate, ids, box)) {
        print(L"No view or no box.");
        if (view)
            view->Release();
        return;
    }
    // The corner opposite the base; the Z axis can be left out because boxAround makes it zero.
    const KrGePoint3d high = box.m_base + box.m_axisX + box.m_axisY;
    printPixel(view, L"Low corner", box.m_base);
    printPixel(view, L"High corner", high);
    KrsStringW text;
    text.Format(L"Frame: %s", static_cast<const wchar_t*>(resultText(view->makeBoundVisible(box, factor))));
    print(text);
    // The same two world points as before the framing, so a change in their pixels comes from the
    // view alone.
    printPixel(view, L"Low corner", box.m_base);
    printPixel(view, L"High corner", high);
    view->Release();
}

// EDITTAB: an object and a point chosen as on the tab; the native gate edits it through "EditFromTab".
void editFromTabCommand(void*) {
    IKrNativeGate* gate = gpKrNativeGate;
    krsWorkIDArray ids;
    ads_point point = {};
    // Only the first chosen object is edited, whatever else was picked; reading ids[0] relies on
    // chooseObjects returning true only with at least one id.
    if (!gate || !chooseObjects(gate, ids) || acedGetPoint(nullptr, L"\nPoint on the tab: ", point) != RTNORM)
        return;
    KrsStringW text;
    text.Format(L"Direct edit: %s", static_cast<const wchar_t*>(resultText(gate->DirectEdit(
                                        ids[0], KrGePoint3d(point[0], point[1], point[2])))));
    print(text);
}

krsCmd gShowToolbarCommand(showToolbarCommand, L"SHOWTB");
krsCmd gToolbarStateCommand(toolbarStateCommand, L"TBSTATE");
krsCmd gAddButtonCommand(addButtonCommand, L"ADDBUTTON");
// Registered without the product prefix, so the command answers to exactly this name. Flags given
// here replace the default ones, which is why those are added again.
krsCmd gVqAddToolbarButtonCommand(vqAddToolbarButtonCommand, L"vqAddToolbarButton", L"",
                                  krsCmd::kNoProductPrefix | krsCmd::kDefaultFlags);
krsCmd gZoomToCommand(zoomToCommand, L"ZOOMTO");
krsCmd gEditFromTabCommand(editFromTabCommand, L"EDITTAB");

} // namespace

void registerUiServicesCommands(IKrContext* context) {
    if (!context)
        return;
    // A descriptor defined above becomes a command only through this list, so a new one has to be
    // added here too.
    for (krsCmd* command : {&gShowToolbarCommand, &gToolbarStateCommand, &gAddButtonCommand,
                            &gVqAddToolbarButtonCommand, &gZoomToCommand, &gEditFromTabCommand})
        context->RegisterCommand(command);
}
