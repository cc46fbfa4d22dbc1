/*
 * Derives the loader's folders and file names from its module path by cutting the text at the last
 * backslash and dot, with one settings value deciding the platform folder.
 */
#include "DemoLoaderPaths.h"

#include "KrsLoaderModule.h"

#include <new>

std::wstring demoPlatformFolder(const std::wstring& moduleFolder, const std::wstring& value) {
    if (value.empty())
        return moduleFolder;
    // The value ".." in C:\App\Bin gives C:\App\Bin\.., left unresolved.
    if (value.front() == L'.')
        return moduleFolder + L"\\" + value;
    return value;
}

DemoLoaderPaths demoLoaderPaths(const std::wstring& modulePath) {
    try {
        DemoLoaderPaths paths;
        const auto backslash = modulePath.rfind(L'\\');
        const auto dot = modulePath.rfind(L'.');
        // A dot before the last backslash belongs to a folder name, as in C:\v1.2\Loader, so it is
        // no extension.
        if (backslash == std::wstring::npos || dot == std::wstring::npos || dot < backslash)
            return paths;
        paths.moduleFolder = modulePath.substr(0, backslash);
        paths.rootFolder = krsFolderOf(paths.moduleFolder);
        paths.settingsFile = modulePath.substr(0, dot) + L".ini";
        wchar_t value[1024] = {};
        GetPrivateProfileStringW(L"Core", L"Path", L"", value, 1024, paths.settingsFile.c_str());
        paths.platformLoader = demoPlatformFolder(paths.moduleFolder, value) + L"\\KrsAcLoader.arx";
        return paths;
    } catch (const std::bad_alloc&) {
        throw HRESULT(E_OUTOFMEMORY); // the string class's out-of-memory error
    }
}
