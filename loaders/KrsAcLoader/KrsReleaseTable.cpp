/*
 * Maps a host release number to module file names by fixed branches, keeping no state. The names
 * are string literals, so callers may hold the pointers without freeing them.
 */
#include "KrsReleaseTable.h"

const wchar_t* krsGateFileForRelease(int major, int minor) {
    switch (major) {
    case 16:
        // The last arm of a major release takes every other minor: 16.2 and 16.3 both give the
        // 2006 build.
        return minor == 0 ? nullptr : minor == 1 ? L"dizEzovUded2005.dll" : L"dizEzovUded2006.dll";
    case 17:
        return minor == 0   ? L"dizEzovUded2007.dll"
               : minor == 1 ? L"dizEzovUded2008.dll"
                            : L"dizEzovUded2009.dll";
    case 18:
        return minor == 0   ? L"dizEzovUded2010.dll"
               : minor == 1 ? L"dizEzovUded2011.dll"
                            : L"dizEzovUded2012.dll";
    case 19:
        return minor == 0 ? L"dizEzovUded2013.dll" : L"dizEzovUded2014.dll";
    case 20:
        return L"dizEzovUded2015.dll";
    default:
        return nullptr;
    }
}

std::vector<const wchar_t*> krsHostModulesForRelease(int major, int minor) {
    std::vector<const wchar_t*> modules;
    if (major > 16 || (major == 16 && minor >= 1))
        modules.push_back(L"AcFdUI.arx");
    // 17.0 matches no branch here and gets AcFdUI.arx alone; 21.0 does too, although it has no
    // gate file of its own.
    if (major == 17 && minor > 0)
        modules.push_back(L"AcWipeoutObj17.dbx");
    else if (major == 18)
        modules.push_back(L"AcWipeoutObj18.dbx");
    else if (major == 19)
        modules.push_back(L"acismobj19.dbx");
    return modules;
}
