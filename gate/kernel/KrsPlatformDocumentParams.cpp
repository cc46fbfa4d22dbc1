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

// The value of a parameter of the type asked for, taken out of its variant by `take`.
template <class Value, class Take>
HRESULT readAs(IKrDocParams* params, int32_t id, int32_t standard, int32_t type, Value& value, Take take) {
    KRSVariant variant;
    const HRESULT hr = read(params, id, standard, variant, type);
    if (hr == S_OK)
        value = take(variant);
    return hr;
}

} // namespace

HRESULT KrsPlatformDocumentParams::getString(int32_t id, int32_t standard, KrsStringW& value) {
    return readAs(m_params.p, id, standard, kKrsVtString, value,
                  [](const KRSVariant& v) { return v.getString(); });
}

HRESULT KrsPlatformDocumentParams::getDouble(int32_t id, int32_t standard, double& value) {
    return readAs(m_params.p, id, standard, kKrsVtDouble, value,
                  [](const KRSVariant& v) { return v.getDouble(); });
}

HRESULT KrsPlatformDocumentParams::getBool(int32_t id, int32_t standard, bool& value) {
    return readAs(m_params.p, id, standard, kKrsVtBool, value,
                  [](const KRSVariant& v) { return v.getBool(); });
}

HRESULT KrsPlatformDocumentParams::getLayerSettings(const wchar_t* layerName, uint32_t& color,
                                                    int32_t& lineWeight) {
    return m_params ? m_params->GetLayerSettings(layerName, &color, &lineWeight) : E_FAIL;
}
