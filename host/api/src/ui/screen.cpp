// The host's screen as a whole: what goes when a document closes or a module unloads, and the reset
// of every area of the screen.
#include "input/input_state.h"
#include "selection/selection_state.h"
#include "ui/ui_state.h"

namespace cadhost::detail {

std::wstring optionOf(std::wstring typed, const std::vector<std::wstring>& options) {
    if (!typed.empty() && typed[0] == L'_')
        typed.erase(0, 1);
    if (typed.empty())
        return {};
    std::wstring found;
    for (const std::wstring& o : options) {
        if (sameName(o, typed))
            return o;
        if (o.size() > typed.size() && sameName(o.substr(0, typed.size()), typed))
            found = found.empty() ? o : L"?";
    }
    return found == L"?" ? std::wstring() : found;
}

std::wstring withoutMarks(const std::wstring& text) {
    std::wstring plain;
    for (wchar_t c : text)
        if (c != L'&')
            plain += c;
    return plain;
}

void documentClosing(AcApDocument* document) {
    documentWindowClosing(document);
    forgetDocumentViews(document);
    forgetDocumentSelections(document);
    forgetInputPointManager(document);
}

void layoutBecameCurrent(AcDbDatabase* db) {
    // A selection made on one layout means nothing on another.
    if (AcApDocument* document = acDocManager->document(db))
        setPickfirst(document, {});
}

void forgetScreenObjectsOf(HMODULE module, const std::wstring& moduleName) {
    forgetLayoutReactorsOf(module, moduleName);
    forgetContextMenusOf(module, moduleName);
    forgetHooksOf(module, moduleName);
    forgetPropertyObjectsOf(module, moduleName);
    forgetTransientsOf(module, moduleName);
}

void resetScreen() {
    closeProperties();
    resetSelections();
    resetGraphics();
    resetViews();
    resetLayouts();
    resetContextMenus();
    resetDialogs();
    resetPropertiesPalette();
    resetStatusBar();
    resetMenus();
    resetWindows();
}

} // namespace cadhost::detail
