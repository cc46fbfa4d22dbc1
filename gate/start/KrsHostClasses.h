// The gate's host classes as a whole: the 19 classes registered at initialisation in their order, the
// conversion switches that decide whether old drawings' tables and arc dimensions are converted, the
// two stand-ins registered for that, and the deletion of everything at unload. The registration
// routines themselves belong to each class's subsystem (KrsHostClass.h).
#pragma once

// Set once at initialisation (both false at load), read at unload.
extern bool gbConvertOldTables;
extern bool gbConvertOldArcDimensions;

// Registers the 19 classes in order: KrArcDimension, KrHugeRadius, KrDbMarker, KRSHLPrimitive, the six
// pseudo entities, krsDbObject, KrDbContainer2, KrDbGraphicsContainer, KrDbGraphicsContainer3,
// KrRxObjectExtension, AcDbRotnParams, AcDbHugeRadius, AcDbMarker, KrDbContainer.
void krsRegisterHostClasses();

// The switches from the host release (tables before 16.1, arc dimensions before 16.2), then both on
// when the marker file "krsConvert.dat" is in the platform's conversion folder (the file is deleted:
// it acts once) or the environment variable "KrConvertOldObjects" exists.
void krsDecideConversionSwitches();

// With the switches: the host's own "AcDbTable" / "AcDbArcDimension" leave the class dictionary and the
// gate's stand-ins are registered; on hosts after 16.0 the host command "table" is shadowed by a
// command of the group "DUMB_COMMANDS" that does nothing.
void krsRegisterConversionStubs();
// At unload: the stand-ins are deleted, the shadowing "table" command removed, and the host's own
// classes put back, so that the host is whole again.
void krsDeleteConversionStubs();

// At unload, in this order: KrDbContainer, AcDbMarker, AcDbHugeRadius, AcDbRotnParams.
void krsDeleteLegacyClasses();
// At unload, in this order: KrDbGraphicsContainer3, KrDbGraphicsContainer, KrDbContainer2,
// KRSHLPrimitive, the six pseudo entities, krsDbObject, KrDbMarker, KrHugeRadius, KrArcDimension.
void krsDeleteOwnClasses();
