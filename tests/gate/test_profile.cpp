// The build profile of the gate's unit tests: the AutoCAD 2013 build's.
#include "kernel/KrsGateProfile.h"

// Fills one constant record by designated initialisers, so the entries must stay in the order in
// which KrsGateProfile declares its fields. Of the switches only optionsTab and wstestCommand are
// on; resourceExecutable is null, not an empty string.
const KrsGateProfile gGateProfile = {
    .moduleFileName = L"dizEzovUded2013.dll",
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
