/*
 * Traces the name and header line of a defaulted view method, which picks its own answer.
 */
#include "IKrObjects/IKrsNativeView.h"

#include "KRSTypes/KrsTrace.h"

void krsNativeViewNotImplemented(const wchar_t* name, int line) {
    KrsStringW text;
    text.Format(L"Method IKrsNativeView::%s is not implemented", name ? name : L"?");
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, 80, "IKrsNativeView", line);
}
