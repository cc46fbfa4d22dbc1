// Module switches and values that the gate's start sets (the platform start, the settings) and the
// subsystems read: the drawing, the transient graphics, the transactions, the plotting helper. Each
// is read at every use.
#pragma once

#include "windows.h"

#include <cstdint>

// The setting "Verbose" read at KRSInit: the event handlers and the native gate trace more when on.
extern bool gbVerbose;
// The forced-draw switch: set at KRSInit when "kradapi.arx" is loaded; the command "forcedraw" toggles
// it. The transactions redraw entities at once while it is on.
extern bool gbForceDraw;
// The current drawing's TEXTSIZE per unit of the style manager's current scale, kept at KRSReInit.
extern double gUnitTextHeight;
// The plot lock: created at KRSInit, deleted at KRSUnInit; the plotting helper holds it per call.
extern CRITICAL_SECTION gPlotLock;

// Kept from the platform's parameters by the settings: parameter 4's colour and its inverse (the
// bitwise complement, masked to 0xFFFFFF); parameter 6, whether hidden lines are drawn, and
// parameter 7, their colour.
extern uint32_t gKrsCursorColor;
extern uint32_t gKrsCursorColorInverse;
extern bool gbKrsShowInvisibleLines;
extern uint32_t gKrsInvisibleLinesColor;
