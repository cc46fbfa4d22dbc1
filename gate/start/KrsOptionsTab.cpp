// The Options tab: the place where the tab is added.
#include "start/KrsOptionsTab.h"

#include "kernel/KrsResourceOverride.h"
#include "ui/CExTabOptionsDialog.h"

void krsAddOptionsTab(void* tabExtension) {
    KrsResourceOverride resources;
    krsAddProductOptionsTab(static_cast<CAdUiTabExtensionManager*>(tabExtension));
}
