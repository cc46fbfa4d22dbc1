// The host's screen as a whole: what goes when a document closes or a module unloads, and the reset
// of every area of the screen.
#include "selection/selection_state.h"
#include "ui/ui_state.h"

namespace cadhost::detail {

void documentClosing(AcApDocument* document) {
    documentWindowClosing(document);
    forgetDocumentViews(document);
    forgetDocumentSelections(document);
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
}

void resetScreen() {
    closeProperties();
    resetSelections();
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
