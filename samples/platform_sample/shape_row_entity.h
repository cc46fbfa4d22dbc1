// SHAPEROW: the sample's platform type that explodes into platform objects (a row of GEOSHAPE shapes)
// rather than into its primitives; registered at KRSInit and taken back at KRSUnInit.
#pragma once

class IKrContext;
class IKrObjManager;

void registerShapeRowEntity(IKrContext* context, IKrObjManager* objects);
void unregisterShapeRowEntity(IKrObjManager* objects);
