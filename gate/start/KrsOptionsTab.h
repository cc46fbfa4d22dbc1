// The gate's tab in the host's Options dialog. Its registration (at initialisation) and the decision
// at kInitDialogMsg are the module entry's; the tab page that hosts the platform document's settings
// window comes with the Options tab. Until then adding the tab only records that it would be added
// (the trace text KRS_OPTIONS_TAB_TRACE), inside the module resource override as the real addition.
#pragma once

inline constexpr const wchar_t* KRS_OPTIONS_TAB_TRACE = L"Options dialog: the gate's tab would be added here";

// `tabExtension`: the host's tab extension object handed in with kInitDialogMsg.
void krsAddOptionsTab(void* tabExtension);
