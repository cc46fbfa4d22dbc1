// The module switches and values the start sets and the subsystems read.
#include "kernel/KrsGateSwitches.h"

bool gbVerbose = false;
bool gbForceDraw = false;
double gUnitTextHeight = 0.0;
CRITICAL_SECTION gPlotLock{};

uint32_t gKrsCursorColor = 0;
uint32_t gKrsCursorColorInverse = 0xFFFFFF;
bool gbKrsShowInvisibleLines = false;
uint32_t gKrsInvisibleLinesColor = 0xC0C0C0;
