// The platform loader's choices by host release: the gate build, and the host modules it loads before
// the platform starts and unloads after it stops.
#include "KrsReleaseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of host releases are run through krsGateFileForRelease and krsHostModulesForRelease, and
// the answers are compared as narrow text so that a failure prints readable names. A null name
// becomes "(none)", which lets releases without a gate stand in the same table as the others.
// Characters are narrowed one by one, which suits the plain ASCII file names used here.
std::string text(const wchar_t* name) {
    return name ? std::string(name, name + std::wcslen(name)) : std::string("(none)");
}

TEST(KrsReleaseTable, GateFileOfEachRelease) {
    struct Row {
        int major;
        int minor;
        const char* gate;
    };
    // Within a major release, a minor above the last one listed takes the last gate: 16.7 gets the
    // 2006 gate of 16.2, and 19.3 the 2014 gate of 19.1. This does not carry over to the next
    // major, so 21.0 has none.
    const Row rows[] = {
        {15, 6, "(none)"},
        {16, 0, "(none)"}, // the table keeps "DIZEzovUded.dll"
        {16, 1, "dizEzovUded2005.dll"},
        {16, 2, "dizEzovUded2006.dll"},
        {16, 7, "dizEzovUded2006.dll"},
        {17, 0, "dizEzovUded2007.dll"},
        {17, 1, "dizEzovUded2008.dll"},
        {17, 2, "dizEzovUded2009.dll"},
        {17, 5, "dizEzovUded2009.dll"},
        {18, 0, "dizEzovUded2010.dll"},
        {18, 1, "dizEzovUded2011.dll"},
        {18, 2, "dizEzovUded2012.dll"},
        {18, 4, "dizEzovUded2012.dll"},
        {19, 0, "dizEzovUded2013.dll"},
        {19, 1, "dizEzovUded2014.dll"},
        {19, 3, "dizEzovUded2014.dll"},
        {20, 0, "dizEzovUded2015.dll"},
        {20, 2, "dizEzovUded2015.dll"},
        {21, 0, "(none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.major) + "." + std::to_string(row.minor));
        EXPECT_EQ(text(krsGateFileForRelease(row.major, row.minor)), row.gate);
    }
}

TEST(KrsReleaseTable, HostModulesOfEachRelease) {
    struct Row {
        int major;
        int minor;
        std::vector<std::string> modules;
    };
    // Order counts, since the vectors are compared element by element. The second module changes
    // with the release: 17.0 has none, 17.1 adds AcWipeoutObj17.dbx, 19.0 has acismobj19.dbx
    // instead, and 20.0 is back to AcFdUI.arx alone.
    const Row rows[] = {
        {15, 6, {}},
        {16, 0, {}},
        {16, 1, {"AcFdUI.arx"}},
        {17, 0, {"AcFdUI.arx"}},
        {17, 1, {"AcFdUI.arx", "AcWipeoutObj17.dbx"}},
        {17, 2, {"AcFdUI.arx", "AcWipeoutObj17.dbx"}},
        {18, 0, {"AcFdUI.arx", "AcWipeoutObj18.dbx"}},
        {18, 2, {"AcFdUI.arx", "AcWipeoutObj18.dbx"}},
        {19, 0, {"AcFdUI.arx", "acismobj19.dbx"}},
        {19, 1, {"AcFdUI.arx", "acismobj19.dbx"}},
        {20, 0, {"AcFdUI.arx"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.major) + "." + std::to_string(row.minor));
        std::vector<std::string> modules;
        for (const wchar_t* name : krsHostModulesForRelease(row.major, row.minor))
            modules.push_back(text(name));
        EXPECT_EQ(modules, row.modules);
    }
}

} // namespace
