// An application that uses the host's user interface: a tab of the Options dialog, an object
// context menu for lines and a default context menu (the "Probe" popup of the menu bar), a message
// box and the host's file dialog with a preview. It prints what it hears on the command line.
#include "host_api.h"

namespace {

// Null until the load message sets it. The file dialog and the Options tab need it to find their
// resources in this module and not in the host's.
HINSTANCE gModule = nullptr;

void hello() {
    acutPrintf(L"UIHELLO ran\n");
}

void askBox() {
    const int answer =
        MessageBoxW(adsw_acadMainWnd(), L"Explode all objects?", L"Probe", MB_OKCANCEL | MB_ICONQUESTION);
    acutPrintf(L"UIBOX answered %d\n", answer);
}

// The host's file dialog with the module's template: the preview follows the selected file.
class DrawingDialog : public CAdUiFileDialog {
public:
    using CAdUiFileDialog::CAdUiFileDialog;
    // The preview control comes from the dialog template, so a template without control 30045
    // simply gets no preview.
    void OnFileNameChange() override {
        if (CWnd* preview = GetDlgItem(30045)) {
            // Erased and repainted at once, so that no pending paint wipes out the preview drawn
            // by the next call.
            preview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            acdbDisplayPreviewFromDwg(GetPathName(), preview->m_hWnd);
        }
    }
};

void browse() {
    // Zeroed first, so the filter is an empty string if the resource cannot be loaded.
    wchar_t filter[256] = {};
    LoadStringW(gModule, 21, filter, 256);
    DrawingDialog dialog(TRUE, L"dwg", L"", 0, filter, CWnd::FromHandle(adsw_acadMainWnd()));
    // Added to the flags the constructor has already set. OFN_ENABLETEMPLATE is what makes the
    // instance and template name below count, and all three must be in place before DoModal.
    dialog.m_ofn.Flags |= OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST;
    dialog.m_ofn.hInstance = gModule;
    dialog.m_ofn.lpTemplateName = MAKEINTRESOURCEW(30027);
    if (dialog.DoModal() == IDOK)
        acutPrintf(L"UIFILE chose %s\n", static_cast<const wchar_t*>(dialog.GetPathName()));
    else
        acutPrintf(L"UIFILE cancelled\n");
}

// One static page serves every opening of the Options dialog: its window is created and destroyed
// each time, while the object stays.
class ProbePage : public CAcUiTabChildDialog {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_SIZE packs the new client width into the low word of lParam and the height into the
        // high word.
        if (message == WM_SIZE)
            acutPrintf(L"page sized %dx%d\n", LOWORD(lParam), HIWORD(lParam));
        if (message == WM_DESTROY)
            acutPrintf(L"page destroyed\n");
        // The messages are only observed; the base class still has to handle them.
        return CAcUiTabChildDialog::WindowProc(message, wParam, lParam);
    }
    void OnTabActivation(BOOL active) override {
        acutPrintf(L"page %s\n", active ? L"activated" : L"deactivated");
        // Marks the page as changed as soon as it is shown, which gives Apply something to do.
        if (active)
            SetDirty(TRUE);
    }
    void OnMainDialogOK() override { acutPrintf(L"page OK\n"); }
    void OnMainDialogCancel() override { acutPrintf(L"page Cancel\n"); }
    void OnMainDialogApply() override { acutPrintf(L"page Apply\n"); }
    void OnMainDialogHelp() override { acutPrintf(L"page Help\n"); }
} gPage;

// The object menu of lines and the default menu, the "Probe" popup of the host's menu bar.
class ProbeContext : public AcEdUIContext {
public:
    explicit ProbeContext(bool objects) : objects_(objects) {}
    // Only the object menu was created here. The default menu's handle belongs to the host's menu
    // bar and must not be destroyed.
    ~ProbeContext() override {
        if (menu_ && objects_)
            DestroyMenu(menu_);
    }
    // The result is the address of the HMENU, not the handle itself, so the handle lives in a
    // member that outlasts the call.
    void* getMenuContext(const AcRxClass*, const AcDbObjectIdArray& selection) override {
        if (!objects_) {
            // Reset before each search, so a popup since taken off the bar is not returned again.
            menu_ = nullptr;
            HMENU bar = GetMenu(adsw_acadMainWnd());
            for (int i = 0; i < GetMenuItemCount(bar); ++i) {
                wchar_t text[1024] = {};
                GetMenuStringW(bar, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
                if (std::wstring(text) == L"&Probe")
                    menu_ = GetSubMenu(bar, i);
            }
            return menu_ ? &menu_ : nullptr;
        }
        // Each request builds a new menu to fit the selection. Destroying the old one also
        // destroys its attached submenu.
        if (menu_)
            DestroyMenu(menu_);
        menu_ = CreatePopupMenu();
        AppendMenuW(menu_, MF_STRING, 1000, selection.length() == 1 ? L"Edit line" : L"Edit lines");
        HMENU more = CreatePopupMenu();
        AppendMenuW(more, MF_STRING, 1001, L"Hello");
        // From here the submenu belongs to menu_ and goes with it.
        AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More");
        return &menu_;
    }
    // Default-menu ids are the menu bar's own, so they are posted to the main window as if chosen
    // there. In the object menu only 1001 starts a command; 1000 is just printed.
    void onCommand(uint32_t id) override {
        acutPrintf(L"context command %u\n", id);
        if (!objects_)
            PostMessageW(adsw_acadMainWnd(), WM_COMMAND, id, 0);
        else if (id == 1001)
            acDocManager->sendStringToExecute(acDocManager->curDocument(), L"uihello ", true, false, true);
    }

private:
    bool objects_;
    HMENU menu_ = nullptr;
} gObjectMenu(true), gDefaultMenu(false);

AcRx::AppRetCode handle(AcRx::AppMsgCode message, void* packet) {
    switch (message) {
    case AcRx::kInitAppMsg: {
        acrxDynamicLinker()->unlockApplication(packet);
        // The module is found from an address inside it, so its file name does not matter. The
        // unchanged reference count means there is nothing to release and unloading is not held
        // up.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&handle), &gModule);
        acedRegCmds()->addCommand(L"UIPROBE", L"UIHELLO", L"UIHELLO", ACRX_CMD_MODAL, hello);
        acedRegCmds()->addCommand(L"UIPROBE", L"UIBOX", L"UIBOX", ACRX_CMD_MODAL, askBox);
        acedRegCmds()->addCommand(L"UIPROBE", L"UIFILE", L"UIFILE", ACRX_CMD_MODAL, browse);
        // Asks for kInitDialogMsg when the Options dialog is being built; the tab is added there.
        acedRegisterExtendedTab(L"HostUiModule.dll", L"OptionsDialog");
        acedAddObjectContextMenu(AcDbLine::desc(), &gObjectMenu, packet);
        acedAddDefaultContextMenu(&gDefaultMenu, packet, L"Probe");
        break;
    }
    case AcRx::kInitDialogMsg:
        if (auto* tabs = static_cast<CAdUiTabExtensionManager*>(packet))
            acutPrintf(L"AddTab %d\n", tabs->AddTab(gModule, 1007, L"Probe", &gPage));
        break;
    // The contexts are static objects of this module and the commands are its functions, so the
    // host must let go of them before the code is unmapped.
    case AcRx::kUnloadAppMsg:
        acedRemoveObjectContextMenu(AcDbLine::desc(), &gObjectMenu);
        acedRemoveDefaultContextMenu(&gDefaultMenu);
        acedRegCmds()->removeGroup(L"UIPROBE");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

} // namespace

// C linkage keeps the exported name undecorated, so the host can look it up by name.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationRecord) {
    return handle(message, applicationRecord);
}
