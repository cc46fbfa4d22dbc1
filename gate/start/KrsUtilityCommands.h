// Bodies of the gate's commands that use the host database utilities: "SetGost" and "testSolid".
#pragma once

// "SetGost": the drawing standards set up in the working drawing, styles overwritten and made current.
void krsSetGostCommand(void* data);
// "testSolid": a cylinder (the circle at (100, 100, 0) of radius 50 extruded by 100) appended to the
// current space.
void krsTestSolidCommand(void* data);
