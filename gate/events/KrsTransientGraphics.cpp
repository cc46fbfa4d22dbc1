// The transient-graphics refresh that display updates call.
#include "KrsTransientGraphics.h"

void krsRefreshTransientGraphics() {}
