// The scale services: no docking bar is made yet.
#include "ui/KrsScaleServices.h"

HWND krsScaleDockingBar() {
    return nullptr;
}
