/*
 * Traces a placeholder call and supplies the E_NOTIMPL it returns.
 */
#include "IKrObjects/KrsPlaceholderSlot.h"

#include "KRSTypes/KrsTrace.h"
#include "krstempl/KrsString.h"

HRESULT krsReportPlaceholderSlot(const wchar_t* interfaceName, int slot) {
    KrsStringW text;
    text.Format(L"Method %s::slot%d is not implemented", interfaceName ? interfaceName : L"?", slot);
    // File and line are this function's own, so only the text identifies the slot.
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, 80, __FILE__, __LINE__);
    return E_NOTIMPL;
}
