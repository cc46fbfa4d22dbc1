// PCURVE: the sample's platform type that is one curve (an elliptical arc, a spline or a polyline),
// which the host's curve commands (BREAK, LIST) work on through the gate; registered at KRSInit and
// taken back at KRSUnInit.
#pragma once

class IKrContext;
class IKrObjManager;

void registerPlatformCurveEntity(IKrContext* context, IKrObjManager* objects);
void unregisterPlatformCurveEntity(IKrObjManager* objects);
