// The registration of krsDbObject.
#include "entities/krsDbObject.h"

KRS_DEFINE_HOST_CLASS(krsDbObject, L"krsDbObject", L"AcDbCurve", KRS_PROXY_FLAGS, L"krsDbObject")
