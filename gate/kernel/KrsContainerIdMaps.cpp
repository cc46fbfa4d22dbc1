// The association containers' global id maps (built empty when the module loads).
#include "kernel/KrsContainerIdMaps.h"

KrsContainerIdMap gIdObjectToIdContainer(10, true);
KrsContainerIdMap gIdContainerToIdObject(10, true);
