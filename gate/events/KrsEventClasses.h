// The host classes of the host-events subsystem: the highlight primitive KRSHLPrimitive and the two
// graphics containers (parent AcDbEntity each). Their classes are registered at initialisation and
// deleted at unload.
#pragma once

#include "events/KRSHLPrimitive.h"
#include "events/KrDbGraphicsContainer.h"
#include "events/KrDbGraphicsContainer3.h"
