// The parameter registry: groups, parameters by number, and value changes offered to the context's
// event sinks.
#include "platform_internal.h"

#include "KRSTypes/KrsEventSinks.h"

namespace krplatform {

using detail::hresultText;
using detail::record;
using detail::utf8;
using detail::valueText;

// A top-level group is stored with an empty parent, and a null caption becomes an empty one. A
// null or empty key answers E_INVALIDARG and a key already present answers E_FAIL, leaving the
// first group untouched. The three numbers go into the journal only; nothing here stores them.
HRESULT CKrDefParamManager::AddGroup(const wchar_t* key, const wchar_t* caption, int32_t a, int32_t b,
                                     int32_t c, intptr_t) {
    HRESULT hr = S_OK;
    if (!key || !*key)
        hr = E_INVALIDARG;
    else if (m_groups.count(key))
        hr = E_FAIL;
    else
        m_groups[key] = {L"", caption ? caption : L""};
    // Refused calls are journaled too, with their answer; utf8 turns a null key or caption into
    // "(null)", so this line needs no check of its own.
    record("AddGroup(" + utf8(key) + ", " + utf8(caption) + ", " + std::to_string(a) + ", " +
           std::to_string(b) + ", " + std::to_string(c) + ") = " + hresultText(hr));
    return hr;
}

// The parent must already be registered, so groups have to be added from the top down. Keys share
// one map across all levels: a subgroup cannot reuse the key of a group elsewhere in the tree.
HRESULT CKrDefParamManager::AddSubGroup(const wchar_t* parentKey, const wchar_t* key, const wchar_t* caption,
                                        int32_t a, int32_t c, intptr_t) {
    HRESULT hr = S_OK;
    if (!key || !*key || !parentKey || !m_groups.count(parentKey))
        hr = E_INVALIDARG;
    else if (m_groups.count(key))
        hr = E_FAIL;
    else
        m_groups[key] = {parentKey, caption ? caption : L""};
    record("AddSubGroup(" + utf8(parentKey) + ", " + utf8(key) + ", " + utf8(caption) + ", " +
           std::to_string(a) + ", " + std::to_string(c) + ") = " + hresultText(hr));
    return hr;
}

// Needs an existing group and an unused number; a second registration of a number answers E_FAIL
// and keeps the first record with its current value.
HRESULT CKrDefParamManager::AddParameter(int32_t id, const wchar_t* groupKey, const wchar_t* caption,
                                         int32_t kind, const KRSVariant& defaultValue, int32_t mask,
                                         uint32_t flags, int32_t reserved1, int32_t reserved2, intptr_t) {
    HRESULT hr = S_OK;
    if (!groupKey || !m_groups.count(groupKey)) {
        hr = E_INVALIDARG;
    } else if (m_params.count(id)) {
        hr = E_FAIL;
    } else {
        // The checks come first because operator[] creates the record at once; a refused call must
        // not leave an empty one behind.
        KrParamRecord& p = m_params[id];
        p.m_nId = id;
        p.m_strGroup = groupKey;
        p.m_strCaption = caption;
        p.m_nKind = kind;
        p.m_vDefault = defaultValue;
        // Default and current value start out equal; SetParam later changes only the current one.
        p.m_vValue = defaultValue;
        p.m_nMask = mask;
        p.m_nFlags = flags;
        p.m_nReserved1 = reserved1;
        p.m_nReserved2 = reserved2;
    }
    record("AddParameter(" + std::to_string(id) + ", " + utf8(groupKey) + ", " + utf8(caption) + ", " +
           std::to_string(kind) + ", " + valueText(defaultValue) + ", " + std::to_string(mask) + ", " +
           hresultText(static_cast<HRESULT>(flags)) + ") = " + hresultText(hr));
    return hr;
}

// An unknown number clears the output and answers S_FALSE, which SUCCEEDED accepts, so a caller
// must compare with S_OK to know that a value was found. The argument standard is only journaled.
HRESULT CKrDefParamManager::GetParam(int32_t id, int32_t standard, KRSVariant* value) {
    HRESULT hr = E_POINTER;
    if (value) {
        auto found = m_params.find(id);
        if (found == m_params.end()) {
            value->clear();
            hr = S_FALSE;
        } else {
            *value = found->second.m_vValue;
            hr = S_OK;
        }
    }
    // The value is read only when hr is S_OK, which also keeps a null pointer from being
    // dereferenced here.
    record("GetParam(" + std::to_string(id) + ", " + hresultText(standard) + ") = " + hresultText(hr) +
           (hr == S_OK ? ", " + valueText(*value) : std::string()));
    return hr;
}

// Works in two passes over the sinks: all are asked before the value is stored, and they are told
// of the change only after that. An unknown number is refused before a sink is called.
HRESULT CKrDefParamManager::SetParam(int32_t id, int32_t standard, const KRSVariant& value,
                                     IKrDocument* document) {
    auto found = m_params.find(id);
    if (found == m_params.end()) {
        record("SetParam(" + std::to_string(id) + ", " + hresultText(standard) + ", " + valueText(value) +
               ") = " + hresultText(E_INVALIDARG));
        return E_INVALIDARG;
    }
    KrParamRecord& param = found->second;
    // Every sink may refuse the value: S_FALSE or E_NOTIMPL means "not mine", a failure (or a failing
    // result through the out parameter) keeps the old value.
    const std::vector<CKrContext::Subscription> sinks = theContext().sinksSnapshot();
    HRESULT hr = S_OK;
    for (const auto& s : sinks) {
        // Reset for each sink, so one sink's result cannot count against the next.
        int32_t result = S_OK;
        HRESULT answer = s.sink->onValidateParam(nullptr, &param, theContext().mainWindow, &result, value);
        if (answer == S_FALSE || answer == E_NOTIMPL)
            continue;
        if (FAILED(answer) || FAILED(result)) {
            // The returned failure wins over the out parameter: S_OK with result E_FAIL gives
            // E_FAIL, and the remaining sinks are not asked.
            hr = FAILED(answer) ? answer : result;
            break;
        }
    }
    if (SUCCEEDED(hr)) {
        // Stored before the notifications, so a sink that calls GetParam from onParamChanged reads
        // the new value. m_hrResult ends up with the last sink's answer and does not alter what
        // SetParam returns.
        param.m_vValue = value;
        for (const auto& s : sinks)
            param.m_hrResult = s.sink->onParamChanged(document, &param, value);
    }
    record("SetParam(" + std::to_string(id) + ", " + hresultText(standard) + ", " + valueText(value) +
           ") = " + hresultText(hr));
    return hr;
}

// Points into the registry's own record, so it shows later changes of the value and stays valid
// until resetAll clears the map. Unlike GetParam it writes no journal entry.
const KrParamRecord* CKrDefParamManager::FindParam(int32_t id) {
    auto found = m_params.find(id);
    return found == m_params.end() ? nullptr : &found->second;
}

// The built-in parameters go in after the clearing, as the constructor also adds them, so a reset
// registry equals a new one.
void CKrDefParamManager::resetAll() {
    m_groups.clear();
    m_params.clear();
    addBuiltins();
}

// The drafting standard's colours (platform colour words 0x00BBGGRR) and line weights (hundredths of
// a millimetre) of its linetype codes 1 to 9, which the platform keeps itself; added without a
// journal entry, so the journal shows only what the modules do.
void CKrDefParamManager::addBuiltins() {
    constexpr struct {
        int32_t colorId, weightId;
        uint32_t color;
        int32_t weight;
    } kStandardLines[] = {
        {1012, 1020, 0x00FFFFFF, 50}, {1013, 1021, 0x00C0C0C0, 25}, {1014, 1022, 0x0000FF00, 25},
        {1015, 1023, 0x0000FFFF, 25}, {1016, 1024, 0x000000FF, 25}, {1017, 1025, 0x00FF00FF, 50},
        {1018, 1026, 0x00FFFF00, 25}, {1019, 1027, 0x00FF0000, 70}, {1043, 1044, 0x00808080, 25},
    };
    const std::wstring group = L"Drafting standard";
    // The name serves as both key and caption, so a later AddGroup with this key answers E_FAIL.
    m_groups[group] = {L"", group};
    for (const auto& line : kStandardLines) {
        // The colour is stored as a signed integer, as the weight is: 0x0000FFFF for number 1015
        // becomes 65535.
        addBuiltin(line.colorId, group, KRSVariant(static_cast<int32_t>(line.color)));
        addBuiltin(line.weightId, group, KRSVariant(line.weight));
    }
}

// Writes straight into the map without the checks of AddParameter. Since the numbers are then
// taken, a module that registers one of them gets E_FAIL.
void CKrDefParamManager::addBuiltin(int32_t id, const std::wstring& group, const KRSVariant& value) {
    KrParamRecord& p = m_params[id];
    p.m_nId = id;
    p.m_strGroup = group.c_str();
    p.m_nKind = 5;
    p.m_vDefault = value;
    p.m_vValue = value;
    p.m_nMask = 1023;
}

} // namespace krplatform
