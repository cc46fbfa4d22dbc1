// -DRAWNLIST: the current view's primitives listed (a console's look at what the graphics draws).
#include "ui/drawn_list_command.h"

#include "cadhost_graphics.h"
#include "host_state.h"

namespace cadhost::detail {

namespace {

void drawnListCommand() {
    if (!acDocManager->curDocument()) {
        writeLine(L"\nNo drawing is open.\n");
        return;
    }
    const std::vector<GiPrimitive> drawn = drawCurrentView();
    writeLine(L"\n" + std::to_wstring(drawn.size()) + L" primitive(s) drawn.\n");
    for (const GiPrimitive& primitive : drawn)
        writeLine(widen(primitive.describe()) + L"\n");
}

} // namespace

void registerDrawnListCommand() {
    addHostCommands({{L"-DRAWNLIST", drawnListCommand}});
}

} // namespace cadhost::detail
