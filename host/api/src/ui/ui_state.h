// Internal state of the host's screen shared by its areas: windows and the message loop, menus,
// views, selection, layouts and the user-interface registries (never seen by applications).
#pragma once

#include "cadhost_ui.h"
#include "host_state.h"
#include "layouts.h"
#include "ui/menu_file.h"
#include "views.h"
#include "host_windows.h"
#include "oleauto_variant.h"

#include <memory>
#include <string>
#include <vector>

namespace cadhost::detail {

// ---- text the person reads and types ---------------------------------------------------------------------
// The whole name of an option from what was typed: the name or a unique beginning, with or without a
// leading "_"; empty when none (or several) fit.
std::wstring optionOf(std::wstring typed, const std::vector<std::wstring>& options);
// A menu text without its "&" marks of access keys.
std::wstring withoutMarks(const std::wstring& text);

// ---- windows and the message loop ------------------------------------------------------------------
HWND statusBarWindow();
void documentWindowOpened(AcApDocument* document);
void documentWindowClosing(AcApDocument* document);
HWND documentWindow(AcApDocument* document);
AcApDocument* documentOfWindow(HWND window);
void forgetHooksOf(HMODULE module, const std::wstring& moduleName);

// ---- menus -----------------------------------------------------------------------------------------------
HMENU menuBar();
std::vector<std::shared_ptr<MenuGroupDef>>& menuGroups(); // the host's own group first
const std::vector<std::shared_ptr<PopupDef>>& popupsOnMenuBar();
// E_INVALIDARG: no such file (also not on the support path); E_FAIL: not a menu file, or a group of
// that name is loaded.
HRESULT loadMenuGroup(const std::wstring& fileName, std::shared_ptr<MenuGroupDef>& loaded);
bool unloadMenuGroup(const std::shared_ptr<MenuGroupDef>& group);
bool insertInMenuBar(const std::shared_ptr<PopupDef>& popup, int position);
bool removeFromMenuBar(const std::shared_ptr<PopupDef>& popup);
// Runs the macro of a menu bar command (WM_COMMAND to the main window); false for an unknown id.
bool runMenuCommand(UINT id);
// The folders, separated by ';', where the host finds its support files.
std::wstring& supportPath();

// ---- views -----------------------------------------------------------------------------------------------
struct ViewState {
    AcGePoint2d center{0, 0}; // in view coordinates
    double height = 10;
    AcGePoint3d target;
    AcGeVector3d direction{0, 0, 1};
    double twist = 0;
};
int viewWidthInPixels();
int viewHeightInPixels();
// The view of the current document's current layout (or of the viewport the model is seen through).
ViewState currentViewState();
SIZE currentViewPixels();
double currentPixelSize();       // drawing units per pixel of the current view
AcGeMatrix3d currentViewFrame(); // view coordinates to world
AcGeMatrix3d currentUcs();
// Sets the current view (the previous one is remembered for ZOOM Previous); eNoDocument without one.
Acad::ErrorStatus setCurrentViewState(const ViewState& state, bool remember = true);
bool takePreviousView(ViewState& state);
// The view the document window itself shows: the model's, or the paper view of the current layout
// (also while the model is seen through one of its viewports).
ViewState windowViewState();
double pixelAspect(); // the width of a pixel over its height
AcColorSettings displayColors();
void countRedraw();
void countRegen();

// ---- graphics (graphics/) -------------------------------------------------------------------------------
// Draws what the current document's window shows (REGEN, a new view) into the graphics journal.
void regenerateCurrentView();
void resetGraphics();
// -EXPORTVIEW: the picture (SVG) of the current view to a file.
void exportViewCommand();
void resetTransients();
void forgetTransientsOf(HMODULE module, const std::wstring& moduleName);
void forgetDocumentViews(AcApDocument* document);
void resetViews();

// ---- layouts ---------------------------------------------------------------------------------------------
std::vector<std::wstring> layoutNames(AcDbDatabase* db); // in tab order
// The layout manager switched the current layout of a drawing.
void layoutBecameCurrent(AcDbDatabase* db);
void resetLayouts();
void forgetLayoutReactorsOf(HMODULE module, const std::wstring& moduleName);
// The block entities are drawn in now: model space, or the current paper space when the paper
// itself (CVPORT 1) is current.
AcDbObjectId currentSpaceBlock(AcDbDatabase* db);

// ---- user-interface registries ------------------------------------------------------------------------
// The right click: the context menu of the objects (or the default menus), listed and chosen from.
void openContextMenu(const std::vector<AcDbObjectId>& selection);
// A popup menu listed under a heading (items by number, popups nested); the id of the item the person
// chooses, false when none is.
bool chooseMenuItem(HMENU menu, const std::wstring& heading, UINT& id);
void forgetContextMenusOf(HMODULE module, const std::wstring& moduleName);
void resetContextMenus();
// The Options dialog, its extension tabs and its buttons on the command line.
void runOptionsDialog();
void resetDialogs();
// The Properties palette.
void showProperties(const std::vector<AcDbObjectId>& ids);
void closeProperties();
void resetPropertiesPalette();
void forgetPropertyObjectsOf(HMODULE module, const std::wstring& moduleName);
// A new automation object of a database object.
IDispatch* automationObjectOf(AcDbObjectId id);
void resetStatusBar();
std::vector<AcDbObjectId> pickfirstOf(AcApDocument* document);
void forgetDocumentSelections(AcApDocument* document);
void resetSelections();

// ---- the screen as a whole ------------------------------------------------------------------------------
// A document goes: its window, views and selections go with it.
void documentClosing(AcApDocument* document);
void resetWindows();
void resetMenus();
// The host's commands of the screen (SELECT, ZOOM, LAYOUT, ...), in the group "CADHOST".
void registerScreenCommands();

} // namespace cadhost::detail
