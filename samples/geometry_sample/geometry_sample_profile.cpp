// The build profile the sample gives the gate's objects it carries: the AutoCAD 2013 build's, under the
// sample's own file name.
#include "kernel/KrsGateProfile.h"

const KrsGateProfile gGateProfile = {
    .moduleFileName = L"GeometrySample.arx",
    .host = KrsHostProduct::AutoCAD,
    .dwgVersion = 31,
    .maintenanceVersion = 8,
    .hostReleaseMajor = 19,
    .hostReleaseMinor = 0,
    .commandStack = L"ACAD_REGISTERED_COMMANDS",
    .editorRegistryName = L"AcEditor",
    .entryPointName = "acrxEntryPoint",
    .settingsSection = L"ZizeRive",
    .resourceExecutable = nullptr,
    .optionsTab = true,
    .wstestCommand = true,
    .narrowApplicationNames = false,
    .hostWrapperExports = false,
    .diagnostics = false,
    .zwcadAdditions = false,
};
