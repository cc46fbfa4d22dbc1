// The registrations of the host-events classes: class and DXF name alike.
#include "events/KrsEventClasses.h"

KRS_DEFINE_HOST_CLASS(KRSHLPrimitive, L"KRSHLPrimitive", L"AcDbEntity", KRS_PROXY_FLAGS, L"KRSHLPrimitive",
                      krsNewHighlightPrimitive)
KRS_DEFINE_HOST_CLASS(KrDbGraphicsContainer, L"KrDbGraphicsContainer", L"AcDbEntity", KRS_PROXY_FLAGS,
                      L"KrDbGraphicsContainer", krsNewGraphicsContainer)
KRS_DEFINE_HOST_CLASS(KrDbGraphicsContainer3, L"KrDbGraphicsContainer3", L"AcDbEntity", KRS_PROXY_FLAGS,
                      L"KrDbGraphicsContainer3", krsNewGraphicsContainer3)
