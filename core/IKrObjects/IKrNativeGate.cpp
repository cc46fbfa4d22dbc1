/*
 * Builds filtered selection on the virtual SelectObjects, so overriding that one alone serves
 * both, and formats the trace of the default bodies.
 */
#include "IKrObjects/IKrNativeGate.h"

#include "KRSTypes/KrsTrace.h"

void krsNativeGateNotImplemented(const wchar_t* name, int line) {
    KrsStringW text;
    text.Format(L"Method IKrNativeGate::%s is not implemented", name ? name : L"?");
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, 80, "IKrNativeGate", line);
}

HRESULT IKrNativeGate::SelectObjectsFiltered(krsWorkIDArray* result, const wchar_t* prompt,
                                             IKrNativeGateFilter* filter) {
    if (!result)
        return E_POINTER;
    // Emptied before the selection runs, so a failure leaves no stale ids.
    result->RemoveAll();
    krsWorkIDArray picked;
    const HRESULT hr = SelectObjects(&picked, false, prompt);
    if (FAILED(hr))
        return hr;
    for (int i = 0; i < picked.GetSize(); ++i)
        if (!filter || filter->test(picked[i]))
            result->Add(picked[i]);
    // Three picked and none accepted gives S_FALSE, which still passes SUCCEEDED.
    return result->GetSize() > 0 ? S_OK : S_FALSE;
}
