// What the gate's display updates ask of the transient-graphics manager (KrDbGraphicsContainer3.h):
// a refresh of what it shows.
#pragma once

// Draws the transient container of the current document again (its glyphs follow the zoom); nothing
// while that document shows no transient graphics.
void krsRefreshTransientGraphics();
