// The scale button of the host's status bar: shown when the platform starts (for the products that
// have it), removed when it stops. It comes with the scale services; until then nothing is shown.
#pragma once

void krsCreateScaleButton();
void krsRemoveScaleButton();
