// The registrations of the six pseudo entities: class and DXF name alike.
#include "entities/krsPseudoEntities.h"

KRS_DEFINE_HOST_CLASS(krsPseudoLine, L"krsPseudoLine", L"AcDbLine", KRS_PROXY_FLAGS, L"krsPseudoLine")
KRS_DEFINE_HOST_CLASS(krsPseudoCircle, L"krsPseudoCircle", L"AcDbCircle", KRS_PROXY_FLAGS, L"krsPseudoCircle")
KRS_DEFINE_HOST_CLASS(krsPseudoArc, L"krsPseudoArc", L"AcDbArc", KRS_PROXY_FLAGS, L"krsPseudoArc")
KRS_DEFINE_HOST_CLASS(krsPseudoPolyline, L"krsPseudoPolyline", L"AcDbPolyline", KRS_PROXY_FLAGS,
                      L"krsPseudoPolyline")
KRS_DEFINE_HOST_CLASS(krsPseudoEllipse, L"krsPseudoEllipse", L"AcDbEllipse", KRS_PROXY_FLAGS,
                      L"krsPseudoEllipse")
KRS_DEFINE_HOST_CLASS(krsPseudoHatch, L"krsPseudoHatch", L"AcDbHatch", KRS_PROXY_FLAGS, L"krsPseudoHatch")
