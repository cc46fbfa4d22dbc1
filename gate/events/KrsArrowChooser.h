// The arrowhead chooser of the right-button edit: an object with arrowheads (IKrArrowHost) whose
// arrowhead lies under the click gets the controls library's chooser of the kinds it allows.
#pragma once

#include "KrGeL.h"

#include <cstdint>

class IKrObject;

// The click point in the drawing and on the screen.
struct KrsArrowClick {
    KrGePoint3d point;
    int32_t screenX = 0;
    int32_t screenY = 0;
};

// Whether the object has an arrowhead within the search tolerance of the click (the drawing's arrowhead
// size DIMASZ times the entity's scale, 1 below 1e-4). When it has, the chooser is shown (when the
// object lists its kinds or leaves them to the chooser) with the Windows beep off, and a kind chosen
// is set on that arrowhead; the edit ends there.
bool krsChooseArrowhead(IKrObject* object, const KrsArrowClick& click);
