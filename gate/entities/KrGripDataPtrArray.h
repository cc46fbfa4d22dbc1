// KrGripDataPtrArray: the grip descriptors exchanged in the grip calls of platform entities,
// exactly a KrsArray of pointers (the platform exchanges it).
#pragma once

#include "krstempl/KrsArray.h"

struct KrGripData;

class KrGripDataPtrArray : public KrsArray<KrGripData*> {};
