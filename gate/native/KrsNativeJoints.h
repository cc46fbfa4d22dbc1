// The connection path of a part (the native gate's slot 3, KrsNativeJoints.cpp).
#pragma once

class AcDbObject;

// Whether a path's joints may lie on the object: not on dimensions, hatches and platform entities of
// the platform's not-intersectable kind.
bool KrIsIntersectable(AcDbObject* object);
