/*
 * Looks a string up in the table that a module exports and copies the text for the current
 * language into a CString. The language is one variable shared by every lookup here, whichever
 * module's table is read.
 */
#include "KRSTypes/KrsResources.h"

namespace {

KrsResourceLanguage gLanguage = KrsResourceLanguage::English;

constexpr int kBufferSize = 1024;

const KrsResourceString* findString(HMODULE module, UINT id) {
    if (id == 0)
        return nullptr;
    if (!module)
        module = GetModuleHandleW(nullptr);
    const auto* table =
        reinterpret_cast<const KrsResourceString*>(GetProcAddress(module, KRS_STRING_TABLE_SYMBOL));
    // The scan stops at the first match, so a duplicated id answers its earlier entry.
    for (; table && table->id != 0; ++table)
        if (table->id == id)
            return table;
    return nullptr;
}

} // namespace

void krsSetResourceLanguage(KrsResourceLanguage language) {
    gLanguage = language;
}

KrsResourceLanguage krsResourceLanguage() {
    return gLanguage;
}

CString KrLoadString(HMODULE module, UINT id) {
    wchar_t buffer[kBufferSize] = {};
    if (const KrsResourceString* entry = findString(module, id)) {
        const wchar_t* text =
            gLanguage == KrsResourceLanguage::Russian && entry->russian ? entry->russian : entry->english;
        // Copying stops after index 1022, so the zero-filled buffer keeps its terminator.
        for (int i = 0; text && i < kBufferSize - 1 && text[i] != L'\0'; ++i)
            buffer[i] = text[i];
    }
    return CString(buffer);
}
