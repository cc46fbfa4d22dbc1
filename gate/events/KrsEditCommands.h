// The platform commands behind the edit clicks of the rollover monitor (CSuperMonitor.h), which the
// gate core registers in the platform command table: "REdit", "DEdit", "GEdit", "FEdit", "Edit",
// "InEdit", "zoom" and "sm". They run from the host's command queue and read the fields the mouse hook
// left in gSuperMonitor.
#pragma once

#include "KrGeL.h"
#include "db_ids.h"
#include "krsWorkIDArray.h"

#include "windows.h"

class IKrObject;

// The objects the command "zoom" zooms to: filled by the Shift+right-button press, emptied by "zoom".
extern krsWorkIDArray gZoomIds;

void krsREditCommand(void* data);
void krsDEditCommand(void* data);
void krsGEditCommand(void* data);
void krsEditCommand(void* data);
void krsFEditCommand(void* data);
void krsInEditCommand(void* data);
// Runs the native view's pending zoom request, or zooms smoothly to gZoomIds (KrsSmoothZoom.cpp).
void krsSmoothZoomCommand(void* data);
// Switches the mouse hook off and on (nothing with the context flag 0x1000000).
void krsToggleHookCommand(void* data);

// The answers of Edit and FEdit (the commands' bodies call them and drop the answer).
HRESULT krsEditSelected(int32_t editFlag);
// The in-place text edit of the object of the last handled mouse action: E_FAIL when it is not a
// platform text geometry with an owner (the callers go on with their other edits), E_ACCESSDENIED on
// a locked layer, S_OK when the text editor was shown.
HRESULT krsEditTextInPlace();
// The edit overrides of a platform entity wrapper, looked up in the platform's controls library: the
// module already loaded, else loaded by its absolute path in the gate's own folder (never through the
// current directory). Nothing when the library or its export is missing.
void krsCallEditOverrides(IKrObject* entityWrapper, const KrGePoint3d& point);

// The viewport scale popup that a right-button release on a paper-space viewport opens (viewport,
// screen x and y, parent window; 0 when the dialog ends with OK). The palettes subsystem installs it;
// until then there is none and the click is eaten all the same.
using KrsViewportPopup = HRESULT (*)(const AcDbObjectId& viewport, int32_t x, int32_t y, HWND parent);
void krsSetViewportPopup(KrsViewportPopup popup);
KrsViewportPopup krsViewportPopup();
