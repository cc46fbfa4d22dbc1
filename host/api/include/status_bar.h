// The host's status bar: the progress meter, and panes and tray items of applications.
#pragma once

#include "host_status.h"

#include "windows.h"

#include <string>

// Shows a meter with a label over the range min..max: 0, or -1 for an empty range.
int acedSetStatusBarProgressMeter(const ACHAR* label, int minPos, int maxPos);
// Moves the meter (clamped to its range): 0, or -1 without a meter.
int acedSetStatusBarProgressMeterPos(int pos);
// Takes the meter down: the status bar shows its panes again.
void acedRestoreStatusBar();

// A pane of the status bar with a text, a tool tip and a visible state.
class AcPane {
public:
    AcPane() = default;
    virtual ~AcPane();
    BOOL SetText(const ACHAR* text);
    const ACHAR* GetText() const { return text_.c_str(); }
    BOOL SetToolTipText(const ACHAR* text);
    const ACHAR* GetToolTipText() const { return toolTip_.c_str(); }
    void SetVisible(BOOL visible);
    BOOL IsVisible() const { return visible_; }

private:
    std::wstring text_, toolTip_;
    BOOL visible_ = TRUE;
};

// An item of the status bar's tray (the area at its right end).
class AcTrayItem {
public:
    AcTrayItem() = default;
    virtual ~AcTrayItem();
    BOOL SetIcon(HICON icon);
    HICON GetIcon() const { return icon_; }
    BOOL SetToolTipText(const ACHAR* text);
    const ACHAR* GetToolTipText() const { return toolTip_.c_str(); }
    void SetVisible(BOOL visible);
    BOOL IsVisible() const { return visible_; }

private:
    HICON icon_ = nullptr;
    std::wstring toolTip_;
    BOOL visible_ = TRUE;
};

// Panes and tray items are the caller's objects: remove them before deleting them (a deleted one
// leaves the status bar by itself).
class AcApStatusBar {
public:
    int Add(AcPane* pane); // its index, or -1
    BOOL Insert(int index, AcPane* pane);
    BOOL Remove(AcPane* pane);
    BOOL Remove(int index);
    int GetIndex(AcPane* pane) const;
    int GetPaneCount() const;
    AcPane* GetPane(int index);
    int Add(AcTrayItem* item);
    BOOL Remove(AcTrayItem* item);
    int GetTrayItemCount() const;
    AcTrayItem* GetTrayItem(int index);
    // Shows the panes' texts again.
    void Update();
};

AcApStatusBar* acedGetApplicationStatusBar();
