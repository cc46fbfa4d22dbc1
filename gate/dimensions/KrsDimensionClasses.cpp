// The registrations of the dimensions subsystem's classes: class and DXF name alike.
#include "dimensions/KrsDimensionClasses.h"

KRS_DEFINE_HOST_CLASS(KrArcDimension, L"KrArcDimension", L"AcDb3PointAngularDimension", KRS_PROXY_FLAGS,
                      L"KrArcDimension")
KRS_DEFINE_HOST_CLASS(KrHugeRadius, L"KrHugeRadius", L"AcDbRadialDimension", KRS_PROXY_FLAGS, L"KrHugeRadius")
KRS_DEFINE_HOST_CLASS(KrDbMarker, L"KrDbMarker", L"AcDbMText", KRS_PROXY_FLAGS, L"KrDbMarker")
KRS_DEFINE_HOST_CLASS(KrDbContainer2, L"KrDbContainer2", L"AcDbObject", KRS_CONTAINER_PROXY_FLAGS,
                      L"KrDbContainer2")
