// The Options tab: the place where the tab is added.
#include "start/KrsOptionsTab.h"

#include "KRSTypes/KrsTrace.h"
#include "kernel/KrsResourceOverride.h"

void krsAddOptionsTab(void*) {
    KrsResourceOverride resources;
    krsTraceW(KRS_OPTIONS_TAB_TRACE, __FILE__, __LINE__);
}
