// The platform loader's module table: the record's layout as the platform reads it, the records in
// their order, and the gate record that takes the name of the gate build.
#include "KrsModuleTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Pins down the platform loader's module table: its binary layout, its contents in order, and the
// search and replacement by name. moduleName narrows a wide name character by character, which
// suits the ASCII names used here, and turns null into "(null)" so that a missing name fails a
// comparison instead of being dereferenced.
std::string moduleName(const wchar_t* name) {
    return name ? std::string(name, name + std::wcslen(name)) : std::string("(null)");
}

TEST(KrsModuleRecordLayout, IsFortyEightBytesWithTheNameFirst) {
    // An 8-byte pointer, two 4-byte integers and 32 reserved bytes add up to 48, which leaves no
    // padding.
    EXPECT_EQ(sizeof(KrsModuleRecord), 48u);
    EXPECT_EQ(offsetof(KrsModuleRecord, name), 0u);
    EXPECT_EQ(offsetof(KrsModuleRecord, kind), 8u);
    EXPECT_EQ(offsetof(KrsModuleRecord, flag), 12u);
    EXPECT_EQ(offsetof(KrsModuleRecord, reserved), 16u);
}

TEST(KrsLoaderModuleTable, HoldsThePlatformsModulesAndTheGate) {
    struct Row {
        const char* name;
        int32_t kind;
        int32_t flag;
    };
    const Row rows[] = {
        {"KRGEL.DLL", 0, -1},        {"KRTYP.DLL", 0, -1},     {"ROTNCTL.DLL", 0, -1},
        {"KRSPARAMS.DLL", 0, 0},     {"KRSBROWSER.DLL", 0, 0}, {"DIZEzovUded.dll", 1, 0},
        {"KrContour.dll", 0, 0},     {"KR3D.dll", 0, 0},       {"Modeler.dll", 0, 0},
        {"krCoreSymbols.dll", 0, 0}, {"KrCOM2.dll", 0, -1},    {"tileimgd.dll", 0, -1},
    };
    const KrsModuleRecord* table = krsLoaderModuleTable();
    size_t index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Records are matched by position, so a changed order fails as surely as a changed name.
        const KrsModuleRecord& record = table[index++];
        EXPECT_EQ(moduleName(record.name), row.name);
        EXPECT_EQ(record.kind, row.kind);
        EXPECT_EQ(record.flag, row.flag);
        const uint8_t zeros[32] = {};
        EXPECT_EQ(std::memcmp(record.reserved, zeros, sizeof zeros), 0);
    }
    // A null name marks the end; index is 12 here, one past the last expected row.
    EXPECT_EQ(table[index].name, nullptr) << "the table ends after twelve records";
}

TEST(KrsLoaderModuleTable, TheGateFileReplacesTheGenericNameOnce) {
    // Two records carry the generic gate name in different case, to show that the match ignores
    // case and stops at the first.
    KrsModuleRecord table[] = {
        {L"KRTYP.DLL", 0, -1, {}},
        {L"dizezovuded.DLL", 1, 0, {}},
        {L"DIZEzovUded.dll", 1, 0, {}},
        {nullptr, 0, 0, {}},
    };
    krsChooseGateFile(table, L"dizEzovUded2013.dll");
    EXPECT_EQ(moduleName(table[0].name), "KRTYP.DLL");
    EXPECT_EQ(moduleName(table[1].name), "dizEzovUded2013.dll")
        << "the first record of the name, in any case";
    EXPECT_EQ(moduleName(table[2].name), "DIZEzovUded.dll");
    EXPECT_EQ(krsFindModuleRecord(table, L"RotnCtl.dll"), nullptr);
    // The result points into the table passed in and is not a copy, so changes made through it
    // reach the table.
    EXPECT_EQ(krsFindModuleRecord(table, L"krtyp.dll"), &table[0]);
}

} // namespace
