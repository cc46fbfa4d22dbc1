// The sample's command GEOMSTANDARD and the services the geometry code it carries asks (the style
// manager's and the current document's), installed while the sample is loaded.
#pragma once

void installSampleServices();
void removeSampleServices();
void geomStandardCommand();
