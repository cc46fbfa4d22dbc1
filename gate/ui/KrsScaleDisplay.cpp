// The scale displays that parameter changes refresh; they come with the palettes and dialogs.
#include "KrsScaleDisplay.h"

void krsRefreshScaleDialog() {}

void krsRefreshScaleBar() {}

void krsShowScaleInControl(double) {}
