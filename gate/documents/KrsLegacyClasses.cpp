// The registrations of the legacy substitute classes.
#include "documents/KrsLegacyClasses.h"

KRS_DEFINE_HOST_CLASS(AcDbRotnParams, L"AcDbRotnParams", L"AcDbObject", 0, L"RotnParams")
KRS_DEFINE_HOST_CLASS(AcDbHugeRadius, L"AcDbHugeRadius", L"AcDbRadialDimension", KRS_PROXY_FLAGS,
                      L"AcDbHugeRadius")
KRS_DEFINE_HOST_CLASS(AcDbMarker, L"AcDbMarker", L"AcDbMText", KRS_PROXY_FLAGS, L"AcDbMarker")
KRS_DEFINE_HOST_CLASS(KrDbContainer, L"KrDbContainer", L"AcDbObject", KRS_PROXY_FLAGS, L"KrDbContainer")
KRS_DEFINE_HOST_CLASS(KrStubAcDbTable, L"AcDbTable", L"AcDbEntity", KRS_PROXY_FLAGS, L"AcDbTable")
KRS_DEFINE_HOST_CLASS(KrStubAcDbArcDimension, L"AcDbArcDimension", L"AcDb3PointAngularDimension",
                      KRS_PROXY_FLAGS, L"AcDbArcDimension", nullptr, L"KrStubAcDbArcDimension")
