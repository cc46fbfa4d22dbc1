// The platform's parameter set of one document: the drawing parameters the document keeps (the
// drawing's scale and the other values the gate's mapping reads) and the drafting standard's settings
// of layer names. The object manager makes one whenever a module asks for IID_IKrDocParams and no
// module registered a class of its own for it.
#include "krplatform_control.h"
#include "platform_internal.h"

#include "IKrObjects/IKrDocParams.h"
#include "IKrObjects/IKrDocument.h"
#include "KRSVariant.h"

#include "windows.h"

#include <map>
#include <string>

namespace krplatform {

using detail::hresultText;
using detail::record;
using detail::utf8;
using detail::valueText;

namespace {

struct LayerSettings {
    uint32_t color;
    int32_t lineWeight;
};

struct DocumentParamsConfig {
    // Parameter 1078 the drawing's scale, 2009 and 6244 the values the arrows of the drawing read,
    // 2336 the flag the dimension style's update takes.
    std::map<int32_t, KRSVariant> values{{1078, KRSVariant(L"1/100")},
                                         {2009, KRSVariant(0.0)},
                                         {6244, KRSVariant(false)},
                                         {2336, KRSVariant(false)}};
    // Names compared without regard to case (the keys are upper-cased).
    std::map<std::wstring, LayerSettings> layers{{L"AXES", {0x000000FF, 18}},
                                                 {L"DIMENSIONS", {0x00008000, 25}}};
};

DocumentParamsConfig& config() {
    static DocumentParamsConfig value;
    return value;
}

std::wstring folded(const wchar_t* name) {
    std::wstring text(name);
    CharUpperW(text.data());
    return text;
}

class CKrDocParams final : public IKrDocParams {
public:
    HRESULT GetParam(int32_t id, int32_t standard, KRSVariant* value) override {
        HRESULT hr = E_POINTER;
        if (value) {
            const KRSVariant* kept = valueOf(id);
            if (kept) {
                *value = *kept;
                hr = S_OK;
            } else {
                // What the document does not keep is the platform's setting of that number.
                hr = theParameterManager().FindParam(id) ? theParameterManager().GetParam(id, standard, value)
                                                         : E_INVALIDARG;
                if (hr != S_OK)
                    value->clear();
            }
        }
        record("DocParams.GetParam(" + std::to_string(id) + ", " + hresultText(standard) +
               ") = " + hresultText(hr) + (hr == S_OK ? ", " + valueText(*value) : std::string()));
        return hr;
    }

    HRESULT GetLayerSettings(const wchar_t* layerName, uint32_t* color, int32_t* lineWeight) override {
        HRESULT hr = E_POINTER;
        if (layerName && color && lineWeight) {
            const auto found = config().layers.find(folded(layerName));
            hr = E_FAIL;
            if (found != config().layers.end()) {
                *color = found->second.color;
                *lineWeight = found->second.lineWeight;
                hr = S_OK;
            }
        }
        record("DocParams.GetLayerSettings(" + utf8(layerName) + ") = " + hresultText(hr) +
               (hr == S_OK
                    ? ", " + hresultText(static_cast<HRESULT>(*color)) + ", " + std::to_string(*lineWeight)
                    : std::string()));
        return hr;
    }

    // The document's values (its own over the platform's) become the other document's own values.
    HRESULT CopyTo(IKrDocument* document) override {
        HRESULT hr = E_POINTER;
        if (document) {
            auto* target = dynamic_cast<CKrDocParams*>(document->params());
            hr = E_FAIL;
            if (target) {
                if (target != this) {
                    std::map<int32_t, KRSVariant> values = config().values;
                    for (const auto& [id, value] : m_own)
                        values[id] = value;
                    target->m_own = std::move(values);
                }
                hr = S_OK;
            }
        }
        record("DocParams.CopyTo() = " + hresultText(hr));
        return hr;
    }

    // A value of this document's own (the platform's configuration sets it).
    void setOwn(int32_t id, const KRSVariant& value) { m_own[id] = value; }

    HWND CreateSettingsWindow(HWND parent) override {
        HWND window = detail::createSettingsWindow(parent);
        record(std::string("DocParams.CreateSettingsWindow() = ") + (window ? "window" : "null"));
        return window;
    }
    HRESULT EndSettings() override {
        record("DocParams.EndSettings()");
        return S_OK;
    }

private:
    // The document's own value, else the platform's shared one; null for a number neither keeps.
    const KRSVariant* valueOf(int32_t id) const {
        if (const auto own = m_own.find(id); own != m_own.end())
            return &own->second;
        const auto shared = config().values.find(id);
        return shared != config().values.end() ? &shared->second : nullptr;
    }

    std::map<int32_t, KRSVariant> m_own; // the document's own values, before the platform's
};

} // namespace

namespace detail {

HRESULT createDocumentParams(IKrObject** object) {
    *object = new CKrDocParams;
    return S_OK;
}

void resetDocumentParams() {
    config() = DocumentParamsConfig{};
}

} // namespace detail

void setDocumentParamText(int32_t id, const std::wstring& value) {
    config().values[id] = KRSVariant(value.c_str());
}
void setDocumentParamNumber(int32_t id, double value) {
    config().values[id] = KRSVariant(value);
}
void setDocumentParamFlag(int32_t id, bool value) {
    config().values[id] = KRSVariant(value);
}
bool setOwnDocumentParam(IKrDocParams* params, int32_t id, const KRSVariant& value) {
    auto* own = dynamic_cast<CKrDocParams*>(params);
    if (own)
        own->setOwn(id, value);
    return own != nullptr;
}
void setLayerSettings(const std::wstring& layerName, uint32_t color, int32_t lineWeight) {
    config().layers[folded(layerName.c_str())] = {color, lineWeight};
}

} // namespace krplatform
