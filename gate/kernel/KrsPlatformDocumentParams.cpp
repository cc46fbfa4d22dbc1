// A platform document's parameters read through its parameter set.
#include "kernel/KrsPlatformDocumentParams.h"

#include "KRSVariant.h"

namespace {

// The value of a parameter of the type asked for.
HRESULT read(IKrDocParams* params, int32_t id, int32_t standard, KRSVariant& value, int32_t type) {
    if (!params)
        return E_FAIL;
    const HRESULT hr = params->GetParam(id, standard, &value);
    if (FAILED(hr))
        return hr;
    return value.type() == type ? S_OK : E_INVALIDARG;
}

} // namespace

HRESULT KrsPlatformDocumentParams::getString(int32_t id, int32_t standard, KrsStringW& value) {
    KRSVariant variant;
    const HRESULT hr = read(m_params.p, id, standard, variant, kKrsVtString);
    if (hr == S_OK)
        value = variant.getString();
    return hr;
}

HRESULT KrsPlatformDocumentParams::getDouble(int32_t id, int32_t standard, double& value) {
    KRSVariant variant;
    const HRESULT hr = read(m_params.p, id, standard, variant, kKrsVtDouble);
    if (hr == S_OK)
        value = variant.getDouble();
    return hr;
}

HRESULT KrsPlatformDocumentParams::getBool(int32_t id, int32_t standard, bool& value) {
    KRSVariant variant;
    const HRESULT hr = read(m_params.p, id, standard, variant, kKrsVtBool);
    if (hr == S_OK)
        value = variant.getBool();
    return hr;
}

HRESULT KrsPlatformDocumentParams::getLayerSettings(const wchar_t* layerName, uint32_t& color,
                                                    int32_t& lineWeight) {
    return m_params ? m_params->GetLayerSettings(layerName, &color, &lineWeight) : E_FAIL;
}
