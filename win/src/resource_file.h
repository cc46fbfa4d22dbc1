// The resources of one module as read from its resource file (see winresource.h for the format).
#pragma once

#include "krs_win_ui.h"
#include "windows.h"

#include <map>
#include <string>

namespace krswin {

// The section [version]: the fixed part of the version information.
struct VersionResource {
    bool present = false;
    DWORD file[2] = {}; // most significant word first
    DWORD product[2] = {};
    FILETIME date = {};
};

// Per language: 0 English (the fallback), 1 Russian.
struct ResourceSet {
    std::string folder; // of the resource file, with a trailing '/'
    std::map<UINT, std::wstring> strings[2];
    std::map<std::wstring, std::wstring> bitmaps[2]; // name -> file relative to the folder
    std::map<std::wstring, KrsWinDialogTemplate> dialogs[2];
    VersionResource version;
};

// The resources of a module (the executable when null), or null when it has no resource file.
const ResourceSet* resourcesOf(HMODULE module);
// The resources of the module file at `modulePath` (a path of this file system), or null.
const ResourceSet* resourcesOfFile(const std::string& modulePath);
// The resources read from the resource file at `path`, or null when there is no such file.
const ResourceSet* resourcesAt(const std::string& path);
// A resource name as a key: "#<number>" for integer names (and "#123"/"123" texts), else folded.
std::wstring resourceKey(LPCWSTR name);
// 0 or 1: the language index of the calling thread.
int uiLanguageIndex();

// The entry in the thread's language, else in English; null when neither has it.
template <class Key, class Value>
const Value* lookUp(const std::map<Key, Value> (&byLanguage)[2], const Key& key) {
    for (int language : {uiLanguageIndex(), 0}) {
        auto it = byLanguage[language].find(key);
        if (it != byLanguage[language].end())
            return &it->second;
    }
    return nullptr;
}

} // namespace krswin
