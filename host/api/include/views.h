// The view of the current document: the part of the drawing its window shows (VIEWCTR, VIEWSIZE,
// VIEWDIR, SCREENSIZE), the current user coordinate system (UCS), conversions between world points
// and window pixels, the display colours, and display updates.
#pragma once

#include "ads_types.h"
#include "db_all.h"

#include "windows.h"

// The current UCS as the matrix from UCS to world coordinates (identity without a document).
// acedSetCurrentUCS: eNoDocument without a document; eInvalidInput for a singular matrix.
Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs);
Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs);

// The world point under a pixel of the current view's window (window number 0 or -1 is the current
// viewport), and the pixel of a world point. False without a document or for another window.
bool acedCoordFromPixelToWorld(int windowNumber, POINT pixel, ads_point world);
bool acedCoordFromPixelToWorld(const POINT& pixel, AcGePoint3d& world);
bool acedCoordFromWorldToPixel(int windowNumber, const ads_point world, POINT& pixel);

// Display colours, 0x00RRGGBB.
struct AcColorSettings {
    DWORD dwGfxModelBkColor;
    DWORD dwGfxLayoutBkColor;
    DWORD dwGfxModelCrosshairColor;
    DWORD dwGfxLayoutCrosshairColor;
};
bool acedGetCurrentColors(AcColorSettings* colors);
bool acedSetCurrentColors(AcColorSettings* colors);

// Brings the screen up to date (counted). acedRedraw redraws the whole view (a null entity) or one
// entity: RTNORM, or RTERROR for a name that is no entity.
void acedUpdateDisplay();
int acedRedraw(const ads_name entity, int mode);
