// What the gate's settings ask of the scale dialog, the scale docking bar and the scale control of
// the working drawing when the scale parameters change. They come with the palettes and dialogs;
// until then nothing shows a scale.
#pragma once

// Refreshes the scale dialog when it is open.
void krsRefreshScaleDialog();
// Refreshes the scale docking bar.
void krsRefreshScaleBar();
// Shows a scale in the scale control of the working drawing.
void krsShowScaleInControl(double scale);
