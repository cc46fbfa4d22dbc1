// String resources. Each module keeps its strings in one table, English and Russian, that it
// publishes under a fixed symbol:
//
//   KRS_DEFINE_STRING_TABLE = {{101, L"Layer", L"Слой"}, ..., {0, nullptr, nullptr}};
//
// KrLoadString finds the table of a loaded module through GetProcAddress and answers the string of
// the module's current language (English unless krsSetResourceLanguage chose Russian; a missing
// Russian text falls back to English).
#pragma once

#include "krstempl/KrsString.h"
#include "mfc_string.h"

#include "windows.h"

struct KrsResourceString {
    UINT id; // 0 ends the table
    const wchar_t* english;
    const wchar_t* russian;
};

#define KRS_STRING_TABLE_SYMBOL "krsStringTable"
#define KRS_DEFINE_STRING_TABLE                                                                              \
    extern "C" __attribute__((visibility("default"))) const KrsResourceString krsStringTable[]

enum class KrsResourceLanguage { English, Russian };

// The language this module's KrLoadString answers in.
void krsSetResourceLanguage(KrsResourceLanguage language);
KrsResourceLanguage krsResourceLanguage();

// The string `id` of `module` (the executable when null), read into a buffer of 1024 characters: a
// longer string comes back with its first 1023; an id without a string, or a module without a
// table, gives the empty string.
CString KrLoadString(HMODULE module, UINT id);
