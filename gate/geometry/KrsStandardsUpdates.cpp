// The drawing standards' updates that parameter changes ask for; they come with the standards.
#include "KrsStandardsUpdates.h"

void krsApplyDrawingLimits(AcDbDatabase*) {}

void krsUpdateDimensionStyleToSettings(AcDbDatabase*, bool) {}
