// The gate's element types as the instance tests need them: the records of the gate's subsystems,
// and forward declarations of the host and service classes that the containers hold by pointer only.
#pragma once

#include "IKrObjects/IKrObjects.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrGeomPartState.h"
#include "KrsGeometryInternal/KrsNamedProperty.h"
#include "kernel/KrContextMenuItem.h"
#include "documents/KrNativeProperty.h"
#include "documents/KrPropertyInfo.h"
#include "documents/KrPrototypeEntry.h"
#include "events/KrModificatorHint.h"
#include "events/KrsGraphicsContainerItem.h"
#include "geometry/KrJointPlacement.h"
#include "geometry/KrMTextFragment.h"
#include "kernel/KrsDbTransaction.h"
#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsArraySearch.h"
#include "krstempl/KrsHashset.h"
#include "krstempl/KrsMap.h"
#include "krstempl/KrsString.h"
#include "krstempl/krsWorkIDMap.h"

// Held by pointer only.
class AcApDocument;
class AcDbDatabase;
class AcDbField;
class AcRxClass;
class krsDbObject;
class CUniEntityMonitor;
struct KrGripData;
struct KrsIdRecord;
class KrDbGraphicsContainer3;
namespace Gdiplus {
class Bitmap;
}
// The class slot pool's pseudo-constructor.
using KrsPseudoConstructor = void* (*)();
