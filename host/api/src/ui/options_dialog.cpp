// The Options dialog without a screen: the dialog and its tab area are windows; the applications
// that registered an extended tab for "OptionsDialog" add their pages when it opens (kInitDialogMsg);
// the person chooses a tab and presses OK, Cancel, Apply or Help on the command line, and the pages
// hear of it. Also the host's file dialog and drawing previews.
#include "host_dialogs.h"
#include "ui/ui_state.h"

#include <algorithm>

using namespace cadhost::detail;
using cadhost::record;

namespace {

// An application's request to add pages to a named dialog. Nothing is called when it is made;
// runOptionsDialog looks through these when it opens.
struct Registration {
    std::wstring app;
    std::wstring dialog;
};

std::vector<Registration>& registrations() {
    static auto& r = *new std::vector<Registration>; // lives as long as the process
    return r;
}

// Which drawing each preview window shows. Entries outlive their windows, so readers must check
// the handle as well.
std::map<HWND, std::wstring>& previews() {
    static auto& p = *new std::map<HWND, std::wstring>;
    return p;
}

// Makes a registered name comparable with a module's full path: "C:\apps\rotana.arx" and
// "rotana.arx" both give "rotana". Just the last extension goes, so "a.b.arx" gives "a.b", and a
// name that starts with its only dot is kept whole.
std::wstring fileBaseNameOf(const std::wstring& file) {
    std::wstring base =
        file.substr(file.find_last_of(L"\\/") == std::wstring::npos ? 0 : file.find_last_of(L"\\/") + 1);
    const auto dot = base.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? base : base.substr(0, dot);
}

const wchar_t* const kHostTabs[] = {L"Files", L"Display", L"Open and Save", L"System"};
// The tab area lies kMargin from the left, right and top edges and leaves kButtons free at the
// bottom: 640 x 480 gives 624 x 432 at (8, 8).
constexpr int kWidth = 640, kHeight = 480, kMargin = 8, kButtons = 40;

// Handed to each registered application, which calls AddTab for its pages; runOptionsDialog then
// works on the collected tabs. The pages are plain pointers that this class does not delete, so
// they must outlive the dialog.
class OptionsExtension : public CAdUiTabExtensionManager {
public:
    struct Tab {
        std::wstring name;
        CAcUiTabChildDialog* page;
    };

    OptionsExtension(HWND dialog, HWND tabArea) : dialog_(dialog), tabArea_(tabArea) {}

    BOOL AddTab(HINSTANCE resources, UINT dialogId, const ACHAR* tabName,
                CAcUiTabChildDialog* page) override {
        const std::string call =
            "AddTab(" + narrow(tabName ? tabName : L"") + ", " + std::to_string(dialogId) + ")";
        if (!page || !tabName || !*tabName) {
            record(call + " = 0");
            return FALSE;
        }
        // Create looks up the dialog template through the current resource handle, so the
        // application's handle is put in place for the call. The old one is restored before the
        // result is tested, so a failed Create does not leave it changed.
        const HINSTANCE saved = AfxGetResourceHandle();
        AfxSetResourceHandle(resources);
        const BOOL made = page->Create(dialogId, CWnd::FromHandle(tabArea_));
        AfxSetResourceHandle(saved);
        record(call + " = " + std::to_string(made));
        if (!made)
            return FALSE;
        RECT area{};
        GetClientRect(tabArea_, &area);
        // The page fills the tab area but stays hidden until activate shows it; otherwise the
        // pages would lie on top of each other.
        page->SetWindowPos(nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_HIDEWINDOW);
        tabs_.push_back({tabName, page});
        return TRUE;
    }
    const ACHAR* GetDialogName() const override { return L"OptionsDialog"; }
    CWnd* GetTabControl() const override { return CWnd::FromHandle(tabArea_); }

    std::vector<Tab>& tabs() { return tabs_; }

private:
    HWND dialog_;
    HWND tabArea_;
    std::vector<Tab> tabs_;
};

// Makes a tab current: the previous page may refuse to be left.
bool activate(std::vector<OptionsExtension::Tab>& tabs, int& current, int next) {
    // Choosing the current tab again succeeds without a callback to the page.
    if (next == current)
        return true;
    // current is -1 before the first activation, when there is no page to leave. The page is asked
    // before anything changes, so after a refusal it is still shown and still current.
    if (current >= 0) {
        CAcUiTabChildDialog* page = tabs[static_cast<size_t>(current)].page;
        if (!page->OnTabChanging())
            return false;
        page->OnTabActivation(FALSE);
        page->ShowWindow(SW_HIDE);
    }
    current = next;
    CAcUiTabChildDialog* page = tabs[static_cast<size_t>(current)].page;
    page->ShowWindow(SW_SHOW);
    page->OnTabActivation(TRUE);
    return true;
}

// Writes a line such as "Options: [Files] [Display] [Open and Save] [System] <Rotana> [More]",
// with the current tab in angle brackets. The host's own four are names in the list and have no
// page behind them.
void showTabs(const std::vector<OptionsExtension::Tab>& tabs, int current) {
    std::wstring line = L"Options:";
    for (const wchar_t* name : kHostTabs)
        line += std::wstring(L" [") + name + L"]";
    for (size_t i = 0; i < tabs.size(); ++i)
        line += (static_cast<int>(i) == current ? L" <" : L" [") + tabs[i].name +
                (static_cast<int>(i) == current ? L">" : L"]");
    writeLine(L"\n" + line + L"\n");
}

} // namespace

bool acedRegisterExtendedTab(const ACHAR* appName, const ACHAR* dialogName) {
    record("acedRegisterExtendedTab(" + narrow(appName ? appName : L"") + ", " +
           narrow(dialogName ? dialogName : L"") + ")");
    if (!appName || !*appName || !dialogName || !*dialogName)
        return false;
    auto& list = registrations();
    // The same application and dialog are kept once, compared by base name, so registering again
    // from another folder adds nothing and still gives true. A second entry would send the module
    // the opening message twice.
    if (std::none_of(list.begin(), list.end(), [&](const Registration& r) {
            return sameName(fileBaseNameOf(r.app), fileBaseNameOf(appName)) && sameName(r.dialog, dialogName);
        }))
        list.push_back({appName, dialogName});
    return true;
}

// ---- tab pages
// ---------------------------------------------------------------------------------------------

void CAcUiTabChildDialog::OnTabActivation(BOOL) {}
// Lets the page be left; a page that must hold the person, for instance until its input is valid,
// overrides this and returns FALSE.
BOOL CAcUiTabChildDialog::OnTabChanging() {
    return TRUE;
}
void CAcUiTabChildDialog::OnMainDialogOK() {}
void CAcUiTabChildDialog::OnMainDialogCancel() {}
void CAcUiTabChildDialog::OnMainDialogApply() {}
void CAcUiTabChildDialog::OnMainDialogHelp() {}
// The flag decides whether Apply is available: runOptionsDialog asks each page for it and clears
// it after OnMainDialogApply.
void CAcUiTabChildDialog::SetDirty(BOOL dirty) {
    dirty_ = dirty;
}

// ---- the host's file dialog and previews ---------------------------------------------------------------

INT_PTR CAdUiFileDialog::DoModal() {
    // The two kinds of dialog are told apart in the record by the flag that the file must exist.
    record(std::string("CAdUiFileDialog::DoModal(") + (m_ofn.Flags & OFN_FILEMUSTEXIST ? "open" : "save") +
           ")");
    const INT_PTR result = CFileDialog::DoModal();
    record("CAdUiFileDialog::DoModal = " + std::to_string(result));
    return result;
}

bool acdbDisplayPreviewFromDwg(const ACHAR* fileName, void* previewWindow, const uint32_t*) {
    auto window = static_cast<HWND>(previewWindow);
    const std::wstring file = fileName ? fileName : L"";
    bool drawing = false;
    if (!file.empty()) {
        // The database is made without default contents, as readDwgFile needs, and without ties to
        // a document. It is gone before the window is redrawn; just the file name is kept.
        AcDbDatabase probe(false, true);
        drawing = probe.readDwgFile(file.c_str()) == Acad::eOk;
    }
    record("acdbDisplayPreviewFromDwg(" + narrow(file) + ") = " + (drawing ? "1" : "0"));
    // The drawing is read and the call recorded even without a valid window; the result is then
    // false and no preview is remembered.
    if (!IsWindow(window))
        return false;
    if (drawing)
        previews()[window] = file;
    else
        previews().erase(window);
    // RDW_UPDATENOW paints before the call returns, so the map has to be up to date by now. A file
    // that could not be read has its window's old entry removed above.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return drawing;
}

namespace cadhost {
// An entry can belong to a window that was destroyed since, so the handle is tested too; the
// answer is then empty, as for a window without a preview.
std::wstring previewShownIn(HWND window) {
    auto it = previews().find(window);
    return it == previews().end() || !IsWindow(window) ? std::wstring() : it->second;
}
} // namespace cadhost

namespace cadhost::detail {

// Opens the windows, lets the applications add pages, then reads keywords until OK or Cancel. The
// loop stands in for a message-driven modal dialog, so each button is a keyword and the pages are
// called directly.
void runOptionsDialog() {
    record("optionsDialog()");
    HWND owner = adsw_acadMainWnd();
    HWND dialog = CreateWindowExW(0, L"#32770", L"Options", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  owner, nullptr, nullptr, nullptr);
    HWND tabArea =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, kMargin, kMargin, kWidth - 2 * kMargin,
                        kHeight - kMargin - kButtons, dialog, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    OptionsExtension extension(dialog, tabArea);
    EnableWindow(owner, FALSE); // modal
    // Works on a copy, because an application may register another tab while it handles the
    // message, which could move the list under the loop. Such an addition is not looked at until
    // the dialog opens again.
    for (const Registration& r : std::vector<Registration>(registrations()))
        if (sameName(r.dialog, L"OptionsDialog"))
            for (const std::wstring& name : cadhost::loadedModules())
                if (sameName(fileBaseNameOf(name), fileBaseNameOf(r.app)))
                    if (ModuleRecord* module = findModule(name))
                        sendToModule(*module, AcRx::kInitDialogMsg, &extension);
    auto& tabs = extension.tabs();
    // With no pages current stays -1, which is why Help tests it before using it as an index.
    int current = -1;
    if (!tabs.empty())
        activate(tabs, current, 0);
    std::string ending = "Cancel";
    for (bool open = true; open;) {
        showTabs(tabs, current);
        acedInitGet(0, L"OK Cancel Apply Help Tab Size");
        wchar_t answer[32] = {};
        const int rc = acedGetKword(L"Options dialog [OK/Cancel/Apply/Help/Tab/Size] <OK>: ", answer, 32);
        // Enter alone (RTNONE) takes the default OK. A result that is neither this nor a keyword,
        // such as ESC, counts as Cancel, so the loop cannot hang on an aborted prompt.
        const std::wstring pressed = rc == RTNONE ? L"OK" : rc == RTNORM ? answer : L"Cancel";
        if (pressed == L"OK" || pressed == L"Cancel") {
            ending = narrow(pressed);
            // The pages hear OK or Cancel whether or not they were shown.
            for (auto& tab : tabs)
                pressed == L"OK" ? tab.page->OnMainDialogOK() : tab.page->OnMainDialogCancel();
            open = false;
        } else if (pressed == L"Apply") {
            // One changed page is enough to allow Apply, and then the unchanged pages hear it as
            // well.
            if (std::none_of(tabs.begin(), tabs.end(), [](const auto& t) { return t.page->IsDirty(); })) {
                writeLine(L"Apply is not available: no page has changes.\n");
                cadhost::noteError(L"Apply pressed without changes");
                continue;
            }
            for (auto& tab : tabs) {
                tab.page->OnMainDialogApply();
                tab.page->SetDirty(FALSE);
            }
        } else if (pressed == L"Help") {
            if (current >= 0)
                tabs[static_cast<size_t>(current)].page->OnMainDialogHelp();
        } else if (pressed == L"Tab") {
            wchar_t name[256] = {};
            // The 1 lets the answer contain blanks, so a tab name of several words can be typed.
            if (acedGetString(1, L"Tab name: ", name, 256) != RTNORM)
                continue;
            auto it =
                std::find_if(tabs.begin(), tabs.end(), [&](const auto& t) { return sameName(t.name, name); });
            if (it == tabs.end()) {
                writeLine(std::wstring(L"No tab \"") + name + L"\" of an application.\n");
                cadhost::noteError(std::wstring(L"tab refused: ") + name);
            } else if (!activate(tabs, current, static_cast<int>(it - tabs.begin()))) {
                writeLine(L"The current page keeps the focus.\n");
            }
        } else if (pressed == L"Size") {
            double size[3] = {0, 0, 0};
            if (acedGetPoint(nullptr, L"Dialog size (width,height): ", size) != RTNORM)
                continue;
            const int width = static_cast<int>(size[0]), height = static_cast<int>(size[1]);
            // Both the tab area's width and height must stay above zero, so the dialog has to be
            // wider than 16 and higher than 48. A size of 800 x 600 gives a tab area of 784 x 552.
            if (width <= 2 * kMargin || height <= kMargin + kButtons) {
                writeLine(L"The dialog cannot be that small.\n");
                cadhost::noteError(L"dialog size refused");
                continue;
            }
            MoveWindow(dialog, 0, 0, width, height, TRUE);
            MoveWindow(tabArea, kMargin, kMargin, width - 2 * kMargin, height - kMargin - kButtons, TRUE);
            // Hidden pages are resized too, because activate only shows a page and does not fit it
            // to the area.
            for (auto& tab : tabs)
                tab.page->MoveWindow(0, 0, width - 2 * kMargin, height - kMargin - kButtons);
        }
    }
    record("optionsDialog = " + ending);
    DestroyWindow(dialog); // the pages hear WM_DESTROY
    EnableWindow(owner, TRUE);
}

void resetDialogs() {
    registrations().clear();
    previews().clear();
}

} // namespace cadhost::detail
