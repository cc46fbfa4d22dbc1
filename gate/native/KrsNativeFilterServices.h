// Installs the native gate's answers to the documents' object query (documents/KrsObjectFilter.h):
// the start installs them at KRSInit and removes them at KRSUnInit.
#pragma once

void krsInstallFilterServices();
void krsRemoveFilterServices();
