// The product's menus and toolbars in the host, reached through the host's automation model: the
// product menu group is the one named after the context's menu group text (blanks as "_"; the ZWCAD
// build also takes "ZAV2"). Every automation failure is traced with the failing call; an unexpected
// failure ends the operation with E_FAIL and the operation's own "... failed" trace.
#pragma once

#include "windows.h"

// Adds the folder to the host's support path when the path does not contain it yet (a plain
// substring test; an empty folder is always contained).
HRESULT krsAddToSupportPath(const wchar_t* folder);
// ZWCAD build: loads the product's menu (IKrContext::GetMenuSource) unless its group is loaded, shows
// the toolbars tagged "Main" and "Addon" and puts the group's popup menus on the menu bar.
HRESULT KrLoadMenu();
// Shows or hides the product toolbars whose name (byName) or tag string matches, case-insensitively;
// with `floating`, a hidden toolbar being shown is floated at its place first. The result is that of
// the last matching toolbar; E_INVALIDARG when none matched.
HRESULT KrShowToolbar(const wchar_t* name, bool show, bool byName, bool floating);
// Shows or hides every toolbar of the product menu group.
HRESULT KrShowAllToolbars(bool show);
// Whether the first product toolbar that matches by name (byName) or tag string is visible; false when
// none matches.
bool KrGetToolbarVisible(const wchar_t* name, bool byName);
