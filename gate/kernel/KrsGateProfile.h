// The build profile of a gate deliverable: what the gate ties to the host release and the host
// product it is built for. The same gate sources build every deliverable; each deliverable's file in
// modules/ states its profile, and the build turns it into the one definition of gGateProfile in that
// deliverable (KrsGateProfile.cpp.in), together with the host entry point of the profile's name.
// The gate's code reads the profile where the builds differ; docs/gate.md says how to add a field.
#pragma once

#include <cstdint>

// The host product a deliverable is built for.
enum class KrsHostProduct { AutoCAD, ZWCAD };

struct KrsGateProfile {
    // The deliverable's module file name as the host and the platform know it ("dizEzovUded2013.dll").
    const wchar_t* moduleFileName;
    KrsHostProduct host;
    // The host SDK pair every own class registration passes: DWG version and maintenance version.
    int32_t dwgVersion;
    int32_t maintenanceVersion;
    // The host release the deliverable is built for (the loader picks it by this release).
    int32_t hostReleaseMajor;
    int32_t hostReleaseMinor;
    // Entry names of the host: the command stack, the editor's system-registry entry, the entry point.
    const wchar_t* commandStack;
    const wchar_t* editorRegistryName;
    const char* entryPointName;
    // The settings section of "BuildInOptions" and the other start-up switches.
    const wchar_t* settingsSection;
    // The host executable whose resources MFC uses from initialisation on; null to keep the module's.
    const wchar_t* resourceExecutable;
    // The Options-dialog tab and the "wstest" command exist in this build.
    bool optionsTab;
    bool wstestCommand;
    // Registered application names are passed to the host as narrow strings.
    bool narrowApplicationNames;
    // The krs_ host wrappers are exports of the module.
    bool hostWrapperExports;
    // Further subsystems of the deliverable: the diagnostics module and the ZWCAD additions.
    bool diagnostics;
    bool zwcadAdditions;
};

// The profile of the deliverable this code is linked into.
extern const KrsGateProfile gGateProfile;

inline bool krsIsZwcadBuild() {
    return gGateProfile.host == KrsHostProduct::ZWCAD;
}
