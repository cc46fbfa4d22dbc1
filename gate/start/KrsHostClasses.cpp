// Registration order, conversion switches and stand-ins, and deletion order of the gate's host classes.
#include "start/KrsHostClasses.h"

#include "kernel/KrRxObjectExtension.h"
#include "kernel/KrsGateProfile.h"
#include "kernel/KrsPlatformContext.h"
#include "dimensions/KrsDimensionClasses.h"
#include "documents/KrsLegacyClasses.h"
#include "entities/krsDbObject.h"
#include "entities/krsPseudoEntities.h"
#include "events/KrsEventClasses.h"
#include "host_api.h"

#include <string>

bool gbConvertOldTables = false;
bool gbConvertOldArcDimensions = false;

namespace {

using Registration = AcRxClass* (*)();
using Deletion = void (*)();

constexpr const wchar_t* kDumbCommands = L"DUMB_COMMANDS";
constexpr const wchar_t* kTableCommand = L"table";

// The host's own classes that the stand-ins replace, kept to be put back at unload.
AcRxObject* gHostTableClass = nullptr;
AcRxObject* gHostArcDimensionClass = nullptr;
// True only if the host accepted the command, so unload removes no command that the gate did not
// add.
bool gTableCommandAdded = false;

void doNothing() {}

// Null means the host had no class of that name, and putBack then has nothing to restore.
AcRxObject* takeFromDictionary(const wchar_t* name) {
    return acrxClassDictionary()->has(name) ? acrxClassDictionary()->remove(name) : nullptr;
}

// A name that is taken again is left alone. The kept pointer is cleared in either case, so a
// second call does nothing.
void putBack(const wchar_t* name, AcRxObject*& hostClass) {
    if (hostClass && !acrxClassDictionary()->has(name))
        acrxClassDictionary()->atPut(name, hostClass);
    hostClass = nullptr;
}

// True for 16.1 and 17.0, false for 16.0 and 15.6.
bool hostAfter16_0() {
    const int major = acdbHostApplicationServices()->releaseMajorVersion();
    const int minor = acdbHostApplicationServices()->releaseMinorVersion();
    return major > 16 || (major == 16 && minor > 0);
}

std::wstring markerPath() {
    std::wstring folder = static_cast<const wchar_t*>(krsContextText(KRS_TEXT_CONVERSION_FOLDER));
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder + L"krsConvert.dat";
}

} // namespace

// A class added here also needs its rxUninit in one of the two deletion lists below;
// KrRxObjectExtension is the exception, as the entry point deletes it directly.
void krsRegisterHostClasses() {
    const Registration registrations[] = {
        KrArcDimension::rxInit,
        KrHugeRadius::rxInit,
        KrDbMarker::rxInit,
        KRSHLPrimitive::rxInit,
        krsPseudoLine::rxInit,
        krsPseudoCircle::rxInit,
        krsPseudoArc::rxInit,
        krsPseudoPolyline::rxInit,
        krsPseudoEllipse::rxInit,
        krsPseudoHatch::rxInit,
        krsDbObject::rxInit,
        KrDbContainer2::rxInit,
        KrDbGraphicsContainer::rxInit,
        KrDbGraphicsContainer3::rxInit,
        KrRxObjectExtension::rxInit,
        AcDbRotnParams::rxInit,
        AcDbHugeRadius::rxInit,
        AcDbMarker::rxInit,
        KrDbContainer::rxInit,
    };
    for (Registration registration : registrations)
        registration();
}

void krsDecideConversionSwitches() {
    const int major = acdbHostApplicationServices()->releaseMajorVersion();
    const int minor = acdbHostApplicationServices()->releaseMinorVersion();
    // By version alone, host 16.0 converts both kinds, 16.1 only arc dimensions and 16.2 neither.
    gbConvertOldTables = major < 16 || (major == 16 && minor == 0);
    gbConvertOldArcDimensions = major < 16 || (major == 16 && minor < 2);

    const std::wstring marker = markerPath();
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) {
        gbConvertOldTables = gbConvertOldArcDimensions = true;
        // The marker file is deleted once seen, so that it forces the conversion for one start and
        // not for later ones.
        DeleteFileW(marker.c_str());
    }
    // With no buffer the call gives the size needed, or 0 if the variable is not set. Only its
    // presence counts: a value of "0" also turns both switches on.
    if (GetEnvironmentVariableW(L"KrConvertOldObjects", nullptr, 0) > 0)
        gbConvertOldTables = gbConvertOldArcDimensions = true;
}

void krsRegisterConversionStubs() {
    if (gbConvertOldTables) {
        gHostTableClass = takeFromDictionary(L"AcDbTable");
        KrStubAcDbTable::rxInit();
        // The version rule sets the table switch only up to 16.0, so this branch is reached only
        // when the marker file or the environment variable forced it.
        if (hostAfter16_0())
            gTableCommandAdded = acedRegCmds()->addCommand(kDumbCommands, kTableCommand, kTableCommand, 0,
                                                           doNothing) == Acad::eOk;
    }
    if (gbConvertOldArcDimensions) {
        gHostArcDimensionClass = takeFromDictionary(L"AcDbArcDimension");
        KrStubAcDbArcDimension::rxInit();
    }
}

void krsDeleteConversionStubs() {
    if (gbConvertOldTables) {
        KrStubAcDbTable::rxUninit();
        putBack(L"AcDbTable", gHostTableClass);
        if (gTableCommandAdded) {
            acedRegCmds()->removeCmd(kDumbCommands, kTableCommand);
            // The group goes only when it is empty, so commands others put in it survive.
            if (acedRegCmds()->commandCount(kDumbCommands) == 0)
                acedRegCmds()->removeGroup(kDumbCommands);
            gTableCommandAdded = false;
        }
    }
    if (gbConvertOldArcDimensions) {
        KrStubAcDbArcDimension::rxUninit();
        putBack(L"AcDbArcDimension", gHostArcDimensionClass);
    }
}

void krsDeleteLegacyClasses() {
    // The exact reverse of the order in which these four were registered.
    const Deletion deletions[] = {KrDbContainer::rxUninit, AcDbMarker::rxUninit, AcDbHugeRadius::rxUninit,
                                  AcDbRotnParams::rxUninit};
    for (Deletion deletion : deletions)
        deletion();
}

// The entry point takes the match-properties extension off krsDbObject before this call, while the
// class descriptor still exists.
void krsDeleteOwnClasses() {
    const Deletion deletions[] = {
        KrDbGraphicsContainer3::rxUninit, KrDbGraphicsContainer::rxUninit, KrDbContainer2::rxUninit,
        KRSHLPrimitive::rxUninit,         krsPseudoLine::rxUninit,         krsPseudoCircle::rxUninit,
        krsPseudoArc::rxUninit,           krsPseudoPolyline::rxUninit,     krsPseudoEllipse::rxUninit,
        krsPseudoHatch::rxUninit,         krsDbObject::rxUninit,           KrDbMarker::rxUninit,
        KrHugeRadius::rxUninit,           KrArcDimension::rxUninit,
    };
    for (Deletion deletion : deletions)
        deletion();
}
