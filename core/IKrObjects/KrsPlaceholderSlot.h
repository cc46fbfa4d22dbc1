// Placeholder slots. The platform's plain interfaces (context, object manager, native gate, ...) have
// operations at positions that no caller of this system uses. Such a position is declared as a
// placeholder so that every named operation keeps its slot; a call through a placeholder is misuse:
// it traces "Method <interface>::slot<N> is not implemented" (flags 0x8040000, colour 80), as the
// platform's unimplemented interface defaults do, and answers E_NOTIMPL.
#pragma once

#include "windows.h"

HRESULT krsReportPlaceholderSlot(const wchar_t* interfaceName, int slot);

#define KRS_PLACEHOLDER_SLOT(Interface, n)                                                                   \
    virtual HRESULT placeholderSlot##n() {                                                                   \
        return krsReportPlaceholderSlot(L## #Interface, n);                                                  \
    }
