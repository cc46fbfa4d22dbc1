// GEOSHAPE: the sample's platform type that draws one primitive of each common kind (a wide and a thin
// polyline, an arc, a text, a solid hatch of many vertices and a small one), put into the drawing
// through the gate; registered at KRSInit and taken back at KRSUnInit.
#pragma once

class IKrContext;
class IKrObjManager;

void registerGeometryShapeEntity(IKrContext* context, IKrObjManager* objects);
void unregisterGeometryShapeEntity(IKrObjManager* objects);
