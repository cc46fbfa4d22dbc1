// The gate's tab in the host's Options dialog. Its registration (at initialisation) and the decision
// at kInitDialogMsg are the module entry's; the tab page that hosts the platform document's settings
// window is the user interface's (ui/CExTabOptionsDialog.h), added inside the module resource override.
#pragma once

// `tabExtension`: the host's tab extension object handed in with kInitDialogMsg.
void krsAddOptionsTab(void* tabExtension);
