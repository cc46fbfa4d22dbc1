// The entity host's answer to the documents' requests for platform entities (kernel/
// KrsPlatformEntityServices.h), installed while the gate module is loaded.
#pragma once

void krsInstallPlatformEntityServices();
void krsRemovePlatformEntityServices();
