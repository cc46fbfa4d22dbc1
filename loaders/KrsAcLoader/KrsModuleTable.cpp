/*
 * Holds the one mutable module list that the loader's start, callback and release share, with a
 * lookup and a gate substitution that compare names without regard to case.
 */
#include "KrsModuleTable.h"

namespace {

// The null name ends the list; both loops below stop on it.
KrsModuleRecord gTable[] = {
    {L"KRGEL.DLL", KRS_MODULE_PLATFORM, -1, {}},
    {L"KRTYP.DLL", KRS_MODULE_PLATFORM, -1, {}},
    {L"ROTNCTL.DLL", KRS_MODULE_PLATFORM, -1, {}},
    {L"KRSPARAMS.DLL", KRS_MODULE_PLATFORM, 0, {}},
    {L"KRSBROWSER.DLL", KRS_MODULE_PLATFORM, 0, {}},
    {kKrsGenericGateFile, KRS_MODULE_HOST_APPLICATION, 0, {}},
    {L"KrContour.dll", KRS_MODULE_PLATFORM, 0, {}},
    {L"KR3D.dll", KRS_MODULE_PLATFORM, 0, {}},
    {L"Modeler.dll", KRS_MODULE_PLATFORM, 0, {}},
    {L"krCoreSymbols.dll", KRS_MODULE_PLATFORM, 0, {}},
    {L"KrCOM2.dll", KRS_MODULE_PLATFORM, -1, {}},
    {L"tileimgd.dll", KRS_MODULE_PLATFORM, -1, {}},
    {nullptr, 0, 0, {}},
};

} // namespace

KrsModuleRecord* krsLoaderModuleTable() {
    return gTable;
}

void krsChooseGateFile(KrsModuleRecord* table, const wchar_t* gateFile) {
    for (KrsModuleRecord* record = table; record->name; ++record)
        if (lstrcmpiW(record->name, kKrsGenericGateFile) == 0) {
            // Stores the pointer, not a copy, so the text must outlive the table. Once a different
            // name is in place, later calls match nothing and leave it.
            record->name = gateFile;
            return;
        }
}

const KrsModuleRecord* krsFindModuleRecord(const KrsModuleRecord* table, const wchar_t* name) {
    // A null name skips the loop and gives null.
    for (const KrsModuleRecord* record = table; name && record->name; ++record)
        if (lstrcmpiW(record->name, name) == 0)
            return record;
    return nullptr;
}
