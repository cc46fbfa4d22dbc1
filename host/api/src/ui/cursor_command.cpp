// -CURSOR: a console's look at the cursor's tooltip and graphics, which a screen shows beside the cursor.
#include "ui/cursor_command.h"

#include "cadhost_graphics.h"
#include "host_state.h"
#include "input/input_state.h"

namespace cadhost {

// Reads the cursor's primitives and tooltip from the current document and prints them for -CURSOR.
// Both getters give an empty result when no document is open, so the command checks for a document
// first to tell that case from a cursor that shows nothing.
std::vector<GiPrimitive> cursorGraphics() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? detail::cursorGraphicsOf(document) : std::vector<GiPrimitive>{};
}

std::wstring cursorTooltip() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? detail::cursorTooltipOf(document) : std::wstring();
}

} // namespace cadhost

namespace cadhost::detail {

namespace {

void cursorCommand() {
    if (!acDocManager->curDocument()) {
        writeLine(L"\nNo drawing is open.\n");
        return;
    }
    const std::wstring tooltip = cursorTooltip();
    writeLine(tooltip.empty() ? std::wstring(L"\nNo cursor tooltip.\n")
                              : L"\nCursor tooltip: " + tooltip + L"\n");
    const std::vector<GiPrimitive> drawn = cursorGraphics();
    writeLine(std::to_wstring(drawn.size()) + L" cursor primitive(s).\n");
    for (const GiPrimitive& primitive : drawn)
        writeLine(widen(primitive.describe()) + L"\n");
}

} // namespace

void registerCursorCommand() {
    // cursorCommand is local to this file, so this entry is what makes it reachable by its command
    // name.
    addHostCommands({{L"-CURSOR", cursorCommand}});
}

} // namespace cadhost::detail
