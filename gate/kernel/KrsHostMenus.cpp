/*
 * Answers both start-up requests with a failing HRESULT at once, without calling the host.
 */
#include "kernel/KrsHostMenus.h"

HRESULT krsAddToSupportPath(const wchar_t*) {
    return E_NOTIMPL;
}

HRESULT KrLoadMenu() {
    return E_NOTIMPL;
}
