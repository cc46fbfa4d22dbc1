// How the graphics containers and the highlight graphics draw platform geometry: the one place that
// turns a list of platform primitives into host drawing for them.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"

class AcGiViewportDraw;
class AcGiWorldDraw;
class AcDbDatabase;
class IKrDynInput;

// Draws `geometry` in the world drawing through the platform geometry drawer, with the graphics'
// drafting standard, the database and scale 1 (flags as the drawer takes them).
void krsDrawGraphicsGeometry(AcGiWorldDraw* draw, const krsGeomEntArray& geometry, int flags,
                             AcDbDatabase* database);
// Draws the dynamic-input fields of the object: each field it lists without the skip flag, by the
// geometry the object gives for it, highlighted ones with flags 0x80; a null list draws nothing.
void krsDrawDynamicInput(AcGiWorldDraw* draw, IKrDynInput* object, AcDbDatabase* database);
void krsDrawDynamicInput(AcGiViewportDraw* draw, IKrDynInput* object, AcDbDatabase* database);
// The drafting standard the graphics are drawn with: the platform style manager's, else the current one.
int krsGraphicsStandard();
