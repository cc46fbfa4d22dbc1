// The status bar: the progress meter and the panes and tray items of applications. The status bar
// window shows the meter's label and position, else the texts of the visible panes.
#include "status_bar.h"
#include "ui/ui_state.h"

#include <algorithm>
#include <functional>

using namespace cadhost::detail;

namespace {

// Keeps the process-wide state behind the status bar and turns it into window text. API calls
// change this one shared object and log themselves through note; show then composes the text, from
// the meter while one is active and otherwise from the visible panes, and passes the percentage to
// the watcher. Adding, removing or altering a pane does not repaint: its text appears with the
// next show, reached through Update or a meter call. Panes and tray items are held as raw
// pointers, which their destructors take out of the lists.
struct StatusBar {
    std::vector<AcPane*> panes;
    std::vector<AcTrayItem*> tray;
    bool meter = false;
    std::wstring label;
    int minPos = 0, maxPos = 0, pos = 0;
    std::vector<std::string> calls;
    std::function<void(const std::wstring&, int)> watcher; // the console's progress line
    int watchedPercent = -1;                               // what the watcher was told last
};

StatusBar& bar() {
    static StatusBar& b = *new StatusBar; // lives as long as the process
    return b;
}

void note(const std::string& call) {
    bar().calls.push_back(call);
    cadhost::record("statusBar." + call);
}

// Repeated percentages are dropped, so a loop with steps finer than one percent does not flood the
// watcher. The value -1 stands for no meter; as it is also the initial value, a new watcher hears
// nothing until a meter shows.
void tellWatcher(int percent) {
    StatusBar& b = bar();
    if (!b.watcher || percent == b.watchedPercent)
        return;
    // Stored before the call, so a watcher that leads back into show with the same percentage
    // stops at the check above instead of recursing.
    b.watchedPercent = percent;
    b.watcher(b.label, percent);
}

void show() {
    StatusBar& b = bar();
    std::wstring text;
    if (b.meter) {
        const int span = b.maxPos - b.minPos;
        // Widened to 64 bits before the product, which could overflow an int. The division
        // truncates: position 2 in a range of 0 to 3 gives 200 / 3 = 66.
        const int percent = span > 0 ? static_cast<int>((int64_t(b.pos) - b.minPos) * 100 / span) : 0;
        text = b.label + L" [" + std::to_wstring(percent) + L"%]";
        tellWatcher(percent);
    } else {
        tellWatcher(-1);
        // Hidden panes leave no separator behind: visible A, hidden B and visible C give "A | C".
        for (AcPane* pane : b.panes)
            if (pane->IsVisible())
                text += (text.empty() ? L"" : L" | ") + std::wstring(pane->GetText());
    }
    SetWindowTextW(statusBarWindow(), text.c_str());
}

} // namespace

int acedSetStatusBarProgressMeter(const ACHAR* label, int minPos, int maxPos) {
    note("meter(" + narrow(label ? label : L"") + ", " + std::to_string(minPos) + ", " +
         std::to_string(maxPos) + ")");
    // An empty or reversed range is refused after logging, and a meter already running stays as it
    // was.
    if (minPos >= maxPos)
        return -1;
    StatusBar& b = bar();
    b.meter = true;
    b.label = label ? label : L"";
    b.minPos = minPos;
    b.maxPos = maxPos;
    b.pos = minPos;
    show();
    return 0;
}

int acedSetStatusBarProgressMeterPos(int pos) {
    note("meterPos(" + std::to_string(pos) + ")");
    StatusBar& b = bar();
    if (!b.meter)
        return -1;
    // A position outside the range moves to the nearer end: 80 in a range of 0 to 50 shows 100%.
    // The clamp needs minPos <= maxPos, which the check at the meter's start ensures.
    b.pos = std::clamp(pos, b.minPos, b.maxPos);
    show();
    return 0;
}

void acedRestoreStatusBar() {
    note("restore()");
    // The label stays stored, so the watcher receives it once more together with -1.
    bar().meter = false;
    show();
}

// ---- panes and tray items
// ----------------------------------------------------------------------------------

AcPane::~AcPane() {
    auto& panes = bar().panes;
    // A pane destroyed while still listed would leave a pointer that show dereferences. For a pane
    // not in the list this does nothing.
    panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
}
BOOL AcPane::SetText(const ACHAR* text) {
    text_ = text ? text : L"";
    return TRUE;
}
BOOL AcPane::SetToolTipText(const ACHAR* text) {
    toolTip_ = text ? text : L"";
    return TRUE;
}
void AcPane::SetVisible(BOOL visible) {
    visible_ = visible;
}

AcTrayItem::~AcTrayItem() {
    auto& tray = bar().tray;
    tray.erase(std::remove(tray.begin(), tray.end(), this), tray.end());
}
BOOL AcTrayItem::SetIcon(HICON icon) {
    icon_ = icon;
    return TRUE;
}
BOOL AcTrayItem::SetToolTipText(const ACHAR* text) {
    toolTip_ = text ? text : L"";
    return TRUE;
}
void AcTrayItem::SetVisible(BOOL visible) {
    visible_ = visible;
}

int AcApStatusBar::Add(AcPane* pane) {
    // A successful insert has already raised the count when it is read again, so count - 1 is the
    // new pane's index.
    return Insert(GetPaneCount(), pane) ? GetPaneCount() - 1 : -1;
}

BOOL AcApStatusBar::Insert(int index, AcPane* pane) {
    auto& panes = bar().panes;
    // An index equal to the count is valid and appends. A pane can be listed only once, so
    // GetIndex is unambiguous.
    if (!pane || index < 0 || index > GetPaneCount() ||
        std::find(panes.begin(), panes.end(), pane) != panes.end())
        return FALSE;
    panes.insert(panes.begin() + index, pane);
    note("addPane(" + narrow(pane->GetText()) + ")");
    return TRUE;
}

BOOL AcApStatusBar::Remove(AcPane* pane) {
    // An unlisted pane gives index -1, which the other overload refuses.
    return Remove(GetIndex(pane));
}

BOOL AcApStatusBar::Remove(int index) {
    auto& panes = bar().panes;
    if (index < 0 || index >= GetPaneCount())
        return FALSE;
    // Logged before the erase, because the text is read through the list entry.
    note("removePane(" + narrow(panes[static_cast<size_t>(index)]->GetText()) + ")");
    panes.erase(panes.begin() + index);
    return TRUE;
}

int AcApStatusBar::GetIndex(AcPane* pane) const {
    const auto& panes = bar().panes;
    auto it = std::find(panes.begin(), panes.end(), pane);
    return it == panes.end() ? -1 : static_cast<int>(it - panes.begin());
}

int AcApStatusBar::GetPaneCount() const {
    return static_cast<int>(bar().panes.size());
}

AcPane* AcApStatusBar::GetPane(int index) {
    return index >= 0 && index < GetPaneCount() ? bar().panes[static_cast<size_t>(index)] : nullptr;
}

int AcApStatusBar::Add(AcTrayItem* item) {
    auto& tray = bar().tray;
    if (!item || std::find(tray.begin(), tray.end(), item) != tray.end())
        return -1;
    tray.push_back(item);
    note("addTrayItem(" + narrow(item->GetToolTipText()) + ")");
    return static_cast<int>(tray.size()) - 1;
}

BOOL AcApStatusBar::Remove(AcTrayItem* item) {
    auto& tray = bar().tray;
    auto it = std::find(tray.begin(), tray.end(), item);
    if (it == tray.end())
        return FALSE;
    note("removeTrayItem(" + narrow(item->GetToolTipText()) + ")");
    tray.erase(it);
    return TRUE;
}

int AcApStatusBar::GetTrayItemCount() const {
    return static_cast<int>(bar().tray.size());
}

AcTrayItem* AcApStatusBar::GetTrayItem(int index) {
    return index >= 0 && index < GetTrayItemCount() ? bar().tray[static_cast<size_t>(index)] : nullptr;
}

void AcApStatusBar::Update() {
    show();
}

AcApStatusBar* acedGetApplicationStatusBar() {
    static AcApStatusBar statusBar;
    return &statusBar;
}

namespace cadhost::detail {
void resetStatusBar() {
    StatusBar& b = bar();
    b.panes.clear();
    b.tray.clear();
    b.meter = false;
    b.calls.clear();
    b.watcher = nullptr;
    b.watchedPercent = -1;
    SetWindowTextW(statusBarWindow(), L"");
}
} // namespace cadhost::detail

namespace cadhost {

void setProgressWatcher(std::function<void(const std::wstring& label, int percent)> watcher) {
    bar().watcher = std::move(watcher);
    // Forgetting the last percentage lets a new watcher hear the next one even if its predecessor
    // was told the same.
    bar().watchedPercent = -1;
}

// The reference is to the live log: it grows with later calls and is emptied by resetStatusBar.
const std::vector<std::string>& statusBarCalls() {
    return bar().calls;
}

std::vector<std::wstring> statusBarPanes() {
    std::vector<std::wstring> texts;
    for (AcPane* pane : bar().panes)
        texts.push_back(pane->GetText());
    return texts;
}

std::vector<std::wstring> statusBarTrayItems() {
    std::vector<std::wstring> texts;
    for (AcTrayItem* item : bar().tray)
        texts.push_back(item->GetToolTipText());
    return texts;
}

} // namespace cadhost
