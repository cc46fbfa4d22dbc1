// The platform loader's module table: the platform's libraries and modules, and the gate, which this
// loader loads itself through the host's dynamic linker (kind 1) when the platform asks for it.
#pragma once

#include "IKrApplicationManager.h"

// The generic name of the gate record, replaced by the gate build for the host release.
inline constexpr const wchar_t* kKrsGenericGateFile = L"DIZEzovUded.dll";

// The table: 12 records, then the record with a null name. Static storage: the platform reads it
// while the list is loaded.
KrsModuleRecord* krsLoaderModuleTable();
// Puts `gateFile` in place of the name of the first record named "DIZEzovUded.dll" (case-insensitive).
void krsChooseGateFile(KrsModuleRecord* table, const wchar_t* gateFile);
// The record of that name (case-insensitive), or null.
const KrsModuleRecord* krsFindModuleRecord(const KrsModuleRecord* table, const wchar_t* name);
