// The gate's property source in the host's Properties palette: at initialisation the module entry
// creates CKrPropertySource and registers it under its name with the host's per-object property
// sources; the platform entity class and AcDbDimension name it in their per-object property
// extensions. At unload all of that is taken back. A failed registration leaves the gate without
// palette integration, silently.
#pragma once

class CKrPropertySource;

void krsRegisterPropertySource();
void krsRemovePropertySource();
// The registered source, or null (none registered, or after unload).
CKrPropertySource* krsPropertySource();
