/*
 * An empty start-up hook: calling it changes no state.
 */
#include "properties/KrsStandardProperties.h"

void krsInitStdProperties() {}
