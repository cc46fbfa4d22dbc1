// Control surface of the headless host's screen: what a person at the screen would change (its size)
// and what tests observe of it (messages delivered, display updates, selection sets, the status bar,
// previews). The system's own code never includes this header.
#pragma once

#include "cadhost.h"
#include "windows.h"

#include <functional>
#include <string>
#include <vector>

namespace cadhost {

// Takes every queued message to its window (through the filter and watch hooks), as the host does
// whenever its command line is idle; answers how many messages were taken.
int runMessageLoop();

// The size of a document window in pixels, and the width of a pixel over its height.
void setScreenSize(int width, int height, double pixelAspect = 1.0);

// How often the display was updated (acedUpdateDisplay), redrawn and regenerated since the reset.
struct DisplayCounts {
    int updates = 0;
    int redraws = 0;
    int regens = 0;
};
DisplayCounts displayCounts();

// Selection sets handed out and not freed yet.
int liveSelectionSets();

// The status bar: every call of the progress meter in order, such as "meter(Exploding, 0, 100)",
// "meterPos(40)", "restore()"; and the panes and tray items now shown.
const std::vector<std::string>& statusBarCalls();
std::vector<std::wstring> statusBarPanes();
std::vector<std::wstring> statusBarTrayItems();
// Told whenever the progress meter's label or whole percent changes (-1: the meter is gone); the
// console draws its progress line from it.
void setProgressWatcher(std::function<void(const std::wstring& label, int percent)> watcher);

// The drawing file whose preview a window shows (acdbDisplayPreviewFromDwg), or empty.
std::wstring previewShownIn(HWND window);

} // namespace cadhost
