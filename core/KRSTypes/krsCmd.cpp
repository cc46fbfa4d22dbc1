/*
 * Fills a command descriptor, storing one name in both name arrays, and runs its callback on
 * request.
 */
#include "KRSTypes/krsCmd.h"

namespace {

// Copies at most size-1 characters and terminates; a null source gives the empty text.
void copyCut(wchar_t* target, const wchar_t* source, int size) {
    // Declared outside the loop because it also places the terminator: index 0 for a null source,
    // 49 at most for size 50, so size must be at least 1.
    int i = 0;
    if (source)
        for (; i < size - 1 && source[i] != L'\0'; ++i)
            target[i] = source[i];
    target[i] = L'\0';
}

} // namespace

krsCmd::krsCmd(KrsCmdCallback callback, const wchar_t* name, const wchar_t* helpReference, uint32_t flags)
    : m_nReserved1(-1), m_nReserved2(-1), m_szReserved1{}, m_szReserved2{},
      m_pszHelpReference(helpReference), m_szLocalName{}, m_szGlobalName{}, m_szDescription{},
      m_nFlags(flags), m_nReserved3(-1), m_pfnCallback(callback) {
    copyCut(m_szGlobalName, name, kNameSize);
    copyCut(m_szLocalName, name, kNameSize);
}

krsCmd::krsCmd() : krsCmd(nullptr, nullptr, L"", kDefaultFlags) {}

HRESULT krsCmd::execute(void* context) {
    if (!m_pfnCallback)
        return E_NOTIMPL;
    m_pfnCallback(context);
    return S_OK;
}
