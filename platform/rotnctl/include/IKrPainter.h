// IKrPainter: the platform's painter. While a point prompt runs, the input service puts the painter
// into manual drawing for the drawing's window; platform code that draws by hand meanwhile (rubber
// bands, previews of what a command will build) hands its geometry to the painter instead of drawing
// it, and the input service collects that geometry at each cursor move and draws it with its own
// highlight through the gate's graphics containers.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "RotnCtl.h"

#include "windows.h"

class IKrPainter {
public:
    // Manual drawing for `window` begins (nested calls count); the collected geometry is emptied at
    // the outermost one.
    virtual HRESULT beginManualDraw(HWND window) = 0;
    // Leaves one level of manual drawing; S_FALSE when none was running.
    virtual HRESULT endManualDraw() = 0;
    // True while manual drawing runs.
    virtual bool isManualDrawing() const = 0;
    // Platform code draws by hand: the geometry is kept for the next collection (E_FAIL outside manual
    // drawing, nothing kept).
    virtual HRESULT drawByHand(const KrsEntityGeometry& geometry) = 0;
    // Replaces what was drawn by hand (the drag moved on): the kept geometry is emptied.
    virtual void clearHandDrawing() = 0;
    // Appends what was drawn by hand since the last clearing to `geometry`.
    virtual void collectHandDrawing(krsGeomEntArray& geometry) const = 0;

protected:
    ~IKrPainter() = default;
};

// The process's painter.
ROTNCTL_API IKrPainter* KrGetPainter();
